/*
 * Runs a drawing interface of constant registers and texture slots on an OpenGL ES context made by
 * Qt. A caller creates the context, configures a back buffer, sets program, constants, textures
 * and vertex attributes, draws, and then presents or reads the picture back. The back buffer lives
 * either straight in the window's framebuffer or in renderbuffers of its own, and drawing goes to
 * it or to a texture. Textures, buffers and programs share core_ with the context. Helpers that
 * bind other framebuffers or switch the scissor off leave it to their callers to restore both with
 * bindTargetFramebuffer.
 */
#include "gpu/Context3D.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/GuiApplication.h"

namespace gpu {

namespace {

// Qt needs a QGuiApplication before any surface or context exists; the
// runtime makes one for programs that have none. Without a display Qt would
// abort the process on the first surface: say so instead.
void requireGuiApplication() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    if (QCoreApplication::instance()) {
        throw GpuError("Context3D::create: the program runs a QCoreApplication, not a GUI one");
    }
    if (!runtime::displayAvailable()) {
        throw GpuError(
            "Context3D::create: no display to create a GPU context on (DISPLAY is not set; "
            "run headless programs under xvfb-run)");
    }
    runtime::ensureGuiApplication();
}

GLenum blendFactor(Context3D::BlendFactor factor) {
    using F = Context3D::BlendFactor;
    switch (factor) {
        case F::Zero:
            return GL_ZERO;
        case F::One:
            return GL_ONE;
        case F::SourceColor:
            return GL_SRC_COLOR;
        case F::OneMinusSourceColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case F::SourceAlpha:
            return GL_SRC_ALPHA;
        case F::OneMinusSourceAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case F::DestinationColor:
            return GL_DST_COLOR;
        case F::OneMinusDestinationColor:
            return GL_ONE_MINUS_DST_COLOR;
        case F::DestinationAlpha:
            return GL_DST_ALPHA;
        case F::OneMinusDestinationAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
    }
    // Reached only by a value outside the enumeration; leaving out a default lets the compiler
    // warn when a new factor is not handled above.
    return GL_ONE;
}

std::string sizeText(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace

std::unique_ptr<Context3D> Context3D::create(FeatureLevel level, QWindow* window) {
    requireGuiApplication();
    return std::unique_ptr<Context3D>(new Context3D(level, window));
}

std::unique_ptr<Context3D> Context3D::createRichest() {
    std::string failure = "no feature level";
    // The list's order decides: the first level that can be created wins. Only GpuError moves on
    // to the next one, and when none succeeds the message of the last level tried is thrown.
    for (const FeatureLevel level : ALL_FEATURE_LEVELS) {
        try {
            return create(level);
        } catch (const GpuError& error) {
            failure = error.what();
        }
    }
    throw GpuError(failure);
}

// The context is made first and the surface second, because the surface takes the format the
// driver really gave. A throw in here skips the destructor, so whatever was made by then is
// released by the members themselves.
Context3D::Context3D(FeatureLevel level, QWindow* window)
    : level_(level), window_(window), core_(std::make_shared<GlCore>()) {
    const int major = featureLevelMajorVersion(level);
    const int minor = featureLevelMinorVersion(level);
    const std::string wanted = "OpenGL ES " + std::to_string(major) + "." + std::to_string(minor) +
                               " for feature level \"" + featureLevelName(level) + "\"";
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGLES);
    format.setVersion(major, minor);
    // The window's buffer holds the back buffer only when no depth,
    // stencil or samples are asked for; it needs none of its own.
    format.setDepthBufferSize(0);
    format.setStencilBufferSize(0);
    format.setAlphaBufferSize(8);

    context_ = std::make_unique<QOpenGLContext>();
    context_->setFormat(format);
    if (!context_->create()) {
        throw GpuError("Context3D::create: cannot create an " + wanted);
    }
    // create() may succeed with another API or an older version than asked for, so the outcome is
    // checked. Pairs compare the major number first: 3.0 fails a wish for 3.1, 3.2 meets it.
    const QSurfaceFormat actual = context_->format();
    if (!context_->isOpenGLES() ||
        std::pair(actual.majorVersion(), actual.minorVersion()) < std::pair(major, minor)) {
        throw GpuError("Context3D::create: cannot create an " + wanted + " (the driver gave " +
                       (context_->isOpenGLES() ? "OpenGL ES " : "OpenGL ") +
                       std::to_string(actual.majorVersion()) + "." +
                       std::to_string(actual.minorVersion()) + ")");
    }
    QSurface* surface = nullptr;
    if (window_) {
        // Type and format have to be set before create() makes the native window, which fixes
        // them.
        window_->setSurfaceType(QSurface::OpenGLSurface);
        window_->setFormat(actual);
        window_->create();
        surface = window_;
    } else {
        offscreen_ = std::make_unique<QOffscreenSurface>();
        offscreen_->setFormat(actual);
        offscreen_->create();
        if (!offscreen_->isValid()) {
            throw GpuError("Context3D::create: cannot create an offscreen surface for an " +
                           wanted);
        }
        surface = offscreen_.get();
    }
    if (!context_->makeCurrent(surface)) {
        throw GpuError("Context3D::create: cannot make the " + wanted + " current");
    }
    core_->context = context_.get();
    core_->surface = surface;
    core_->gl = context_->extraFunctions();
    auto* gl = core_->gl;
    driverInfo_ = std::string(reinterpret_cast<const char*>(gl->glGetString(GL_RENDERER))) + " / " +
                  reinterpret_cast<const char*>(gl->glGetString(GL_VERSION));
    gl->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    gl->glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    if (window_) {
        // The back buffer is drawn straight into the window's buffer only
        // when that keeps alpha as an offscreen one does: pictures read back
        // from it must stay transparent where nothing was drawn.
        GLint alphaBits = 0;
        gl->glBindFramebuffer(GL_FRAMEBUFFER, context_->defaultFramebufferObject());
        gl->glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK,
                                                  GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alphaBits);
        // glGetError also takes the query's error away, so a driver that refuses the query only
        // rules out the window and does not trip checkError below.
        windowHasAlpha_ = gl->glGetError() == GL_NO_ERROR && alphaBits >= 8;
    }
    // Fixes the starting state. Dithering is on by default in GL and could alter colours that are
    // read back.
    gl->glDisable(GL_BLEND);
    gl->glDisable(GL_DEPTH_TEST);
    gl->glDisable(GL_CULL_FACE);
    gl->glDisable(GL_SCISSOR_TEST);
    gl->glDisable(GL_DITHER);
    core_->checkError("Context3D::create");
}

