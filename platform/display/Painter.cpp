/*
 * Turns draw calls into batched GPU quads. drawTexture and drawColoredQuad go through addQuad,
 * which transforms the corners on the CPU and appends them to vertices_; flush uploads that array
 * and draws it with batchTexture_ and batchBlend_. Clips become scissor rectangles, which act at
 * draw time, so quads already batched are flushed before the scissor changes. While description_
 * is set, the same calls append 32-bit words to that vector instead and add nothing to the batch.
 */
#include "display/Painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "display/DisplayObject.h"
#include "display/Texture.h"
#include "gpu/Context3D.h"

namespace display {

namespace {

// Per vertex: clip-space x, y; texture u, v; colour as four bytes r, g, b, a.
constexpr int FLOATS_PER_VERTEX = 5;
// Four vertices a quad make 65536, so the highest index is 65535, the largest a uint16_t holds.
constexpr int MAX_QUADS = 16384;  // 16-bit indices

const char* VERTEX_PROGRAM = R"(#version 300 es
in vec2 va0;
in vec2 va1;
in vec4 va2;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = va1;
    vColor = va2;
    gl_Position = vec4(va0, 0.0, 1.0);
}
)";

const char* FRAGMENT_PROGRAM = R"(#version 300 es
precision mediump float;
uniform sampler2D fs0;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = texture(fs0, vUv) * vColor;
}
)";

// Premultiplied r, g, b, a bytes in memory order, carried in one float slot.
float packColor(std::uint32_t rgb, double alpha) {
    const double a = std::clamp(alpha, 0.0, 1.0);
    const auto channel = [a](std::uint32_t c) {
        return static_cast<std::uint32_t>(double(c & 0xFF) * a + 0.5);
    };
    // Red goes in the lowest byte, which comes first in memory on a little-endian machine.
    // 0xFF8000 at alpha 0.5 gives red 128, green 64, blue 0 and alpha 128, packed as 0x80004080.
    const std::uint32_t packed = channel(rgb >> 16) | (channel(rgb >> 8) << 8) |
                                 (channel(rgb) << 16) |
                                 (static_cast<std::uint32_t>(a * 255 + 0.5) << 24);
    float slot;
    // Copies the bits unchanged; a numeric conversion to float would scramble the four bytes.
    std::memcpy(&slot, &packed, sizeof slot);
    return slot;
}

// Tags that keep the parts of a frame's description apart.
constexpr std::uint32_t TAG_QUAD = 1;
constexpr std::uint32_t TAG_CLIP = 2;
constexpr std::uint32_t TAG_UNCLIP = 3;
constexpr std::uint32_t TAG_PROJECTION = 4;

std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

Painter::Description::Description(Painter& painter, std::vector<std::uint32_t>& out)
    : painter_(painter), previous_(painter.description_) {
    // Quads batched so far belong to the real frame, so they are drawn before recording begins.
    // The old target is kept in previous_, which lets descriptions nest.
    painter_.flush();
    painter_.description_ = &out;
}

Painter::Description::~Description() {
    painter_.description_ = previous_;
}

Painter::Painter(gpu::Context3D& context) : context_(context) {
    program_ = context_.createProgram();
    program_->upload(VERTEX_PROGRAM, FRAGMENT_PROGRAM);
    // Flat quads sample a white texel, so they batch through the same program.
    white_ = context_.createTexture(1, 1, gpu::TextureFormat::Bgra, false);
    white_->uploadFromBitmapData(raster::BitmapData(1, 1, true, 0xFFFFFFFF));
    setProjection(1, 1);
    ensureCapacity(256);
}

Painter::~Painter() {
    dispose();
}

void Painter::dispose() {
    if (disposed_) return;
    disposed_ = true;
    if (program_) program_->dispose();
    if (white_) white_->dispose();
    if (vertexBuffer_) vertexBuffer_->dispose();
    if (indexBuffer_) indexBuffer_->dispose();
}

void Painter::setProjection(double width, double height) {
    setProjection(width, height, {0, 0, width, height});
}

void Painter::setProjection(double width, double height, const raster::Rect& pixels) {
    // Maps x from 0..width to -1..1 and y from 0..height to 1..-1, which turns y downwards. With a
    // width of 100, x = 25 lands at 25 * 2 / 100 - 1 = -0.5.
    projection_ = {2.0 / width, 0, 0, -2.0 / height, -1, 1};
    projectionWidth_ = width;
    projectionHeight_ = height;
    projectionPixels_ = pixels;
    if (description_) {
        describeRect(TAG_PROJECTION, {0, 0, width, height});
        describeRect(TAG_PROJECTION, pixels);
        clips_.clear();
        return;
    }
    // Batched vertices are already projected, so a new projection alone needs no flush. Lifting
    // the scissor does, or quads drawn under the old clip would escape it.
    if (!clips_.empty()) {
        flush();
        clips_.clear();
        context_.setScissorRectangle(std::nullopt);
    }
}

