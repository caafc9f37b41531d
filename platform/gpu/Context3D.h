#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "gpu/FeatureLevel.h"
#include "gpu/GlCore.h"
#include "gpu/GpuError.h"
#include "gpu/IndexBuffer.h"
#include "gpu/Program.h"
#include "gpu/Texture.h"
#include "gpu/VertexBuffer.h"
#include "raster/BitmapData.h"
#include "raster/Geometry.h"

class QOffscreenSurface;
class QOpenGLContext;
class QWindow;

namespace gpu {

// The GPU 3D context of the app: OpenGL ES 3 through Qt, one per window (or
// one headless, for tests, tools and the benchmarks).
//
// Creating. Context3D::create(level) makes a headless context on an offscreen
// surface; create(level, window) makes one that presents into that window.
// Either throws GpuError when no context of that level can be made (or when
// there is no display to make it on), so a probe tries the levels of
// ALL_FEATURE_LEVELS in order. A QGuiApplication is created on first use when
// the program has none.
//
// Orientation. Everything is top-down, as bitmaps are: texture coordinate
// (0, 0) is the top-left texel of any texture; clip-space y = +1 is the top
// row of whatever is rendered to (back buffer or texture); scissor and
// viewport rectangles are in pixels of the current target with y downward;
// drawToBitmapData reads the back buffer with its top row first. So an image
// drawn with a quad whose top edge samples v = 0 stays upright through any
// number of render-to-texture passes and reads back upright. (GL framebuffers
// are bottom-up; the context flips y in every vertex program when it renders
// into a texture, which is why programs must not rely on gl_FragCoord.y.)
//
// Back buffer. Of the size given to configureBackBuffer (with multisampling
// when antiAlias > 0, a depth-and-stencil buffer when asked). Where the
// window's own buffer has that size and no more is asked, the back buffer is
// the window's buffer, and present() only shows it; otherwise it is an
// offscreen framebuffer that present() copies into the window, scaled to the
// window's pixel size. Which of the two is chosen again whenever rendering
// returns to the back buffer, so a window that changed size is followed.
// Headless, present() only flushes. Either way the back buffer reads back
// what was drawn until the next present(). Nothing can be drawn into the
// back buffer before it is configured.
//
// Programs. GLSL ES 3.00 texts ("#version 300 es" first) with these names:
//   vertex attributes   in vec2 va0; in vec4 va1; ...  (va0..va7 bound to
//                       the indices of setVertexBufferAt)
//   vertex constants    uniform vec4 vc[N];  (registers of VERTEX constants)
//   fragment constants  uniform vec4 fc[N];  (registers of FRAGMENT constants)
//   samplers            uniform sampler2D fs0; ... fs7 (slots of setTextureAt)
// Constant registers belong to the context, as the texture slots and vertex
// attributes do: values set once stay set across program changes, and a draw
// hands the current program as many registers as its vc / fc arrays hold.
//
// State. The render target, program, textures, attributes, blending, scissor
// and viewport stay as last set until changed. Blending starts as None
// (source replaces destination); every render-target change resets the
// viewport to the whole target.
//
// Errors. Failed compiles and links (with the driver's log), incomplete
// framebuffers, bad arguments, use of disposed resources and GL errors after a
// call raise GpuError; nothing is ignored.
//
// Lifetime. Destroy a context before the program returns from main: Qt's
// per-thread state is gone by the time static destructors run.
//
// Resources (Texture, VertexBuffer, IndexBuffer, Program) are move-only,
// shared through std::shared_ptr, and released by their idempotent dispose()
// or destructor. Disposing the context releases the context itself; resources
// still held elsewhere then become inert and release nothing.
class Context3D {
  public:
    enum class ProgramType { Vertex, Fragment };
    enum class VertexFormat { Float1, Float2, Float3, Float4, Bytes4 };
    enum class BlendFactor {
        Zero,
        One,
        SourceColor,
        OneMinusSourceColor,
        SourceAlpha,
        OneMinusSourceAlpha,
        DestinationColor,
        OneMinusDestinationColor,
        DestinationAlpha,
        OneMinusDestinationAlpha,
    };
    enum ClearMask : unsigned { COLOR = 1, DEPTH = 2, STENCIL = 4, ALL = 7 };

    static constexpr int MAX_CONSTANT_REGISTERS = 128;
    static constexpr int MAX_TEXTURE_SLOTS = 8;
    static constexpr int MAX_VERTEX_ATTRIBUTES = 8;

    // Throws GpuError "Context3D::create: ..." when the context cannot be made.
    static std::unique_ptr<Context3D> create(FeatureLevel level, QWindow* window = nullptr);
    // A headless context at the richest level of ALL_FEATURE_LEVELS that
    // works; throws GpuError with the last level's cause when none does.
    static std::unique_ptr<Context3D> createRichest();

    Context3D(const Context3D&) = delete;
    Context3D& operator=(const Context3D&) = delete;
    ~Context3D();

    FeatureLevel featureLevel() const { return level_; }
    // The driver's renderer and version strings, for logs.
    std::string driverInfo() const { return driverInfo_; }
    int maxTextureSize() const { return maxTextureSize_; }

