/*
 * Owns one GL buffer object from allocation to deletion, with name_ == 0 standing for "holds
 * nothing". The constructor reserves the storage, write() fills parts of it, and release() deletes
 * it and resets the name. Moving hands over both the name and the shared core, so one object at a
 * time deletes the buffer.
 */
#include "gpu/GlBuffer.h"

#include <QOpenGLExtraFunctions>
#include <string>
#include <utility>

#include "gpu/GpuError.h"

namespace gpu {

GlBuffer::GlBuffer(GlCorePtr core, unsigned target, std::size_t bytes, const char* where)
    : core_(std::move(core)), target_(target) {
    core_->makeCurrent();
    auto* gl = core_->gl;
    gl->glGenBuffers(1, &name_);
    gl->glBindBuffer(target_, name_);
    gl->glBufferData(target_, GLsizeiptr(bytes), nullptr, GL_DYNAMIC_DRAW);
    // The destructor does not run when a constructor throws, so the new name is deleted here.
    try {
        core_->checkError(where);
    } catch (...) {
        release();
        throw;
    }
}

GlBuffer::GlBuffer(GlBuffer&& other) noexcept {
    *this = std::move(other);
}

// The move constructor also lands here; its name_ is still 0, so release() does nothing then.
GlBuffer& GlBuffer::operator=(GlBuffer&& other) noexcept {
    if (this != &other) {
        release();
        core_ = std::move(other.core_);
        target_ = other.target_;
        name_ = std::exchange(other.name_, 0);
    }
    return *this;
}

GlBuffer::~GlBuffer() {
    release();
}

void GlBuffer::release() noexcept {
    if (name_ == 0) return;
    try {
        if (core_ && core_->makeCurrent()) core_->gl->glDeleteBuffers(1, &name_);
    } catch (...) {
        // A context that cannot be made current has lost its objects anyway.
    }
    name_ = 0;
}

void GlBuffer::write(std::size_t offset, std::size_t bytes, const void* data, const char* where) {
    // Testing the name first keeps a moved-from buffer, whose core_ is null, from being
    // dereferenced.
    if (name_ == 0 || !core_->makeCurrent()) {
        throw GpuError(std::string(where) + ": the buffer is disposed");
    }
    auto* gl = core_->gl;
    gl->glBindBuffer(target_, name_);
    gl->glBufferSubData(target_, GLintptr(offset), GLsizeiptr(bytes), data);
    core_->checkError(where);
}

}  // namespace gpu