void Painter::describeRect(std::uint32_t tag, const raster::Rect& area) {
    description_->insert(description_->end(),
                         {tag, bitsOf(float(area.x)), bitsOf(float(area.y)),
                          bitsOf(float(area.width)), bitsOf(float(area.height))});
}

void Painter::pushClipRect(const raster::Rect& area) {
    flush();
    const raster::Rect b = transformRect(state_.matrix, area);
    // Factors from projection units to target pixels. With 100 units on 150 pixels, an edge at 33
    // falls on 49.5 and rounds to 50, for the clip on either side of it.
    const double sx = projectionPixels_.width / projectionWidth_;
    const double sy = projectionPixels_.height / projectionHeight_;
    // Whole pixels, each edge to the nearest, so that neighbouring clips
    // neither overlap nor leave a gap.
    const double left = std::round(projectionPixels_.x + b.left() * sx);
    const double right = std::round(projectionPixels_.x + b.right() * sx);
    const double top = std::round(projectionPixels_.y + b.top() * sy);
    const double bottom = std::round(projectionPixels_.y + b.bottom() * sy);
    raster::Rect clip{left, top, std::max(0.0, right - left), std::max(0.0, bottom - top)};
    // Stored already cut to the outer clip, so popping only has to restore the entry below.
    if (!clips_.empty()) clip = clip.intersection(clips_.back());
    clips_.push_back(clip);
    if (description_) {
        describeRect(TAG_CLIP, clip);
        return;
    }
    context_.setScissorRectangle(clip);
}

void Painter::popClipRect() {
    // setProjection empties this stack, so a clip pushed before it cannot be popped after it.
    if (clips_.empty()) throw std::logic_error("display::Painter::popClipRect: no clip to pop");
    flush();
    clips_.pop_back();
    if (description_) {
        description_->push_back(TAG_UNCLIP);
        return;
    }
    context_.setScissorRectangle(clips_.empty() ? std::nullopt
                                                : std::optional<raster::Rect>(clips_.back()));
}

void Painter::pushState(const DisplayObject& object) {
    stack_.push_back(state_);
    // The object's own matrix applies first, then its parent's, giving a matrix from the object's
    // space straight to the root. The blend mode replaces the parent's and is not combined with
    // it.
    state_.matrix = object.transformationMatrix().then(state_.matrix);
    state_.blend = object.blendMode();
}

void Painter::popState() {
    if (stack_.empty()) throw std::logic_error("display::Painter::popState: empty stack");
    state_ = stack_.back();
    stack_.pop_back();
}

void Painter::ensureCapacity(int quads) {
    if (quads <= capacity_) return;
    if (quads > MAX_QUADS) quads = MAX_QUADS;
    // Grows by doubling, so buffers are seldom rebuilt: 300 quads get room for 512. The old vertex
    // data can go, because flush uploads the whole batch after this call.
    int capacity = std::max(capacity_, 256);
    while (capacity < quads) capacity *= 2;
    capacity = std::min(capacity, MAX_QUADS);
    if (vertexBuffer_) vertexBuffer_->dispose();
    if (indexBuffer_) indexBuffer_->dispose();
    vertexBuffer_ = context_.createVertexBuffer(capacity * 4, FLOATS_PER_VERTEX);
    indexBuffer_ = context_.createIndexBuffer(capacity * 6);
    std::vector<std::uint16_t> indices(std::size_t(capacity) * 6);
    for (int q = 0; q < capacity; ++q) {
        const auto v = static_cast<std::uint16_t>(q * 4);
        // Two triangles over the corners top left, top right, bottom left, bottom right: 0, 1, 2
        // and 1, 3, 2. The second quad starts at vertex 4 and uses 4, 5, 6 and 5, 7, 6.
        const std::uint16_t quad[6] = {v,
                                       std::uint16_t(v + 1),
                                       std::uint16_t(v + 2),
                                       std::uint16_t(v + 1),
                                       std::uint16_t(v + 3),
                                       std::uint16_t(v + 2)};
        std::copy(quad, quad + 6, indices.begin() + q * 6);
    }
    indexBuffer_->uploadFromVector(indices);
    capacity_ = capacity;
    vertices_.reserve(std::size_t(capacity) * 4 * FLOATS_PER_VERTEX);
}