Context3D::~Context3D() {
    dispose();
}

void Context3D::dispose() {
    // A second call, such as the destructor's after an explicit dispose, ends here.
    if (!core_->alive()) return;
    try {
        // GL objects can only be deleted while their context is current, so the references are
        // dropped and the back buffer released before the context goes.
        core_->makeCurrent();
        target_.reset();
        program_.reset();
        textures_ = {};
        releaseBackBuffer();
        context_->doneCurrent();
    } catch (...) {
        // Dropping the context releases its objects in any case.
    }
    // Objects the caller still holds share this core; cleared pointers tell them that the context
    // is gone.
    core_->gl = nullptr;
    core_->context = nullptr;
    core_->surface = nullptr;
    context_.reset();
    offscreen_.reset();
}

// Called first by the methods that issue GL commands, since another context may have become
// current in the meantime. The argument names the calling method in the error text.
void Context3D::current(const char* where) {
    if (!core_->alive()) throw GpuError(std::string(where) + ": the context is disposed");
    core_->makeCurrent();
}

// --- back buffer -------------------------------------------------------------

void Context3D::releaseBackBuffer() {
    releaseOffscreenBackBuffer();
    backInWindow_ = false;
    // A width of 0 is the mark of an unconfigured back buffer that present, checkTarget and the
    // others test.
    backWidth_ = backHeight_ = backSamples_ = 0;
    backDepthStencilWanted_ = false;
}

