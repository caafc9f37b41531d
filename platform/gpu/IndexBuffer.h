#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "gpu/GlCore.h"

namespace gpu {

// A buffer of 16-bit vertex indices, three per triangle, made by
// Context3D::createIndexBuffer and updated at will. Move-only; dispose() is
// safe to repeat and the destructor disposes.
class IndexBuffer {
  public:
    IndexBuffer(const IndexBuffer&) = delete;
    IndexBuffer& operator=(const IndexBuffer&) = delete;
    IndexBuffer(IndexBuffer&& other) noexcept;
    IndexBuffer& operator=(IndexBuffer&& other) noexcept;
    ~IndexBuffer();

    int numIndices() const { return numIndices_; }
    bool disposed() const { return name_ == 0; }

    // Writes `indices` starting at index `startOffset`; the range must fit.
    void uploadFromVector(std::span<const std::uint16_t> indices, int startOffset = 0);

    void dispose();
    unsigned glName() const { return name_; }

  private:
    friend class Context3D;
    IndexBuffer(GlCorePtr core, int numIndices);
    void release() noexcept;

    GlCorePtr core_;
    int numIndices_ = 0;
    unsigned name_ = 0;
};

using IndexBufferPtr = std::shared_ptr<IndexBuffer>;

}  // namespace gpu
