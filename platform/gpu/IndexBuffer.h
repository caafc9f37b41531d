#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "gpu/GlBuffer.h"

namespace gpu {

// A buffer of 16-bit vertex indices, three per triangle, made by
// Context3D::createIndexBuffer and updated at will. Move-only; dispose() is
// safe to repeat and the destructor disposes.
class IndexBuffer {
  public:
    IndexBuffer(const IndexBuffer&) = delete;
    IndexBuffer& operator=(const IndexBuffer&) = delete;
    IndexBuffer(IndexBuffer&&) noexcept = default;
    IndexBuffer& operator=(IndexBuffer&&) noexcept = default;
    ~IndexBuffer() = default;

    int numIndices() const { return numIndices_; }
    bool disposed() const { return buffer_.name() == 0; }

    // Writes `indices` starting at index `startOffset`; the range must fit.
    void uploadFromVector(std::span<const std::uint16_t> indices, int startOffset = 0);

    void dispose();
    unsigned glName() const { return buffer_.name(); }

  private:
    friend class Context3D;
    const GlCorePtr& core() const { return buffer_.core(); }
    IndexBuffer(GlCorePtr core, int numIndices);

    int numIndices_ = 0;
    GlBuffer buffer_;
};

using IndexBufferPtr = std::shared_ptr<IndexBuffer>;

}  // namespace gpu