// Needs the context current. Names are set back to 0, which stands for no object, so that a
// repeated call deletes nothing and placeBackBuffer can see that the buffer is missing.
void Context3D::releaseOffscreenBackBuffer() {
    auto* gl = core_->gl;
    if (backFramebuffer_) gl->glDeleteFramebuffers(1, &backFramebuffer_);
    if (backColor_) gl->glDeleteRenderbuffers(1, &backColor_);
    if (backDepthStencil_) gl->glDeleteRenderbuffers(1, &backDepthStencil_);
    if (resolveFramebuffer_) gl->glDeleteFramebuffers(1, &resolveFramebuffer_);
    if (resolveColor_) gl->glDeleteRenderbuffers(1, &resolveColor_);
    backFramebuffer_ = backColor_ = backDepthStencil_ = resolveFramebuffer_ = resolveColor_ = 0;
}

void Context3D::configureBackBuffer(int width, int height, int antiAlias,
                                    bool enableDepthAndStencil) {
    current("Context3D::configureBackBuffer");
    // Checked before anything is released, so a rejected size leaves the old back buffer in use.
    if (width < 1 || height < 1 || width > maxTextureSize_ || height > maxTextureSize_) {
        throw GpuError("Context3D::configureBackBuffer: invalid size " + sizeText(width, height));
    }
    releaseBackBuffer();
    // These must be stored before placeBackBuffer, which decides and allocates from them. An
    // antiAlias of 16 on a driver that allows 4 becomes 4, a negative one 0.
    backWidth_ = width;
    backHeight_ = height;
    backSamples_ = std::clamp(antiAlias, 0, maxSamples_);
    backDepthStencilWanted_ = enableDepthAndStencil;
    try {
        placeBackBuffer("Context3D::configureBackBuffer");
    } catch (const GpuError&) {
        // A buffer that could not be made counts as not configured, rather than as one with a size
        // and no storage.
        releaseBackBuffer();
        bindTargetFramebuffer();
        throw;
    }
    bindTargetFramebuffer();
    core_->checkError("Context3D::configureBackBuffer");
}

std::pair<int, int> Context3D::windowPixels() const {
    // Qt sizes windows in device-independent units: a width of 801 at a ratio of 1.25 is 1001.25,
    // rounded to 1001 pixels.
    const qreal ratio = window_->devicePixelRatio();
    return {int(std::lround(window_->width() * ratio)),
            int(std::lround(window_->height() * ratio))};
}

// The window's buffer was requested without samples, depth or stencil, so a back buffer that wants
// them goes offscreen, as does one whose pixel size differs and must be stretched.
bool Context3D::windowHoldsBackBuffer() const {
    if (!window_ || !windowHasAlpha_ || backSamples_ > 0 || backDepthStencilWanted_) return false;
    const auto [width, height] = windowPixels();
    return width == backWidth_ && height == backHeight_;
}

void Context3D::placeBackBuffer(const char* where) {
    const bool inWindow = windowHoldsBackBuffer();
    // Nothing to do while the place stays the same and, offscreen, a framebuffer exists. An
    // 800x600 back buffer may sit in an 800x600 window; when the window grows to 900x600 the next
    // call moves it offscreen. The picture drawn so far is not carried along.
    if (inWindow == backInWindow_ && (inWindow || backFramebuffer_)) return;
    releaseOffscreenBackBuffer();
    backInWindow_ = inWindow;
    if (!inWindow) makeOffscreenBackBuffer(where);
}

void Context3D::makeOffscreenBackBuffer(const char* where) {
    auto* gl = core_->gl;
    const int width = backWidth_, height = backHeight_, samples = backSamples_;
    gl->glGenFramebuffers(1, &backFramebuffer_);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, backFramebuffer_);
    gl->glGenRenderbuffers(1, &backColor_);
    gl->glBindRenderbuffer(GL_RENDERBUFFER, backColor_);
    // With 0 samples this allocates ordinary single-sample storage, so one call serves both cases.
    gl->glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  backColor_);
    if (backDepthStencilWanted_) {
        gl->glGenRenderbuffers(1, &backDepthStencil_);
        gl->glBindRenderbuffer(GL_RENDERBUFFER, backDepthStencil_);
        gl->glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width,
                                             height);
        gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      backDepthStencil_);
    }
    // Asked before the resolve framebuffer is bound, as the check looks at whichever framebuffer
    // is bound at the time.
    const GLenum status = gl->glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (samples > 0 && status == GL_FRAMEBUFFER_COMPLETE) {
        // Multisampled pixels can neither be read with glReadPixels nor blitted to another size,
        // so a single-sample twin takes the resolved picture.
        gl->glGenFramebuffers(1, &resolveFramebuffer_);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer_);
        gl->glGenRenderbuffers(1, &resolveColor_);
        gl->glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
        gl->glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      resolveColor_);
    }
    const GLenum resolveStatus =
        samples > 0 ? gl->glCheckFramebufferStatus(GL_FRAMEBUFFER) : GL_FRAMEBUFFER_COMPLETE;
    if (status != GL_FRAMEBUFFER_COMPLETE || resolveStatus != GL_FRAMEBUFFER_COMPLETE) {
        releaseOffscreenBackBuffer();
        throw GpuError(std::string(where) + ": the back buffer framebuffer is incomplete (status " +
                       std::to_string(status) + ")");
    }
}

