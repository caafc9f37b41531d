/*
 * Sizes a source texture for an image, links processors so that each reads the output of the one
 * before, and draws the end of that chain through a screen filter. init() sets up the sizes,
 * quads, texture and screen filter that the rest relies on, so uploads, rendering and
 * addProcessor() throw until it has run. An upload fills the source texture; a render then runs
 * the processors in list order with one quad bound and ends with the screen pass. Inputs are
 * linked ahead of rendering, so a change to the list or to the source texture has to be followed
 * by updateProcessorGroup().
 */
#include "gpu/image/FxPipeline.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

using VF = gpu::Context3D::VertexFormat;

// A quad of half-extents (a, b) over the texture-coordinate margins (du, dv).
// Vertex 0 is the bottom left of clip space and samples the bottom left of
// the image area (v grows downward).
FxPipeline::Quad makeQuad(double a, double b, double du, double dv) {
    // The margins come off both ends of the texture: du = 0.25 gives u from 0.25 to 0.75, the
    // centred half.
    const float fa = float(a), fb = float(b), u0 = float(du), u1 = float(1 - du), v0 = float(dv),
                v1 = float(1 - dv);
    return {-fa, -fb, u0, v1, fa, -fb, u1, v1, fa, fb, u1, v0, -fa, fb, u0, v0};
}

}  // namespace

// The decrement keeps an exact power where it is, the shifts copy the top set bit into all lower
// bits, and the increment carries into the next power. 600 becomes 599, fills up to 1023 and
// returns 1024; 512 becomes 511 and returns 512.
std::uint32_t FxPipeline::nextPowerOfTwo(std::uint32_t v) {
    --v;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return ++v;
}

void FxPipeline::requireInitialized(const char* where) const {
    if (!_initialized)
        throw std::logic_error(std::string(where) + ": the pipeline is not initialised");
}

void FxPipeline::init(gpu::Context3D* ctx, int antiAlias, bool enableDepthAndStencil, int viewWidth,
                      int viewHeight, int imageWidth, int imageHeight,
                      const std::optional<raster::Rect>& powerOfTwoRect) {
    // Both checks come before the first assignment, so a rejected call leaves an already running
    // pipeline as it was.
    if (!ctx) throw std::invalid_argument("FxPipeline::init: no GPU context");
    if (viewWidth < 1 || viewHeight < 1 || imageWidth < 1 || imageHeight < 1) {
        throw std::invalid_argument("FxPipeline::init: sizes must be at least 1, got view " +
                                    std::to_string(viewWidth) + "x" + std::to_string(viewHeight) +
                                    " and image " + std::to_string(imageWidth) + "x" +
                                    std::to_string(imageHeight));
    }
    // A repeated init() releases the earlier buffers and source texture first, and with them the
    // resources of processors still in the list.
    if (_initialized) dispose();
    _initialized = true;
    _context = ctx;
    _antiAlias = antiAlias;
    _enableDepthAndStencil = enableDepthAndStencil;
    _stageW = viewWidth;
    _stageH = viewHeight;
    // Has to run before updateRTTBuffers(), which derives the quads from the image and texture
    // sizes set here.
    updateImage2Texture(imageWidth, imageHeight, powerOfTwoRect);
    updateRTTBuffers();
    // A staging bitmap is needed when the image does not match the texture. The cut is tested
    // separately because it sets the image size to the texture size, so the comparison alone could
    // see no difference.
    if (_imageWidth != _textureWidth || _imageHeight != _textureHeight || _imageCut) {
        _textureBmp = std::make_unique<raster::BitmapData>(_textureWidth, _textureHeight, true, 0);
    }
    // Centres the image: 600 pixels in a 1024 texture start at 212. An image larger than its
    // texture starts at 0 instead of a negative point.
    _textureCopyPoint = {std::max(0.0, (_textureWidth - _imageWidth) * 0.5),
                         std::max(0.0, (_textureHeight - _imageHeight) * 0.5)};
    _texture = ctx->createTexture(_textureWidth, _textureHeight, gpu::TextureFormat::Rgb565, false);
    _screenFilter = std::make_shared<FxToScreen>();
    _screenFilter->setup(ctx, _textureWidth, _textureHeight);
    _screenFilter->setInputTexture(_texture);
    // The screen pass draws into whatever target is already set, so it needs no output texture of
    // its own.
    _screenFilter->disposeOutputTexture();
}

