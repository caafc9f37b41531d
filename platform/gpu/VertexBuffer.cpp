/*
 * Sizes and fills a GL array buffer counted in vertices, turning vertex counts into the byte
 * offsets and lengths that the underlying buffer_ works in.
 */
#include "gpu/VertexBuffer.h"

#include <QOpenGLExtraFunctions>
#include <string>
#include <utility>

#include "gpu/GpuError.h"

namespace gpu {

VertexBuffer::VertexBuffer(GlCorePtr core, int numVertices, int data32PerVertex)
    : numVertices_(numVertices),
      data32PerVertex_(data32PerVertex),
      buffer_(std::move(core), GL_ARRAY_BUFFER, std::size_t(numVertices) * data32PerVertex * 4,
              "Context3D::createVertexBuffer") {}

void VertexBuffer::dispose() {
    buffer_.release();
}

void VertexBuffer::uploadFromVector(std::span<const float> data, int startVertex, int vertexCount) {
    // Checked before anything is written, so a rejected call leaves the buffer as it was. Data
    // longer than the range needs is accepted and its tail ignored.
    if (startVertex < 0 || vertexCount < 0 || startVertex + vertexCount > numVertices_ ||
        data.size() < std::size_t(vertexCount) * data32PerVertex_) {
        throw GpuError("VertexBuffer::uploadFromVector: " + std::to_string(vertexCount) +
                       " vertices from " + std::to_string(startVertex) + " with " +
                       std::to_string(data.size()) + " values do not fit a buffer of " +
                       std::to_string(numVertices_));
    }
    // Each slot is 4 bytes: with 5 slots a vertex, startVertex 2 begins at byte 40.
    buffer_.write(std::size_t(startVertex) * data32PerVertex_ * 4,
                  std::size_t(vertexCount) * data32PerVertex_ * 4, data.data(),
                  "VertexBuffer::uploadFromVector");
}

}  // namespace gpu