unsigned Context3D::drawnBackBuffer() const {
    return backInWindow_ ? context_->defaultFramebufferObject() : backFramebuffer_;
}

// Gives a framebuffer whose pixels can be read. With samples it first resolves them by a blit of
// equal rectangles, as GL demands. That path leaves other framebuffers bound and the scissor test
// off, so bindTargetFramebuffer has to follow once the reading is done.
unsigned Context3D::readableBackBuffer() {
    auto* gl = core_->gl;
    if (backSamples_ == 0) return drawnBackBuffer();
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, backFramebuffer_);
    gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer_);
    // A blit is clipped by the scissor test and would resolve only a part of the picture.
    gl->glDisable(GL_SCISSOR_TEST);
    gl->glBlitFramebuffer(0, 0, backWidth_, backHeight_, 0, 0, backWidth_, backHeight_,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    return resolveFramebuffer_;
}

void Context3D::present() {
    current("Context3D::present");
    if (backWidth_ == 0) throw GpuError("Context3D::present: the back buffer is not configured");
    if (window_) {
        if (!backInWindow_) blitToWindow();
        // The swap leaves the contents of the window's buffer undefined; a back buffer held
        // offscreen keeps its picture.
        context_->swapBuffers(window_);
    } else {
        core_->gl->glFlush();
    }
    bindTargetFramebuffer();
    core_->checkError("Context3D::present");
}

void Context3D::copyToWindow() {
    current("Context3D::copyToWindow");
    if (backWidth_ == 0)
        throw GpuError("Context3D::copyToWindow: the back buffer is not configured");
    if (!window_) return;
    if (backInWindow_) {
        core_->gl->glFlush();
    } else {
        blitToWindow();
    }
    bindTargetFramebuffer();
    core_->checkError("Context3D::copyToWindow");
}

void Context3D::blitToWindow() {
    auto* gl = core_->gl;
    // Comes first because resolving changes both the read and the draw binding.
    const unsigned source = readableBackBuffer();
    const auto [w, h] = windowPixels();
    gl->glDisable(GL_SCISSOR_TEST);
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, context_->defaultFramebufferObject());
    // Stretches to the whole window: a 400x300 back buffer in an 800x600 window is doubled with
    // linear smoothing. Both sides are bottom-up, so nothing is flipped.
    gl->glBlitFramebuffer(0, 0, backWidth_, backHeight_, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
}

// Reads the back buffer even while a texture is the render target. Only the area common to both
// sizes is copied, aligned at the top left; bitmap pixels beyond it keep their values.
void Context3D::drawToBitmapData(raster::BitmapData& bitmap) {
    current("Context3D::drawToBitmapData");
    if (backWidth_ == 0) {
        throw GpuError("Context3D::drawToBitmapData: the back buffer is not configured");
    }
    if (bitmap.disposed()) throw GpuError("Context3D::drawToBitmapData: the bitmap is disposed");
    auto* gl = core_->gl;
    const int w = std::min(bitmap.width(), backWidth_);
    const int h = std::min(bitmap.height(), backHeight_);
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, readableBackBuffer());
    // Rows of 4-byte pixels are multiples of 4 bytes long, as QImage lays them out, so GL writes
    // them without gaps or overlap.
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // The framebuffer's bottom row comes first: read the rows the bitmap
    // gets, which are the top h rows of the back buffer.
    QImage pixels(w, h, QImage::Format_RGBA8888_Premultiplied);
    // GL counts y from the bottom: for a back buffer 300 high and a bitmap 100 high, reading
    // starts at 200.
    gl->glReadPixels(0, backHeight_ - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.bits());
    bindTargetFramebuffer();
    core_->checkError("Context3D::drawToBitmapData");
    // Flipped and converted in the read buffer itself: a full-size read
    // needs no second and third copy of the picture.
    const QImage upright =
        std::move(pixels)
            .mirrored(false, true)
            .convertToFormat(bitmap.transparent() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        std::memcpy(bitmap.scanLine(y), upright.constScanLine(y), std::size_t(w) * 4);
    }
}