// Rounds each side up to a power of two, capped at MAX_TEXTURE_SIZE: 600x400 gives 1024x512. Only
// a given rectangle can lower that further and crop the image; without one, the image size is kept
// even above the cap.
void FxPipeline::updateImage2Texture(int imageWidth, int imageHeight,
                                     const std::optional<raster::Rect>& powerOfTwoRect) {
    _imageWidth = imageWidth;
    _imageHeight = imageHeight;
    _imageRect = {0, 0, double(imageWidth), double(imageHeight)};
    _imageCut = false;
    _textureWidth = int(std::min<std::uint32_t>(std::uint32_t(MAX_TEXTURE_SIZE),
                                                nextPowerOfTwo(std::uint32_t(imageWidth))));
    _textureHeight = int(std::min<std::uint32_t>(std::uint32_t(MAX_TEXTURE_SIZE),
                                                 nextPowerOfTwo(std::uint32_t(imageHeight))));
    if (!powerOfTwoRect) return;
    // The rectangle can shrink the texture but not enlarge it, and an empty one still leaves a
    // side of 1.
    _textureWidth = std::max(1, std::min(_textureWidth, int(powerOfTwoRect->width)));
    _textureHeight = std::max(1, std::min(_textureHeight, int(powerOfTwoRect->height)));
    // A side longer than the capped texture keeps its middle part.
    if (_imageWidth > _textureWidth) {
        // An image 600 wide in a texture 512 wide is read from x = 44. The image size then becomes
        // 512, so the quads computed later see a texture filled on this side.
        _imageRect.x = std::floor((_imageWidth - _textureWidth) / 2.0);
        _imageRect.width = _textureWidth;
        _imageWidth = _textureWidth;
        _imageCut = true;
    }
    if (_imageHeight > _textureHeight) {
        _imageRect.y = std::floor((_imageHeight - _textureHeight) / 2.0);
        _imageRect.height = _textureHeight;
        _imageHeight = _textureHeight;
        _imageCut = true;
    }
}

// Scales w x h to the box x by y with its proportions kept. lw is the width that goes with the
// full height, lh the height that goes with the full width. With fill set the result lies within
// the box, otherwise it covers it: 400x200 for a 300x300 box gives 300x150 with fill and 600x300
// without.
raster::Point FxPipeline::scaleWithAspect(double w, double h, double x, double y, bool fill) const {
    const double lw = std::trunc(y * w / h);
    const double lh = std::trunc(x * h / w);
    raster::Point size = (fill ? lw < x : lw > x) ? raster::Point{lw, y} : raster::Point{x, lh};
    // Truncation can bring the short side of a very narrow image to 0; a side of 1 keeps the
    // divisions by this size in updateRTTBuffers() finite.
    if (size.x == 0) size.x = 1;
    if (size.y == 0) size.y = 1;
    return size;
}