void Painter::drawTexture(const Texture& texture, const raster::Rect& area, double alpha) {
    // A disposed texture, or one with no GPU texture to offer, is skipped silently and is not
    // recorded in a description either.
    if (texture.disposed()) return;
    const gpu::TexturePtr& gpuTexture = texture.source().texture(context_);
    if (!gpuTexture) return;
    addQuad(gpuTexture, texture.source().id(), area, texture.uvRect(),
            {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, alpha);
}

// The texture area has no size and sits mid-texel, so all corners sample the same white and only
// the colours show.
void Painter::drawColoredQuad(const raster::Rect& area, const std::array<std::uint32_t, 4>& colors,
                              double alpha) {
    // Texture sources count from 1: 0 is the painter's own white texel.
    addQuad(white_, 0, area, {0.5, 0.5, 0, 0}, colors, alpha);
}

void Painter::addQuad(const gpu::TexturePtr& texture, std::uint64_t textureId,
                      const raster::Rect& area, const raster::Rect& uv,
                      const std::array<std::uint32_t, 4>& colors, double alpha) {
    if (disposed_) throw std::logic_error("display::Painter::addQuad: painter is disposed");
    if (description_) {
        const raster::Matrix m = state_.matrix.then(projection_);
        const raster::Point corners[4] = {
            m.apply({area.left(), area.top()}), m.apply({area.right(), area.top()}),
            m.apply({area.left(), area.bottom()}), m.apply({area.right(), area.bottom()})};
        // A quad takes 20 words: tag, the id in two halves, blend mode, eight for the corners,
        // four for the texture area and four colours. Corners are recorded after projection, so a
        // moved parent shows up as a difference too.
        description_->insert(description_->end(), {TAG_QUAD, static_cast<std::uint32_t>(textureId),
                                                   static_cast<std::uint32_t>(textureId >> 32),
                                                   static_cast<std::uint32_t>(state_.blend)});
        for (const raster::Point& p : corners) {
            description_->insert(description_->end(), {bitsOf(float(p.x)), bitsOf(float(p.y))});
        }
        for (double v : {uv.x, uv.y, uv.width, uv.height})
            description_->push_back(bitsOf(float(v)));
        for (int i = 0; i < 4; ++i) description_->push_back(bitsOf(packColor(colors[i], alpha)));
        return;
    }
    // One draw has one texture and one blend mode, so a change of either sends the waiting quads
    // first, which also keeps the painting order.
    if (quads_ > 0 && (texture != batchTexture_ || state_.blend != batchBlend_)) flush();
    if (quads_ >= MAX_QUADS) flush();
    batchTexture_ = texture;
    batchBlend_ = state_.blend;
    // Applying the matrix here, not in the shader, lets quads with different placements share a
    // draw.
    const raster::Matrix m = state_.matrix.then(projection_);
    const raster::Point corners[4] = {{area.left(), area.top()},
                                      {area.right(), area.top()},
                                      {area.left(), area.bottom()},
                                      {area.right(), area.bottom()}};
    const raster::Point uvs[4] = {{uv.left(), uv.top()},
                                  {uv.right(), uv.top()},
                                  {uv.left(), uv.bottom()},
                                  {uv.right(), uv.bottom()}};
    for (int i = 0; i < 4; ++i) {
        const raster::Point p = m.apply(corners[i]);
        vertices_.insert(vertices_.end(), {float(p.x), float(p.y), float(uvs[i].x), float(uvs[i].y),
                                           packColor(colors[i], alpha)});
    }
    ++quads_;
}

void Painter::flush() {
    if (quads_ == 0) return;
    ensureCapacity(quads_);
    vertexBuffer_->uploadFromVector(vertices_, 0, quads_ * 4);
    context_.setProgram(program_);
    // Offsets count floats within the five of a vertex: position at 0, texture coordinates at 2,
    // and the packed colour bytes in the slot at 4.
    context_.setVertexBufferAt(0, vertexBuffer_, 0, gpu::Context3D::VertexFormat::Float2);
    context_.setVertexBufferAt(1, vertexBuffer_, 2, gpu::Context3D::VertexFormat::Float2);
    context_.setVertexBufferAt(2, vertexBuffer_, 4, gpu::Context3D::VertexFormat::Bytes4);
    context_.setTextureAt(0, batchTexture_);
    using Factor = gpu::Context3D::BlendFactor;
    // None overwrites the target, alpha included; otherwise the source is laid over what is there.
    if (batchBlend_ == BlendMode::None) {
        context_.setBlendFactors(Factor::One, Factor::Zero);
    } else {
        context_.setBlendFactors(Factor::One, Factor::OneMinusSourceAlpha);
    }
    context_.drawTriangles(indexBuffer_, 0, quads_ * 2);
    // Leave no binding behind: the effect pipeline draws with the same
    // context, and a texture released later must not stay bound.
    context_.setTextureAt(0, nullptr);
    for (int i = 0; i < 3; ++i) context_.setVertexBufferAt(i, nullptr);
    ++drawCount_;
    quads_ = 0;
    // clear() keeps the allocated memory, so the next batch fills it without growing again.
    vertices_.clear();
}

}  // namespace display