void Context3D::clear(float red, float green, float blue, float alpha, float depth,
                      unsigned stencil, unsigned mask) {
    current("Context3D::clear");
    checkTarget("Context3D::clear");
    auto* gl = core_->gl;
    GLbitfield bits = 0;
    // glClear obeys the write masks, so each one is opened before its buffer is cleared. It obeys
    // the scissor as well: with a scissor rectangle set, only that area is cleared.
    if (mask & COLOR) {
        gl->glClearColor(red, green, blue, alpha);
        gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (mask & DEPTH) {
        gl->glClearDepthf(depth);
        gl->glDepthMask(GL_TRUE);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (mask & STENCIL) {
        gl->glClearStencil(GLint(stencil));
        gl->glStencilMask(0xFF);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    gl->glClear(bits);
    core_->checkError("Context3D::clear");
}

void Context3D::checkTarget(const char* where) const {
    if (!target_ && backWidth_ == 0) {
        throw GpuError(std::string(where) + ": the back buffer is not configured");
    }
    // A disposed texture took its framebuffer with it; drawing on would
    // land in whatever GL falls back to.
    if (target_ && target_->disposed()) {
        throw GpuError(std::string(where) + ": the render target texture is disposed");
    }
}

// --- resources -----------------------------------------------------------------

TexturePtr Context3D::createTexture(int width, int height, TextureFormat format,
                                    bool optimizeForRenderToTexture) {
    current("Context3D::createTexture");
    if (width < 1 || height < 1 || width > maxTextureSize_ || height > maxTextureSize_) {
        throw GpuError("Context3D::createTexture: invalid size " + sizeText(width, height) +
                       " (at most " + std::to_string(maxTextureSize_) + " a side)");
    }
    return TexturePtr(new Texture(core_, width, height, format, optimizeForRenderToTexture));
}

VertexBufferPtr Context3D::createVertexBuffer(int numVertices, int data32PerVertex) {
    current("Context3D::createVertexBuffer");
    // 65536 vertices is what 16-bit indices, the kind drawTriangles uses, can reach: 0 to 65535.
    if (numVertices < 1 || numVertices > 65536 || data32PerVertex < 1 || data32PerVertex > 64) {
        throw GpuError("Context3D::createVertexBuffer: invalid size " +
                       std::to_string(numVertices) + " vertices of " +
                       std::to_string(data32PerVertex) + " values");
    }
    return VertexBufferPtr(new VertexBuffer(core_, numVertices, data32PerVertex));
}

IndexBufferPtr Context3D::createIndexBuffer(int numIndices) {
    current("Context3D::createIndexBuffer");
    if (numIndices < 1 || numIndices > (1 << 20)) {
        throw GpuError("Context3D::createIndexBuffer: invalid size " + std::to_string(numIndices));
    }
    return IndexBufferPtr(new IndexBuffer(core_, numIndices));
}

ProgramPtr Context3D::createProgram() {
    current("Context3D::createProgram");
    return ProgramPtr(new Program(core_));
}

// --- render targets ------------------------------------------------------------

int Context3D::targetWidth() const {
    return target_ ? target_->width() : backWidth_;
}

int Context3D::targetHeight() const {
    return target_ ? target_->height() : backHeight_;
}

// Restores what drawing relies on after another framebuffer was bound. Viewport and scissor go
// with it, because their GL rectangles depend on the target's height and orientation.
void Context3D::bindTargetFramebuffer() {
    auto* gl = core_->gl;
    gl->glBindFramebuffer(GL_FRAMEBUFFER, target_ ? target_->framebuffer_ : drawnBackBuffer());
    applyViewportAndScissor();
}

void Context3D::applyViewportAndScissor() {
    auto* gl = core_->gl;
    const int w = targetWidth(), h = targetHeight();
    // Rectangles are given top-down; the back buffer is bottom-up in GL,
    // while textures are rendered flipped and so are top-down already.
    auto glRect = [&](const raster::Rect& r) {
        const int x = int(std::floor(r.x)), y = int(std::floor(r.y));
        // GL rejects negative sizes, so they become 0.
        const int rw = std::max(0, int(std::floor(r.width)));
        const int rh = std::max(0, int(std::floor(r.height)));
        // A rectangle at y 10, 100 high, on a back buffer 600 high starts at 600 - 10 - 100 = 490
        // in GL; on a texture it stays at 10.
        return std::array<int, 4>{x, target_ ? y : h - y - rh, rw, rh};
    };
    if (viewport_) {
        const auto v = glRect(*viewport_);
        gl->glViewport(v[0], v[1], v[2], v[3]);
    } else {
        gl->glViewport(0, 0, w, h);
    }
    if (scissor_) {
        const auto s = glRect(*scissor_);
        gl->glEnable(GL_SCISSOR_TEST);
        gl->glScissor(s[0], s[1], s[2], s[3]);
    } else {
        gl->glDisable(GL_SCISSOR_TEST);
    }
}

void Context3D::setRenderToTexture(const TexturePtr& texture, bool enableDepthAndStencil,
                                   int /*antiAlias*/, int surfaceSelector) {
    current("Context3D::setRenderToTexture");
    if (!texture || texture->disposed()) {
        throw GpuError("Context3D::setRenderToTexture: the texture is missing or disposed");
    }
    if (texture->core_ != core_) {
        throw GpuError("Context3D::setRenderToTexture: the texture belongs to another context");
    }
    if (!texture->isRenderTarget()) {
        throw GpuError(
            "Context3D::setRenderToTexture: the texture was not created for rendering to");
    }
    if (surfaceSelector != 0) {
        throw GpuError("Context3D::setRenderToTexture: only surface 0 exists");
    }
    auto* gl = core_->gl;
    Texture& t = *texture;
    // The framebuffer is made on the texture's first use as a target and stays with the texture
    // for later ones.
    const bool fresh = t.framebuffer_ == 0;
    if (fresh) {
        gl->glGenFramebuffers(1, &t.framebuffer_);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer_);
        gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.name_, 0);
    } else {
        gl->glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer_);
    }
    // Added on first demand and then left attached, also for later calls that do not ask for it.
    if (enableDepthAndStencil && t.depthStencil_ == 0) {
        gl->glGenRenderbuffers(1, &t.depthStencil_);
        gl->glBindRenderbuffer(GL_RENDERBUFFER, t.depthStencil_);
        gl->glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, t.width(), t.height());
        gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      t.depthStencil_);
    }
    if (fresh || enableDepthAndStencil) {
        const GLenum status = gl->glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            // target_ has not changed yet, so this goes back to the previous target.
            bindTargetFramebuffer();
            throw GpuError("Context3D::setRenderToTexture: the framebuffer of a " +
                           sizeText(t.width(), t.height()) + " texture is incomplete (status " +
                           std::to_string(status) + ")");
        }
    }
    target_ = texture;
    // The viewport was meant for the old target and falls back to the full size; the scissor
    // rectangle is kept and applied to the new target.
    viewport_.reset();
    applyViewportAndScissor();
    core_->checkError("Context3D::setRenderToTexture");
}