// Derives the three quads from the image, texture and view sizes and the fill mode, so it must run
// again when one of these changes. The GPU buffers are created once and refilled on later calls.
void FxPipeline::updateRTTBuffers() {
    const int tw = _textureWidth, th = _textureHeight, iw = _imageWidth, ih = _imageHeight;
    _renderToTextureRect = {tw > iw ? std::trunc((tw - iw) * 0.5) : 0,
                            th > ih ? std::trunc((th - ih) * 0.5) : 0, double(tw > iw ? iw : tw),
                            double(th > ih ? ih : th)};
    // The half-extent is the share of the texture that the image takes, and the margins are what
    // is left at each side. For 600 in 1024 the quad spans -0.586 to 0.586 and samples u from
    // 0.207 to 0.793, which is the same area, so the image keeps its place from pass to pass.
    const double sx = iw > tw ? 1.0 : double(iw) / tw;
    const double sy = ih > th ? 1.0 : double(ih) / th;
    const double du = iw > tw ? 0.0 : _renderToTextureRect.x / tw;
    const double dv = ih > th ? 0.0 : _renderToTextureRect.y / th;

    const raster::Point fit = scaleWithAspect(iw, ih, _stageW, _stageH);
    double a = 1, b = 1;
    switch (_fillMode) {
        case FILL_MODE_STRETCH:
            break;
        case FILL_MODE_PRESERVE_ASPECT_RATIO:
            // Here the whole image stays visible: 400x200 in a 300x300 view has a fit of 300x150,
            // giving a = 1 and b = 0.5.
            a = fit.x / _stageW;
            b = fit.y / _stageH;
            break;
        case FILL_MODE_NO_STRETCH:
            // One image pixel covers one view pixel, so an image larger than the view reaches past
            // its edges.
            a = double(iw) / _stageW;
            b = double(ih) / _stageH;
            break;
        default:
            // Enlarges the fitted image until it covers the view. The 400x200 image in a 300x300
            // view gives a = 2 and b = 1, so its sides are clipped. Any value without a case of
            // its own lands here too.
            a = _stageH / fit.y;
            b = _stageW / fit.x;
            break;
    }
    _renderToTextureQuad = makeQuad(sx, sy, du, dv);
    _renderToScreenQuad = makeQuad(a, b, du, dv);
    // Ignores the fill mode and draws the image at its own pixel size, so that
    // renderToBitmapData() can cut it out of the middle of the view.
    _renderToBitmapQuad = makeQuad(double(iw) / _stageW, double(ih) / _stageH, du, dv);

    if (!_indexBuffer) {
        _indexBuffer = _context->createIndexBuffer(6);
        // Two triangles that share the diagonal between vertices 0 and 2.
        const std::uint16_t order[] = {2, 1, 0, 3, 2, 0};
        _indexBuffer->uploadFromVector(order);
    }
    for (auto* buffer : {&_renderToTextureVertexBuffer, &_renderToScreenVertexBuffer,
                         &_renderToBitmapVertexBuffer}) {
        if (!*buffer) *buffer = _context->createVertexBuffer(4, 4);
    }
    _renderToTextureVertexBuffer->uploadFromVector(_renderToTextureQuad, 0, 4);
    _renderToScreenVertexBuffer->uploadFromVector(_renderToScreenQuad, 0, 4);
    _renderToBitmapVertexBuffer->uploadFromVector(_renderToBitmapQuad, 0, 4);
}

void FxPipeline::uploadBitmap(const raster::BitmapData& bmp) {
    requireInitialized("FxPipeline::uploadBitmap");
    if (!_textureBmp) {
        _texture->uploadFromBitmapData(bmp);
        return;
    }
    // The floored point matches the truncated offset that updateRTTBuffers() uses for the quads:
    // 601 pixels in 1024 give 211.5 and start at 211 in both. Another rounding here would shift
    // the image against its quad.
    _textureBmp->copyPixels(bmp, _imageRect,
                            {std::floor(_textureCopyPoint.x), std::floor(_textureCopyPoint.y)});
    _texture->uploadFromBitmapData(*_textureBmp);
}

void FxPipeline::addProcessor(const IFxProcessorPtr& proc) {
    requireInitialized("FxPipeline::addProcessor");
    if (!proc) throw std::invalid_argument("FxPipeline::addProcessor: no processor");
    _processors.push_back(proc);
    // The count mirrors the size of the list, and removeProcessorAt() checks its index against it,
    // so the two must change together.
    ++_processorsCount;
    // setup() has to precede the linking below, which reads an output texture that is valid only
    // afterwards.
    proc->setup(_context, _textureWidth, _textureHeight);
    proc->setAntiAlias(_antiAlias);
    proc->setEnableDepthAndStencil(_enableDepthAndStencil);
    updateProcessorGroup();
}

void FxPipeline::updateProcessorGroup() {
    // Processors may be removed before init(), when there is no screen filter to link yet.
    if (!_screenFilter) return;
    if (_processors.empty()) {
        _screenFilter->setInputTexture(_texture);
        return;
    }
    // Works from front to back, so each processor has its input before its output is handed to the
    // next.
    _processors.front()->setInputTexture(_texture);
    for (std::size_t i = 1; i < _processors.size(); ++i) {
        _processors[i]->setInputTexture(_processors[i - 1]->outputTexture());
    }
    _screenFilter->setInputTexture(_processors.back()->outputTexture());
}

