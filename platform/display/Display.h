#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "display/Stage.h"
#include "display/TouchProcessor.h"
#include "raster/BitmapData.h"
#include "raster/Geometry.h"
#include "runtime/Clock.h"
#include "runtime/EventDispatcher.h"
#include "tween/Juggler.h"

namespace gpu {
class Context3D;
}

namespace display {

class Painter;

// One instance of the 2D display framework: the stage, the GPU context it
// draws with (shared with the effect pipeline; none in tests of the tree
// alone), the viewport, the juggler of tweens and delayed calls, touch input
// and the frame loop.
//
// The frame loop runs on the runtime clock, on a grid of 60 frames a second:
// each frame advances the juggler and sends "enterFrame" by the seconds since
// the last frame, then draws the stage into the back buffer and presents it,
// but only when the frame would look different from the last one drawn. The
// loop stays awake while the juggler holds tweens or delayed calls, or while
// an object of the stage listens for "enterFrame", and for LINGER_MS after the
// last frame that had anything to do, so that a burst of changes (a drag, a
// timer stepping a picture) meets a running loop instead of waking it again
// and again. Otherwise it sleeps until
// something wakes it: a change of the display tree or of a shown object's
// properties, a texture made or released, input, a new viewport or a window
// that needs its picture again. A woken frame comes at the next slot of the
// grid, never earlier than one frame after the last, and with the elapsed
// time of one frame, so frames fall at the same times as in a loop that never
// slept. With a manual clock, tests see the same frames every run.
//
// Whether a frame looks different is decided on what the painter would send
// to the GPU (every quad's corners, texture coordinates, colours, texture and
// blend mode, and the clips), not on each setter remembering to mark a
// change: the marks only wake the loop.
//
// The most recently made display is current(); textures made while one with
// a context exists go straight to the GPU.
class Display : public runtime::EventDispatcher {
  public:
    static constexpr double FRAME_MS = 1000.0 / 60.0;
    // How long the loop runs on, drawing nothing, after the last frame that
    // had something to do, before it sleeps.
    static constexpr double LINGER_MS = 1000.0;

    // `context` may be null; it must outlive the display.
    Display(gpu::Context3D* context, int stageWidth, int stageHeight);
    ~Display() override;

    static Display* current();

    Stage& stage() { return *stage_; }
    const std::shared_ptr<Stage>& stagePtr() const { return stage_; }
    gpu::Context3D* context() const { return context_; }
    // Null without a context.
    Painter* painter() const { return painter_.get(); }
    tween::Juggler& juggler() { return juggler_; }
    TouchProcessor& touchProcessor() { return touch_; }

    // Puts `root` on the stage as its first child and sends "rootCreated".
    void setRoot(std::shared_ptr<DisplayObject> root);
    DisplayObject* root() const { return root_.get(); }

    // The area of the back buffer the stage is drawn into, in pixels. Setting
    // it sizes the back buffer to hold it (no antialiasing, no depth).
    const raster::Rect& viewPort() const { return viewPort_; }
    void setViewPort(const raster::Rect& area);
    // Back-buffer pixels per stage point (horizontally).
    double contentScaleFactor() const;

    // Sizes the back buffer to `width` by `height` (no antialiasing, no
    // depth) and makes it the render target, for a picture drawn and read
    // back at a size of its own (an effect run); restoreBackBuffer() gives it
    // back. Throws std::logic_error without a context.
    void lendBackBuffer(int width, int height);
    // The back buffer at the display's own size again (the viewport's
    // extent, as setViewPort() sizes it), the render target, cleared to
    // opaque black; the stage is drawn anew at the next frame.
    void restoreBackBuffer();

    void start();
    void stop();
    bool isStarted() const { return started_; }
    // Whether a frame is due: false while the loop sleeps.
    bool isAwake() const { return frameId_ != 0; }

    // One frame by hand: advance by `seconds`, then draw.
    void advanceTime(double seconds);
    // Draws the stage into the back buffer now, whether or not it changed.
    void render();

    // Wakes the frame loop for one frame at the next slot (nothing when it
    // is stopped or already awake). Display objects call it through
    // changed(); the host calls it for input.
    void requestFrame();
    // The back buffer must be drawn again at the next frame, as after a
    // resize or when the window lost its picture.
    void invalidate();
    // Draws the stage and presents it at once, for a window that has just
    // been exposed; nothing before the first frame has been drawn.
    void redrawNow();
    // Frames the loop has drawn and presented, and frames it has run.
    std::uint64_t framesDrawn() const { return framesDrawn_; }
    std::uint64_t framesRun() const { return framesRun_; }

    // Wakes every display for one frame: something one of them may show
    // has changed.
    static void changed();

    // Asked before each present; returning false holds the picture back
    // (a window not shown yet). The desktop host installs one; without it
    // every drawn frame is presented.
    using PresentGate = std::function<bool()>;
    static void setPresentGate(PresentGate gate);

    // Pointer input in viewport pixels, made into touches of id 0.
    void pointerDown(double x, double y);
    void pointerMove(double x, double y);
    void pointerUp(double x, double y);

    // Clears the back buffer to `clearArgb`, draws `object` with its subtree
    // through `matrix` (object space to back-buffer pixels, one unit a
    // pixel), its own blend mode and a parent opacity of 1, and flushes.
    void drawObject(DisplayObject& object, const raster::Matrix& matrix,
                    std::uint32_t clearArgb = 0x00000000);
    // drawObject, then the top-left corner of the back buffer read into
    // `target`. The back buffer is enlarged for the time of the drawing when
    // `target` does not fit into it.
    void drawToBitmapData(DisplayObject& object, const raster::Matrix& matrix,
                          raster::BitmapData& target);

  private:
    // The back buffer sized to hold the viewport, unless it does already.
    void sizeBackBuffer();
    void scheduleFrame(double dueAt);
    void onFrame();
    // Keeps frames coming: tweens, delayed calls or enter-frame listeners.
    bool wantsFrames() const;
    // What the stage would send to the GPU, into `out`.
    void describeFrame(std::vector<std::uint32_t>& out);
    void drawStage();
    bool present();
    raster::Point toStage(double x, double y) const;

    gpu::Context3D* context_;
    std::shared_ptr<Stage> stage_;
    std::unique_ptr<Painter> painter_;
    tween::Juggler juggler_;
    TouchProcessor touch_;
    std::shared_ptr<DisplayObject> root_;
    raster::Rect viewPort_;
    bool started_ = false;
    runtime::Clock::Id frameId_ = 0;
    double lastFrame_ = 0;
    // The due time of the next slot of the grid.
    double nextFrame_ = 0;
    bool inFrame_ = false;
    // The loop runs on until this time even with nothing to do.
    double lingerUntil_ = 0;
    bool mustDraw_ = true;
    bool drewOnce_ = false;
    std::vector<std::uint32_t> lastFrameDescription_;
    std::vector<std::uint32_t> frameDescription_;
    std::uint64_t framesDrawn_ = 0;
    std::uint64_t framesRun_ = 0;
    Display* previous_ = nullptr;
};

}  // namespace display