void Context3D::setRenderToBackBuffer() {
    current("Context3D::setRenderToBackBuffer");
    target_.reset();
    viewport_.reset();
    // The window may have changed size since the back buffer was placed.
    if (backWidth_ > 0) {
        try {
            placeBackBuffer("Context3D::setRenderToBackBuffer");
        } catch (const GpuError&) {
            releaseBackBuffer();
            bindTargetFramebuffer();
            throw;
        }
    }
    // Without a configured back buffer this does not throw; checkTarget does at the next clear or
    // draw.
    bindTargetFramebuffer();
}

// --- state -------------------------------------------------------------------

void Context3D::setProgram(const ProgramPtr& program) {
    current("Context3D::setProgram");
    if (program && program->core_ != core_) {
        throw GpuError("Context3D::setProgram: the program belongs to another context");
    }
    program_ = program;
    // A null or unlinked program unbinds. drawTriangles tests linked() and binds again, so a
    // program linked after this call is still picked up.
    core_->gl->glUseProgram(program && program->linked() ? program->name_ : 0);
}

void Context3D::setProgramConstants(ProgramType type, int firstRegister,
                                    std::span<const float> values) {
    if (values.size() % 4 != 0 || firstRegister < 0 ||
        firstRegister + std::int64_t(values.size() / 4) > MAX_CONSTANT_REGISTERS) {
        throw GpuError("Context3D::setProgramConstants: " + std::to_string(values.size()) +
                       " values from register " + std::to_string(firstRegister) +
                       " do not fill whole registers below " +
                       std::to_string(MAX_CONSTANT_REGISTERS));
    }
    // Constants are kept on the CPU and sent by drawTriangles, so no current context is needed.
    // Four floats fill a register: 16 values from register 4 go to floats 16 to 31, registers 4 to
    // 7.
    auto& registers = type == ProgramType::Vertex ? vertexConstants_ : fragmentConstants_;
    std::copy(values.begin(), values.end(), registers.begin() + firstRegister * 4);
    // The new generation tells drawTriangles that the programs' copies are stale.
    ++(type == ProgramType::Vertex ? vertexGeneration_ : fragmentGeneration_);
}

