/*
 * Owns a single-level 2D texture, with any framebuffer and depth-stencil renderbuffer attached to
 * its lifetime, and copies pixels into it. The public uploads check sizes and bring the source
 * into the byte order GL expects, then all end in uploadTexels(), which makes the context current,
 * binds the texture and writes the rectangle. Row lengths are passed on in texels, not bytes,
 * because source rows may be padded. name_ == 0 marks a texture without GL objects, and uploading
 * pixels to it throws.
 */
#include "gpu/Texture.h"

#include <QOpenGLExtraFunctions>
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "gpu/GpuError.h"

namespace gpu {

namespace {

// Textures are bound for uploads on a unit past the context's slots, so that
// an upload never changes what a slot of Context3D::setTextureAt samples.
void bindForWork(QOpenGLExtraFunctions* gl, unsigned name) {
    gl->glActiveTexture(GL_TEXTURE8);
    gl->glBindTexture(GL_TEXTURE_2D, name);
}

}  // namespace

Texture::Texture(GlCorePtr core, int width, int height, TextureFormat format, bool renderTarget)
    : core_(std::move(core)),
      width_(width),
      height_(height),
      format_(format),
      renderTarget_(renderTarget) {
    core_->makeCurrent();
    auto* gl = core_->gl;
    gl->glGenTextures(1, &name_);
    bindForWork(gl, name_);
    // This storage is immutable: size and format are fixed from here on, and uploads replace
    // texels within it. GL_RGB565 has no alpha channel.
    gl->glTexStorage2D(GL_TEXTURE_2D, 1, format == TextureFormat::Bgra ? GL_RGBA8 : GL_RGB565,
                       width, height);
    // One level only: every read of every program is bilinear, clamped.
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // A throwing constructor skips the destructor, so the texture name must be released here.
    try {
        core_->checkError("Context3D::createTexture");
    } catch (...) {
        release();
        throw;
    }
}

Texture::Texture(Texture&& other) noexcept {
    *this = std::move(other);
}

Texture& Texture::operator=(Texture&& other) noexcept {
    if (this != &other) {
        release();
        core_ = std::move(other.core_);
        width_ = other.width_;
        height_ = other.height_;
        format_ = other.format_;
        renderTarget_ = other.renderTarget_;
        // Zeroing the source's names leaves its later release() with nothing to delete.
        name_ = std::exchange(other.name_, 0);
        framebuffer_ = std::exchange(other.framebuffer_, 0);
        depthStencil_ = std::exchange(other.depthStencil_, 0);
    }
    return *this;
}

Texture::~Texture() {
    release();
}

void Texture::dispose() {
    release();
}

void Texture::release() noexcept {
    // The texture name guards all three objects, so a second call returns here. The names are
    // reset at the end even if the context is gone or could not be made current.
    if (name_ == 0) return;
    try {
        if (core_ && core_->makeCurrent()) {
            auto* gl = core_->gl;
            if (framebuffer_) gl->glDeleteFramebuffers(1, &framebuffer_);
            if (depthStencil_) gl->glDeleteRenderbuffers(1, &depthStencil_);
            gl->glDeleteTextures(1, &name_);
        }
    } catch (...) {
        // A context that cannot be made current has lost its objects anyway.
    }
    name_ = framebuffer_ = depthStencil_ = 0;
}

// The whole-bitmap form demands an exact size match; the form with a source area accepts any part
// that fits.
void Texture::uploadFromBitmapData(const raster::BitmapData& bitmap) {
    if (bitmap.width() != width_ || bitmap.height() != height_) {
        throw GpuError("Texture::uploadFromBitmapData: bitmap is " +
                       std::to_string(bitmap.width()) + "x" + std::to_string(bitmap.height()) +
                       ", texture is " + std::to_string(width_) + "x" + std::to_string(height_));
    }
    uploadFromBitmapData(bitmap, bitmap.rect(), 0, 0);
}

void Texture::uploadFromBitmapData(const raster::BitmapData& bitmap, const raster::Rect& sourceArea,
                                   int destX, int destY) {
    // The area is rounded down to whole pixels and then clipped to the bitmap. On a bitmap 100
    // pixels wide, x 90.6 with width 20.9 becomes 90 with width 20, and clipping leaves 10
    // columns.
    const raster::Rect area =
        raster::Rect{std::floor(sourceArea.x), std::floor(sourceArea.y),
                     std::floor(sourceArea.width), std::floor(sourceArea.height)}
            .intersection(bitmap.rect());
    // Nothing to copy ends the call before any GL work, so a disposed texture is not reported in
    // this case.
    if (area.isEmpty()) return;
    const int x = int(area.x), y = int(area.y), w = int(area.width), h = int(area.height);
    if (destX < 0 || destY < 0 || destX + w > width_ || destY + h > height_) {
        throw GpuError("Texture::uploadFromBitmapData: " + std::to_string(w) + "x" +
                       std::to_string(h) + " at (" + std::to_string(destX) + ", " +
                       std::to_string(destY) + ") does not fit into the texture");
    }
    const QImage& image = bitmap.image();
    // Copying out the part first limits the conversion to the pixels needed. For the full image,
    // QImage shares its data and no pixels are copied.
    const QImage part = (x == 0 && y == 0 && w == image.width() && h == image.height())
                            ? image
                            : image.copy(x, y, w, h);
    // GL ES takes bytes r, g, b, a; the GPU blends premultiplied colours.
    const QImage converted =
        part.convertToFormat(format_ == TextureFormat::Bgra ? QImage::Format_RGBA8888_Premultiplied
                                                            : QImage::Format_RGB16);
    // QImage pads each row to a multiple of 4 bytes, so the row length comes from bytesPerLine().
    // A 3-texel row in the 16-bit format takes 6 bytes, padded to 8, which gives a row length of 4
    // texels.
    uploadTexels(destX, destY, w, h, converted.constBits(),
                 int(converted.bytesPerLine() / (format_ == TextureFormat::Bgra ? 4 : 2)));
}

void Texture::uploadFromBytes(const void* data, std::size_t size, std::size_t offset) {
    const std::size_t texel = format_ == TextureFormat::Bgra ? 4 : 2;
    const std::size_t needed = std::size_t(width_) * height_ * texel;
    // Comparing offset with size first keeps the unsigned subtraction from wrapping. A 256x128
    // texture needs 131072 bytes at 4 per texel, or 65536 at 2; surplus bytes are ignored.
    if (offset > size || size - offset < needed) {
        throw GpuError("Texture::uploadFromBytes: " + std::to_string(needed) +
                       " bytes needed after offset " + std::to_string(offset) + ", " +
                       std::to_string(size) + " given");
    }
    const auto* bytes = static_cast<const unsigned char*>(data) + offset;
    if (format_ == TextureFormat::Bgra) {
        // Swap to the r, g, b, a order GL ES takes.
        QImage image(bytes, width_, height_, width_ * 4, QImage::Format_ARGB32_Premultiplied);
        // The source QImage wraps the caller's bytes without copying them, as rows of width_ * 4
        // bytes with no padding. The conversion allocates its own pixels, which must stay alive
        // until the upload returns.
        const QImage converted = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        uploadTexels(0, 0, width_, height_, converted.constBits(),
                     int(converted.bytesPerLine() / 4));
    } else {
        // The 16-bit texels already have the layout GL takes, so they go up directly from the
        // caller's memory with tightly packed rows.
        uploadTexels(0, 0, width_, height_, bytes, width_);
    }
}

void Texture::uploadTexels(int x, int y, int width, int height, const void* pixels, int rowLength) {
    if (disposed() || !core_->makeCurrent()) {
        throw GpuError("Texture::upload: the texture is disposed");
    }
    auto* gl = core_->gl;
    bindForWork(gl, name_);
    // Alignment must match the texel size: with 4, GL would round the 6-byte rows of a tightly
    // packed 3-texel 16-bit image up to 8 and read the following rows from the wrong place.
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, format_ == TextureFormat::Bgra ? 4 : 2);
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    if (format_ == TextureFormat::Bgra) {
        gl->glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                            pixels);
    } else {
        gl->glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                            pixels);
    }
    // The row length is context state, so leaving it set would skew later uploads of other
    // textures. Zero means rows are as long as the uploaded width.
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    core_->checkError("Texture::upload");
}

}  // namespace gpu