    // --- back buffer -----------------------------------------------------
    void configureBackBuffer(int width, int height, int antiAlias, bool enableDepthAndStencil);
    int backBufferWidth() const { return backWidth_; }
    int backBufferHeight() const { return backHeight_; }
    // Clears the current render target (within the scissor, if set).
    void clear(float red = 0, float green = 0, float blue = 0, float alpha = 1, float depth = 1,
               unsigned stencil = 0, unsigned mask = ALL);
    // Copies the back buffer into the window and shows it (headless: flush).
    void present();
    // Puts the back buffer's picture into the window's own buffer without
    // showing it, for a window not shown yet, so that the window's first
    // picture follows its mapping at once: an offscreen back buffer is
    // copied (the first copy costs far more than the others), one drawn in
    // the window's buffer is only flushed. Headless: nothing.
    void copyToWindow();
    // Reads the back buffer synchronously into `bitmap`, top row first, into
    // the area both share from their top-left corners; the rest of the
    // bitmap is left as it was.
    void drawToBitmapData(raster::BitmapData& bitmap);

    // --- resources ---------------------------------------------------------
    TexturePtr createTexture(int width, int height, TextureFormat format,
                             bool optimizeForRenderToTexture);
    VertexBufferPtr createVertexBuffer(int numVertices, int data32PerVertex);
    IndexBufferPtr createIndexBuffer(int numIndices);
    ProgramPtr createProgram();

    // --- render targets ------------------------------------------------------
    // Renders into `texture` (made with optimizeForRenderToTexture) from now
    // on. A depth-and-stencil buffer is attached when asked; antiAlias is
    // accepted for symmetry with the back buffer, textures are not
    // multisampled. Only surface 0 exists.
    void setRenderToTexture(const TexturePtr& texture, bool enableDepthAndStencil = false,
                            int antiAlias = 0, int surfaceSelector = 0);
    void setRenderToBackBuffer();
    bool renderingToTexture() const { return target_ != nullptr; }

    // --- state -------------------------------------------------------------
    void setProgram(const ProgramPtr& program);
    // Sets registers firstRegister.. from `values`, four numbers a register.
    void setProgramConstants(ProgramType type, int firstRegister, std::span<const float> values);
    // Binds `texture` to slot `sampler` (the program's fs<sampler>); null unbinds.
    void setTextureAt(int sampler, const TexturePtr& texture);
    // Feeds attribute `index` (the program's va<index>) from `buffer`, starting
    // `bufferOffset` 32-bit values into each vertex; null disables it.
    void setVertexBufferAt(int index, const VertexBufferPtr& buffer, int bufferOffset = 0,
                           VertexFormat format = VertexFormat::Float2);
    // (One, Zero) is no blending; (One, OneMinusSourceAlpha) is source-over
    // for premultiplied colours.
    void setBlendFactors(BlendFactor source, BlendFactor destination);
    // Pixels of the current target, y downward; nullopt switches it off.
    void setScissorRectangle(const std::optional<raster::Rect>& area);
    // Pixels of the current target, y downward; nullopt is the whole target.
    void setViewport(const std::optional<raster::Rect>& area);

    // Draws `numTriangles` triangles (-1: all the rest) from `indices`,
    // starting at index `firstIndex`.
    void drawTriangles(const IndexBufferPtr& indices, int firstIndex = 0, int numTriangles = -1);

    // Releases the GL context; safe to repeat. Every call afterwards except
    // dispose() raises GpuError.
    void dispose();
    bool disposed() const { return !core_->alive(); }

  private:
    Context3D(FeatureLevel level, QWindow* window);
    void current(const char* where);
    void checkTarget(const char* where) const;
    void bindTargetFramebuffer();
    void applyViewportAndScissor();
    unsigned readableBackBuffer();
    // The framebuffer the back buffer is drawn into.
    unsigned drawnBackBuffer() const;
    // The window's size in pixels, width and height.
    std::pair<int, int> windowPixels() const;
    bool windowHoldsBackBuffer() const;
    // Draws the back buffer in the window's buffer or an offscreen one, as
    // windowHoldsBackBuffer says now; `where` names the caller in errors.
    void placeBackBuffer(const char* where);
    void makeOffscreenBackBuffer(const char* where);
    void releaseOffscreenBackBuffer();
    // The back buffer, scaled to the window's pixel size, into the window's buffer.
    void blitToWindow();
    void releaseBackBuffer();
    int targetWidth() const;
    int targetHeight() const;

    FeatureLevel level_;
    QWindow* window_ = nullptr;
    std::unique_ptr<QOpenGLContext> context_;
    std::unique_ptr<QOffscreenSurface> offscreen_;
    GlCorePtr core_;
    std::string driverInfo_;
    int maxTextureSize_ = 0;
    int maxSamples_ = 0;

    // Back buffer: a framebuffer drawn into; with multisampling, a second
    // single-sample one that it is resolved into for reading and presenting.
    int backWidth_ = 0;
    int backHeight_ = 0;
    int backSamples_ = 0;
    unsigned backFramebuffer_ = 0;
    unsigned backColor_ = 0;
    unsigned backDepthStencil_ = 0;
    unsigned resolveFramebuffer_ = 0;
    unsigned resolveColor_ = 0;
    bool backDepthStencilWanted_ = false;
    bool backInWindow_ = false;  // drawn into the window's own buffer
    bool windowHasAlpha_ = false;

    TexturePtr target_;  // null: the back buffer
    ProgramPtr program_;
    std::array<TexturePtr, MAX_TEXTURE_SLOTS> textures_;
    std::array<float, MAX_CONSTANT_REGISTERS * 4> vertexConstants_{};
    std::array<float, MAX_CONSTANT_REGISTERS * 4> fragmentConstants_{};
    std::uint64_t vertexGeneration_ = 1;
    std::uint64_t fragmentGeneration_ = 1;
    std::optional<raster::Rect> scissor_;
    std::optional<raster::Rect> viewport_;
};

}  // namespace gpu