void Context3D::setTextureAt(int sampler, const TexturePtr& texture) {
    current("Context3D::setTextureAt");
    if (sampler < 0 || sampler >= MAX_TEXTURE_SLOTS) {
        throw GpuError("Context3D::setTextureAt: no texture slot " + std::to_string(sampler));
    }
    if (texture && (texture->disposed() || texture->core_ != core_)) {
        throw GpuError("Context3D::setTextureAt: the texture is disposed or of another context");
    }
    auto* gl = core_->gl;
    gl->glActiveTexture(GLenum(GL_TEXTURE0 + sampler));
    gl->glBindTexture(GL_TEXTURE_2D, texture ? texture->glName() : 0);
    // The reference keeps the texture alive while bound and lets drawTriangles notice that it was
    // disposed.
    textures_[std::size_t(sampler)] = texture;
}

void Context3D::setVertexBufferAt(int index, const VertexBufferPtr& buffer, int bufferOffset,
                                  VertexFormat format) {
    current("Context3D::setVertexBufferAt");
    if (index < 0 || index >= MAX_VERTEX_ATTRIBUTES) {
        throw GpuError("Context3D::setVertexBufferAt: no attribute " + std::to_string(index));
    }
    auto* gl = core_->gl;
    if (!buffer) {
        gl->glDisableVertexAttribArray(GLuint(index));
        return;
    }
    if (buffer->disposed() || buffer->core() != core_) {
        throw GpuError(
            "Context3D::setVertexBufferAt: the buffer is disposed or of another context");
    }
    const int size = format == VertexFormat::Float1   ? 1
                     : format == VertexFormat::Float2 ? 2
                     : format == VertexFormat::Float3 ? 3
                                                      : 4;
    // Sizes count 32-bit values: Bytes4 has four components but takes one value. In vertices of 4
    // values, offset 3 has room for Bytes4 or Float1, not for Float2.
    const int width32 = format == VertexFormat::Bytes4 ? 1 : size;
    if (bufferOffset < 0 || bufferOffset + width32 > buffer->data32PerVertex()) {
        throw GpuError("Context3D::setVertexBufferAt: offset " + std::to_string(bufferOffset) +
                       " does not fit vertices of " + std::to_string(buffer->data32PerVertex()) +
                       " values");
    }
    const GLsizei stride = buffer->data32PerVertex() * 4;
    const auto* offset = reinterpret_cast<const void*>(std::uintptr_t(bufferOffset) * 4);
    // glVertexAttribPointer records the buffer bound at this moment, so the binding must come
    // first.
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffer->glName());
    if (format == VertexFormat::Bytes4) {
        // Normalised: a byte of 255 reaches the shader as 1.0.
        gl->glVertexAttribPointer(GLuint(index), 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset);
    } else {
        gl->glVertexAttribPointer(GLuint(index), size, GL_FLOAT, GL_FALSE, stride, offset);
    }
    gl->glEnableVertexAttribArray(GLuint(index));
    core_->checkError("Context3D::setVertexBufferAt");
}

