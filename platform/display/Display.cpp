#include "display/Display.h"

#include <cmath>

#include "display/DisplayEvents.h"
#include "display/Painter.h"
#include "gpu/Context3D.h"

namespace display {

namespace {
Display* currentDisplay = nullptr;
}

Display::Display(gpu::Context3D* context, int stageWidth, int stageHeight)
    : context_(context),
      stage_(std::make_shared<Stage>(stageWidth, stageHeight)),
      touch_(*stage_),
      previous_(currentDisplay) {
    if (context_) painter_ = std::make_unique<Painter>(*context_);
    currentDisplay = this;
    setViewPort({0, 0, double(stageWidth), double(stageHeight)});
}

Display::~Display() {
    stop();
    if (currentDisplay == this) currentDisplay = previous_;
    stage_->dispose();
}

Display* Display::current() {
    return currentDisplay;
}

void Display::setRoot(std::shared_ptr<DisplayObject> root) {
    if (root_) stage_->removeChild(root_.get());
    root_ = std::move(root);
    if (!root_) return;
    stage_->addChildAt(root_, 0);
    dispatchEvent(events::ROOT_CREATED);
}

void Display::setViewPort(const raster::Rect& area) {
    viewPort_ = area;
    if (!context_) return;
    const int w = static_cast<int>(area.right()), h = static_cast<int>(area.bottom());
    if (w > 0 && h > 0 && (w != context_->backBufferWidth() || h != context_->backBufferHeight())) {
        context_->configureBackBuffer(w, h, 0, false);
    }
}

double Display::contentScaleFactor() const {
    return stage_->stageWidth() > 0 ? viewPort_.width / stage_->stageWidth() : 1;
}

void Display::start() {
    if (isStarted()) return;
    lastFrame_ = runtime::Clock::instance().now();
    nextFrame_ = lastFrame_;
    scheduleFrame();
}

void Display::stop() {
    if (!frameId_) return;
    runtime::Clock::instance().cancel(frameId_);
    frameId_ = 0;
}

void Display::scheduleFrame() {
    // Due times follow a fixed grid, so frames do not drift with late turns.
    runtime::Clock& clock = runtime::Clock::instance();
    nextFrame_ += FRAME_MS;
    if (nextFrame_ < clock.now()) nextFrame_ = clock.now();
    frameId_ = clock.schedule(nextFrame_ - clock.now(), [this] { onFrame(); });
}

void Display::onFrame() {
    const double now = runtime::Clock::instance().now();
    const double seconds = (now - lastFrame_) / 1000.0;
    lastFrame_ = now;
    scheduleFrame();
    advanceTime(seconds);
    render();
    if (context_) context_->present();
}

void Display::advanceTime(double seconds) {
    juggler_.advanceTime(seconds);
    stage_->advanceTime(seconds);
}

void Display::render() {
    if (!painter_) return;
    context_->setRenderToBackBuffer();
    context_->setViewport(viewPort_);
    const std::uint32_t c = stage_->color();
    context_->clear(float((c >> 16) & 0xFF) / 255, float((c >> 8) & 0xFF) / 255,
                    float(c & 0xFF) / 255, 1);
    painter_->setProjection(stage_->stageWidth(), stage_->stageHeight(), viewPort_);
    painter_->setModelView({});
    painter_->setBlendMode(BlendMode::Normal);
    stage_->render(*painter_, 1);
    painter_->flush();
    context_->setViewport(std::nullopt);
}

raster::Point Display::toStage(double x, double y) const {
    const double sx = viewPort_.width > 0 ? stage_->stageWidth() / viewPort_.width : 1;
    const double sy = viewPort_.height > 0 ? stage_->stageHeight() / viewPort_.height : 1;
    return {(x - viewPort_.x) * sx, (y - viewPort_.y) * sy};
}

void Display::pointerDown(double x, double y) {
    const raster::Point p = toStage(x, y);
    touch_.began(0, p.x, p.y);
}

void Display::pointerMove(double x, double y) {
    const raster::Point p = toStage(x, y);
    touch_.moved(0, p.x, p.y);
}

void Display::pointerUp(double x, double y) {
    const raster::Point p = toStage(x, y);
    touch_.ended(0, p.x, p.y);
}

void Display::drawObject(DisplayObject& object, const raster::Matrix& matrix,
                         std::uint32_t clearArgb) {
    if (!painter_) return;
    context_->setRenderToBackBuffer();
    context_->clear(float((clearArgb >> 16) & 0xFF) / 255, float((clearArgb >> 8) & 0xFF) / 255,
                    float(clearArgb & 0xFF) / 255, float(clearArgb >> 24) / 255);
    painter_->setProjection(context_->backBufferWidth(), context_->backBufferHeight());
    painter_->setModelView(matrix);
    painter_->setBlendMode(object.blendMode());
    object.render(*painter_, 1);
    painter_->flush();
}

void Display::drawToBitmapData(DisplayObject& object, const raster::Matrix& matrix,
                               raster::BitmapData& target) {
    if (!painter_) return;
    const int oldW = context_->backBufferWidth(), oldH = context_->backBufferHeight();
    const bool grow = target.width() > oldW || target.height() > oldH;
    if (grow) {
        context_->configureBackBuffer(std::max(oldW, target.width()),
                                      std::max(oldH, target.height()), 0, false);
    }
    drawObject(object, matrix);
    context_->drawToBitmapData(target);
    if (grow && oldW > 0 && oldH > 0) context_->configureBackBuffer(oldW, oldH, 0, false);
}

}  // namespace display
