#include "gpu/IndexBuffer.h"

#include <QOpenGLExtraFunctions>
#include <string>
#include <utility>

#include "gpu/GpuError.h"

namespace gpu {

IndexBuffer::IndexBuffer(GlCorePtr core, int numIndices)
    : core_(std::move(core)), numIndices_(numIndices) {
    core_->makeCurrent();
    auto* gl = core_->gl;
    gl->glGenBuffers(1, &name_);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name_);
    gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(numIndices) * 2, nullptr, GL_DYNAMIC_DRAW);
    try {
        core_->checkError("Context3D::createIndexBuffer");
    } catch (...) {
        release();
        throw;
    }
}

IndexBuffer::IndexBuffer(IndexBuffer&& other) noexcept {
    *this = std::move(other);
}

IndexBuffer& IndexBuffer::operator=(IndexBuffer&& other) noexcept {
    if (this != &other) {
        release();
        core_ = std::move(other.core_);
        numIndices_ = other.numIndices_;
        name_ = std::exchange(other.name_, 0);
    }
    return *this;
}

IndexBuffer::~IndexBuffer() {
    release();
}

void IndexBuffer::dispose() {
    release();
}

void IndexBuffer::release() noexcept {
    if (name_ == 0) return;
    try {
        if (core_ && core_->makeCurrent()) core_->gl->glDeleteBuffers(1, &name_);
    } catch (...) {
    }
    name_ = 0;
}

void IndexBuffer::uploadFromVector(std::span<const std::uint16_t> indices, int startOffset) {
    if (disposed() || !core_->makeCurrent()) {
        throw GpuError("IndexBuffer::uploadFromVector: the buffer is disposed");
    }
    if (startOffset < 0 || startOffset + std::int64_t(indices.size()) > numIndices_) {
        throw GpuError("IndexBuffer::uploadFromVector: " + std::to_string(indices.size()) +
                       " indices from " + std::to_string(startOffset) + " do not fit a buffer of " +
                       std::to_string(numIndices_));
    }
    auto* gl = core_->gl;
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name_);
    gl->glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(startOffset) * 2,
                        GLsizeiptr(indices.size()) * 2, indices.data());
    core_->checkError("IndexBuffer::uploadFromVector");
}

}  // namespace gpu