void FxPipeline::bindQuad(const gpu::VertexBufferPtr& quad) {
    // Attribute 0 takes the position from the first two floats of a vertex, attribute 1 the
    // texture coordinates from the next two.
    _context->setVertexBufferAt(0, quad, 0, VF::Float2);
    _context->setVertexBufferAt(1, quad, 2, VF::Float2);
}

void FxPipeline::unbind() {
    _context->setTextureAt(0, nullptr);
    _context->setVertexBufferAt(0, nullptr);
    _context->setVertexBufferAt(1, nullptr);
}

// A bitmap of the view's size receives the view as the fill mode lays it out. One of any other
// size receives the image at its own pixel size, as far as it fits the view.
void FxPipeline::renderToBitmapData(raster::BitmapData& bmp) {
    requireInitialized("FxPipeline::renderToBitmapData");
    if (!_processors.empty()) {
        bindQuad(_renderToTextureVertexBuffer);
        for (const auto& processor : _processors) processor->process(_indexBuffer);
        // The processors leave their own output as the render target, so the back buffer must be
        // selected again before the screen pass.
        _context->setRenderToBackBuffer();
    }
    const bool viewSized = bmp.width() == _stageW && bmp.height() == _stageH;
    bindQuad(viewSized ? _renderToScreenVertexBuffer : _renderToBitmapVertexBuffer);
    _screenFilter->process(_indexBuffer);
    unbind();

    if (viewSized) {
        _context->drawToBitmapData(bmp);
    } else {
        raster::BitmapData view(_stageW, _stageH, false, 0xFF000000);
        _context->drawToBitmapData(view);
        // The source area is the centred image: 600x400 in an 800x600 view is read from (100,
        // 100).
        bmp.copyPixels(
            view,
            {std::floor((_stageW - _imageWidth) * 0.5), std::floor((_stageH - _imageHeight) * 0.5),
             double(_imageWidth), double(_imageHeight)},
            {0, 0});
        view.dispose();
    }

    // Leave the back buffer holding the screen-quad rendering.
    _context->setTextureAt(0, _processors.empty() ? _texture : _processors.back()->outputTexture());
    bindQuad(_renderToScreenVertexBuffer);
    _screenFilter->process(_indexBuffer);
    unbind();
}

// With useProcessors false the source texture goes straight to the screen pass, while the chain
// stays linked. If no processor runs and no target is given, the current render target is left as
// it is.
void FxPipeline::render(bool useProcessors, const gpu::TexturePtr& target, bool targetClear,
                        bool targetEnableDepthAndStencil) {
    requireInitialized("FxPipeline::render");
    auto switchToTarget = [&] {
        _context->setRenderToTexture(target, targetEnableDepthAndStencil, _antiAlias, 0);
        if (targetClear) _context->clear(0, 0, 0, 1);
    };
    if (useProcessors && !_processors.empty()) {
        bindQuad(_renderToTextureVertexBuffer);
        for (const auto& processor : _processors) processor->process(_indexBuffer);
        // The target is chosen after the processors have run, since each of them selects its own
        // output texture.
        if (target) {
            switchToTarget();
        } else {
            _context->setRenderToBackBuffer();
        }
    } else if (target) {
        switchToTarget();
    }
    // The transform is sent only after a change. _dirty starts non-zero, so the first render sends
    // the initial values.
    if (_dirty) {
        _dirty = 0;
        _screenFilter->transformImage(_x, _y, _scaleX, _scaleY, 0, 1);
    }
    bindQuad(_renderToScreenVertexBuffer);
    // A null source makes the filter read its linked input: the last processor's output, or the
    // source texture if the list is empty.
    _screenFilter->process(_indexBuffer, useProcessors ? nullptr : _texture);
    unbind();
}

void FxPipeline::removeAllProcessors() {
    _processors.clear();
    _processorsCount = 0;
    updateProcessorGroup();
}

