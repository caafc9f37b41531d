#pragma once

#include <memory>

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
// The frame loop runs on the runtime clock at 60 frames a second: each frame
// advances the juggler and sends "enterFrame" by the seconds since the last
// frame, then draws the stage into the back buffer and presents it. With a
// manual clock, tests see the same frames at the same times every run.
//
// The most recently made display is current(); textures made while one with
// a context exists go straight to the GPU.
class Display : public runtime::EventDispatcher {
  public:
    static constexpr double FRAME_MS = 1000.0 / 60.0;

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

    void start();
    void stop();
    bool isStarted() const { return frameId_ != 0; }

    // One frame by hand: advance by `seconds`, then draw.
    void advanceTime(double seconds);
    void render();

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
    void scheduleFrame();
    void onFrame();
    raster::Point toStage(double x, double y) const;

    gpu::Context3D* context_;
    std::shared_ptr<Stage> stage_;
    std::unique_ptr<Painter> painter_;
    tween::Juggler juggler_;
    TouchProcessor touch_;
    std::shared_ptr<DisplayObject> root_;
    raster::Rect viewPort_;
    runtime::Clock::Id frameId_ = 0;
    double lastFrame_ = 0;
    double nextFrame_ = 0;
    Display* previous_ = nullptr;
};

}  // namespace display
