#pragma once

#include <cstddef>

#include "gpu/GlCore.h"

namespace gpu {

// One GL buffer object of fixed byte size, owned: the part that vertex and
// index buffers share. Move-only; release() is safe to repeat and does
// nothing once the context is gone. Internal to platform/gpu.
class GlBuffer {
  public:
    // target: GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER. `where` names the
    // creating operation in errors.
    GlBuffer(GlCorePtr core, unsigned target, std::size_t bytes, const char* where);
    GlBuffer(const GlBuffer&) = delete;
    GlBuffer& operator=(const GlBuffer&) = delete;
    GlBuffer(GlBuffer&& other) noexcept;
    GlBuffer& operator=(GlBuffer&& other) noexcept;
    ~GlBuffer();

    // Writes `bytes` bytes at `offset`; throws GpuError "<where>: ..." when
    // the buffer is released.
    void write(std::size_t offset, std::size_t bytes, const void* data, const char* where);
    void release() noexcept;
    unsigned name() const { return name_; }
    const GlCorePtr& core() const { return core_; }

  private:
    GlCorePtr core_;
    unsigned target_ = 0;
    unsigned name_ = 0;
};

}  // namespace gpu