void FxPipeline::dispose() {
    // The index buffer shows whether resources are held, so a repeated call does no more than
    // clear the flag. Disposed processors remain in the list.
    if (_indexBuffer) {
        _indexBuffer->dispose();
        _indexBuffer.reset();
        for (auto* buffer : {&_renderToTextureVertexBuffer, &_renderToScreenVertexBuffer,
                             &_renderToBitmapVertexBuffer}) {
            if (*buffer) (*buffer)->dispose();
            buffer->reset();
        }
        for (const auto& processor : _processors) processor->dispose();
        disposeTextureBitmap();
        if (_texture) _texture->dispose();
        _texture.reset();
        if (_screenFilter) _screenFilter->dispose();
    }
    _initialized = false;
}

void FxPipeline::setFillMode(int fillMode) {
    // The quads are rebuilt at once, which needs the context and a non-zero view size from init().
    requireInitialized("FxPipeline::setFillMode");
    _fillMode = fillMode;
    updateRTTBuffers();
}

// Afterwards uploadBitmap() passes its bitmap directly to the texture, without centring or
// cropping.
void FxPipeline::disposeTextureBitmap() {
    if (_textureBmp) _textureBmp->dispose();
    _textureBmp.reset();
}

void FxPipeline::setTexture(const gpu::TexturePtr& texture, int imageWidth, int imageHeight,
                            const std::optional<raster::Rect>& powerOfTwoRect) {
    requireInitialized("FxPipeline::setTexture");
    if (imageWidth < 1 || imageHeight < 1) {
        throw std::invalid_argument("FxPipeline::setTexture: image sides must be at least 1");
    }
    // Passing the current texture again must not dispose it, because it stays in use.
    if (_texture && _texture != texture) _texture->dispose();
    updateImage2Texture(imageWidth, imageHeight, powerOfTwoRect);
    updateRTTBuffers();
    _texture = texture;
    // The first processor, or the screen filter, still points at the old texture until the chain
    // is linked again.
    updateProcessorGroup();
}

void FxPipeline::uploadBytes(std::span<const std::uint8_t> ba, std::size_t offset) {
    requireInitialized("FxPipeline::uploadBytes");
    _texture->uploadFromBytes(ba.data(), ba.size(), offset);
}

// Releases what the processors hold, but keeps the list, the quads, the source texture and the
// initialised state.
void FxPipeline::shortDispose() {
    for (const auto& processor : _processors) processor->dispose();
}

// An index outside the list is ignored. Relinking closes the gap: with A, B and C, removing index
// 1 makes C read A's output.
void FxPipeline::removeProcessorAt(int ind) {
    if (ind < 0 || ind >= _processorsCount) return;
    _processors.erase(_processors.begin() + ind);
    --_processorsCount;
    updateProcessorGroup();
}

// Compares by pointer and removes the first match only, so a processor added twice stays in the
// list once.
void FxPipeline::removeProcessor(const IFxProcessorPtr& proc) {
    const auto found = std::find(_processors.begin(), _processors.end(), proc);
    if (found == _processors.end()) return;
    _processors.erase(found);
    --_processorsCount;
    updateProcessorGroup();
}

void FxPipeline::setX(double value) {
    // Setting an equal value leaves _dirty alone, so render() does not resend the transform for
    // it.
    if (value != _x) _dirty = 1;
    _x = value;
}

void FxPipeline::setY(double value) {
    if (value != _y) _dirty = 1;
    _y = value;
}

void FxPipeline::setScaleX(double value) {
    if (value != _scaleX) _dirty = 1;
    _scaleX = value;
}

void FxPipeline::setScaleY(double value) {
    if (value != _scaleY) _dirty = 1;
    _scaleY = value;
}

void FxPipeline::setAntiAlias(int value) {
    // The stored value serves processors added later and the target selected in render(); the loop
    // updates those already in the list.
    _antiAlias = value;
    for (const auto& processor : _processors) processor->setAntiAlias(value);
}

void FxPipeline::setEnableDepthAndStencil(bool value) {
    // Kept for processors added later. The target of render() takes its own argument instead.
    _enableDepthAndStencil = value;
    for (const auto& processor : _processors) processor->setEnableDepthAndStencil(value);
}
