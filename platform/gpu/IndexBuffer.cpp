/*
 * Checks index ranges and converts them to byte ranges for the underlying GlBuffer, at two bytes
 * per index.
 */
#include "gpu/IndexBuffer.h"

#include <QOpenGLExtraFunctions>
#include <string>
#include <utility>

#include "gpu/GpuError.h"

namespace gpu {

IndexBuffer::IndexBuffer(GlCorePtr core, int numIndices)
    : numIndices_(numIndices),
      buffer_(std::move(core), GL_ELEMENT_ARRAY_BUFFER, std::size_t(numIndices) * 2,
              "Context3D::createIndexBuffer") {}

void IndexBuffer::dispose() {
    buffer_.release();
}

void IndexBuffer::uploadFromVector(std::span<const std::uint16_t> indices, int startOffset) {
    // The sum is taken in 64 bits so that it cannot overflow int. With numIndices_ 6 and
    // startOffset 3, three indices end at 6 and fit, while four end at 7 and throw. An accepted
    // upload of three writes 6 bytes at byte 6.
    if (startOffset < 0 || startOffset + std::int64_t(indices.size()) > numIndices_) {
        throw GpuError("IndexBuffer::uploadFromVector: " + std::to_string(indices.size()) +
                       " indices from " + std::to_string(startOffset) + " do not fit a buffer of " +
                       std::to_string(numIndices_));
    }
    buffer_.write(std::size_t(startOffset) * 2, indices.size() * 2, indices.data(),
                  "IndexBuffer::uploadFromVector");
}

}  // namespace gpu
