#pragma once

#include <memory>
#include <span>

#include "gpu/GlBuffer.h"

namespace gpu {

// A buffer of vertices, each `data32PerVertex` 32-bit values (floats, or four
// bytes packed into one slot for VertexFormat::Bytes4), made by
// Context3D::createVertexBuffer and updated at will (dynamic draw). Move-only;
// dispose() is safe to repeat and the destructor disposes.
class VertexBuffer {
  public:
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;
    VertexBuffer(VertexBuffer&&) noexcept = default;
    VertexBuffer& operator=(VertexBuffer&&) noexcept = default;
    ~VertexBuffer() = default;

    int numVertices() const { return numVertices_; }
    int data32PerVertex() const { return data32PerVertex_; }
    bool disposed() const { return buffer_.name() == 0; }

    // Writes `vertexCount` vertices from `data` (vertexCount * data32PerVertex
    // values) starting at vertex `startVertex`; the range must fit.
    void uploadFromVector(std::span<const float> data, int startVertex, int vertexCount);

    void dispose();
    unsigned glName() const { return buffer_.name(); }

  private:
    friend class Context3D;
    const GlCorePtr& core() const { return buffer_.core(); }
    VertexBuffer(GlCorePtr core, int numVertices, int data32PerVertex);

    int numVertices_ = 0;
    int data32PerVertex_ = 0;
    GlBuffer buffer_;
};

using VertexBufferPtr = std::shared_ptr<VertexBuffer>;

}  // namespace gpu