void Context3D::setBlendFactors(BlendFactor source, BlendFactor destination) {
    current("Context3D::setBlendFactors");
    auto* gl = core_->gl;
    // Source times one plus destination times zero simply overwrites, which is what drawing
    // without blending does.
    if (source == BlendFactor::One && destination == BlendFactor::Zero) {
        gl->glDisable(GL_BLEND);
    } else {
        gl->glEnable(GL_BLEND);
        gl->glBlendFunc(blendFactor(source), blendFactor(destination));
    }
}

void Context3D::setScissorRectangle(const std::optional<raster::Rect>& area) {
    current("Context3D::setScissorRectangle");
    scissor_ = area;
    applyViewportAndScissor();
}

void Context3D::setViewport(const std::optional<raster::Rect>& area) {
    current("Context3D::setViewport");
    viewport_ = area;
    applyViewportAndScissor();
}

void Context3D::drawTriangles(const IndexBufferPtr& indices, int firstIndex, int numTriangles) {
    current("Context3D::drawTriangles");
    if (!program_ || !program_->linked()) {
        throw GpuError("Context3D::drawTriangles: no program is set");
    }
    if (!indices || indices->disposed()) {
        throw GpuError("Context3D::drawTriangles: the index buffer is missing or disposed");
    }
    checkTarget("Context3D::drawTriangles");
    // A negative numTriangles means everything from firstIndex on: 36 indices from index 6 leave
    // 30, ten triangles.
    const int count = numTriangles < 0 ? indices->numIndices() - firstIndex : numTriangles * 3;
    if (firstIndex < 0 || count < 0 || firstIndex + count > indices->numIndices()) {
        throw GpuError("Context3D::drawTriangles: " + std::to_string(count) + " indices from " +
                       std::to_string(firstIndex) + " exceed the buffer of " +
                       std::to_string(indices->numIndices()));
    }
    for (const auto& texture : textures_) {
        if (texture && texture->disposed()) {
            throw GpuError("Context3D::drawTriangles: a bound texture is disposed");
        }
    }
    auto* gl = core_->gl;
    Program& p = *program_;
    gl->glUseProgram(p.name_);
    // Uniforms belong to the program, constants to the context. Each program remembers the
    // generation it last received, so values are sent again only when they changed, and two
    // programs used in turn both stay up to date. A negative location means that the shader has no
    // such array.
    if (p.vertexConstants_ >= 0 && p.vertexGeneration_ != vertexGeneration_) {
        gl->glUniform4fv(p.vertexConstants_,
                         std::min(p.vertexConstantCount_, MAX_CONSTANT_REGISTERS),
                         vertexConstants_.data());
        p.vertexGeneration_ = vertexGeneration_;
    }
    if (p.fragmentConstants_ >= 0 && p.fragmentGeneration_ != fragmentGeneration_) {
        gl->glUniform4fv(p.fragmentConstants_,
                         std::min(p.fragmentConstantCount_, MAX_CONSTANT_REGISTERS),
                         fragmentConstants_.data());
        p.fragmentGeneration_ = fragmentGeneration_;
    }
    // Textures are drawn upside down in GL's terms so that they end up top-down, matching the
    // rectangles of applyViewportAndScissor.
    const float flip = target_ ? -1.0f : 1.0f;
    if (p.flipY_ >= 0 && p.lastFlipY_ != flip) {
        gl->glUniform1f(p.flipY_, flip);
        p.lastFlipY_ = flip;
    }
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices->glName());
    // Offsets are in bytes, two for each index: firstIndex 6 starts at byte 12.
    gl->glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(std::uintptr_t(firstIndex) * 2));
    core_->checkError("Context3D::drawTriangles");
}

}  // namespace gpu
