#include "gpu/VertexBuffer.h"

#include <QOpenGLExtraFunctions>
#include <string>
#include <utility>

#include "gpu/GpuError.h"

namespace gpu {

VertexBuffer::VertexBuffer(GlCorePtr core, int numVertices, int data32PerVertex)
    : core_(std::move(core)), numVertices_(numVertices), data32PerVertex_(data32PerVertex) {
    core_->makeCurrent();
    auto* gl = core_->gl;
    gl->glGenBuffers(1, &name_);
    gl->glBindBuffer(GL_ARRAY_BUFFER, name_);
    gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(numVertices) * data32PerVertex * 4, nullptr,
                     GL_DYNAMIC_DRAW);
    try {
        core_->checkError("Context3D::createVertexBuffer");
    } catch (...) {
        release();
        throw;
    }
}

VertexBuffer::VertexBuffer(VertexBuffer&& other) noexcept {
    *this = std::move(other);
}

VertexBuffer& VertexBuffer::operator=(VertexBuffer&& other) noexcept {
    if (this != &other) {
        release();
        core_ = std::move(other.core_);
        numVertices_ = other.numVertices_;
        data32PerVertex_ = other.data32PerVertex_;
        name_ = std::exchange(other.name_, 0);
    }
    return *this;
}

VertexBuffer::~VertexBuffer() {
    release();
}

void VertexBuffer::dispose() {
    release();
}

void VertexBuffer::release() noexcept {
    if (name_ == 0) return;
    try {
        if (core_ && core_->makeCurrent()) core_->gl->glDeleteBuffers(1, &name_);
    } catch (...) {
    }
    name_ = 0;
}

void VertexBuffer::uploadFromVector(std::span<const float> data, int startVertex, int vertexCount) {
    if (disposed() || !core_->makeCurrent()) {
        throw GpuError("VertexBuffer::uploadFromVector: the buffer is disposed");
    }
    if (startVertex < 0 || vertexCount < 0 || startVertex + vertexCount > numVertices_ ||
        data.size() < std::size_t(vertexCount) * data32PerVertex_) {
        throw GpuError("VertexBuffer::uploadFromVector: " + std::to_string(vertexCount) +
                       " vertices from " + std::to_string(startVertex) + " with " +
                       std::to_string(data.size()) + " values do not fit a buffer of " +
                       std::to_string(numVertices_));
    }
    auto* gl = core_->gl;
    gl->glBindBuffer(GL_ARRAY_BUFFER, name_);
    gl->glBufferSubData(GL_ARRAY_BUFFER, GLintptr(startVertex) * data32PerVertex_ * 4,
                        GLsizeiptr(vertexCount) * data32PerVertex_ * 4, data.data());
    core_->checkError("VertexBuffer::uploadFromVector");
}

}  // namespace gpu
