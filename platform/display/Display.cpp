/*
 * Runs the frame loop of a 2D stage and draws it through the GPU context. Changes, input and new
 * tweens reach requestFrame(), which schedules onFrame() on the clock; that advances time, records
 * what the stage would draw, compares it with the last recording and only then draws and presents.
 * frameId_ is non-zero while a frame is pending and inFrame_ is set while one runs, which together
 * keep a second frame from being scheduled. Without a context there is no painter: time still
 * advances, but nothing is drawn.
 */
#include "display/Display.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "display/DisplayEvents.h"
#include "display/Painter.h"
#include "gpu/Context3D.h"

namespace display {

namespace {

// The newest display; its destructor puts back the one that was current when it was made.
Display* currentDisplay = nullptr;

// Every display alive, for changed(). Never freed: objects released while
// the program's statics go may still call changed().
std::vector<Display*>& liveDisplays() {
    static auto* displays = new std::vector<Display*>();
    return *displays;
}

Display::PresentGate& presentGate() {
    static auto* gate = new Display::PresentGate();
    return *gate;
}

// Depth first, stopping at the first listener. When nobody listens the whole tree is walked, so
// wantsFrames() asks this last.
bool listensBelow(const DisplayObject& object, const char* type) {
    if (object.hasEventListener(type)) return true;
    if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&object)) {
        for (const auto& child : container->children()) {
            if (listensBelow(*child, type)) return true;
        }
    }
    return false;
}

// Narrowed to float, so a difference too small for a float does not count as a new picture. The
// bits are copied, not converted: 1.0 is stored as 0x3F800000.
void pushDouble(std::vector<std::uint32_t>& out, double value) {
    const float f = static_cast<float>(value);
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    out.push_back(bits);
}

}  // namespace

Display::Display(gpu::Context3D* context, int stageWidth, int stageHeight)
    : context_(context),
      stage_(std::make_shared<Stage>(stageWidth, stageHeight)),
      touch_(*stage_),
      previous_(currentDisplay) {
    if (context_) painter_ = std::make_unique<Painter>(*context_);
    currentDisplay = this;
    liveDisplays().push_back(this);
    // A sleeping loop does not look at the juggler, so each addition has to wake it.
    juggler_.setOnAdd([this] { requestFrame(); });
    // The loop is not started yet, so this schedules no frame; with a context it gives the back
    // buffer its first size.
    setViewPort({0, 0, double(stageWidth), double(stageHeight)});
}

Display::~Display() {
    // Leaves the list first, so that a changed() raised while the stage is disposed no longer
    // reaches this display.
    std::erase(liveDisplays(), this);
    stop();
    if (currentDisplay == this) currentDisplay = previous_;
    stage_->dispose();
}

Display* Display::current() {
    return currentDisplay;
}

// A null root only takes the old one off the stage; no event is sent then.
void Display::setRoot(std::shared_ptr<DisplayObject> root) {
    if (root_) stage_->removeChild(root_.get());
    root_ = std::move(root);
    if (!root_) return;
    stage_->addChildAt(root_, 0);
    dispatchEvent(events::ROOT_CREATED);
}

void Display::setViewPort(const raster::Rect& area) {
    viewPort_ = area;
    invalidate();
    if (context_) sizeBackBuffer();
}

void Display::sizeBackBuffer() {
    // The far edges count, not the width and height: a viewport at x 10 and 300 wide needs 310
    // pixels. An empty viewport leaves the buffer as it is.
    const int w = static_cast<int>(viewPort_.right()), h = static_cast<int>(viewPort_.bottom());
    if (w > 0 && h > 0 && (w != context_->backBufferWidth() || h != context_->backBufferHeight())) {
        context_->configureBackBuffer(w, h, 0, false);
    }
}

void Display::lendBackBuffer(int width, int height) {
    if (!context_) throw std::logic_error("display::Display::lendBackBuffer: no GPU context");
    context_->setRenderToBackBuffer();
    context_->configureBackBuffer(width, height, 0, false);
}

void Display::restoreBackBuffer() {
    if (!context_) return;
    context_->setRenderToBackBuffer();
    sizeBackBuffer();
    context_->clear(0, 0, 0, 1);
    // Whatever the stage showed is gone from the back buffer.
    invalidate();
}

double Display::contentScaleFactor() const {
    // A viewport 640 wide on a stage 320 wide gives 2.
    return stage_->stageWidth() > 0 ? viewPort_.width / stage_->stageWidth() : 1;
}

void Display::start() {
    if (started_) return;
    started_ = true;
    mustDraw_ = true;
    lastFrame_ = runtime::Clock::instance().now();
    nextFrame_ = lastFrame_ + FRAME_MS;
    lingerUntil_ = lastFrame_ + LINGER_MS;
    // Scheduled before the drawing below, so a change raised while rendering finds a frame pending
    // and adds no second one.
    scheduleFrame(nextFrame_);
    // The stage as it stands is shown at once rather than a frame later: at
    // launch it is the picture the window is shown with. Time starts with
    // the first frame, as before.
    if (painter_) {
        render();
        ++framesDrawn_;
        present();
    }
}

void Display::stop() {
    started_ = false;
    // Zero when a handler stops the loop from inside a frame; onFrame() then sees started_ cleared
    // and schedules nothing more.
    if (!frameId_) return;
    runtime::Clock::instance().cancel(frameId_);
    frameId_ = 0;
}

void Display::changed() {
    for (Display* display : liveDisplays()) display->requestFrame();
}

void Display::setPresentGate(PresentGate gate) {
    presentGate() = std::move(gate);
}

void Display::requestFrame() {
    if (!started_) return;
    const double now = runtime::Clock::instance().now();
    // Extended before the early return below, so changes that arrive while a frame is pending also
    // keep the loop running longer.
    lingerUntil_ = std::max(lingerUntil_, now + LINGER_MS);
    // Inside a frame nothing needs waking: the frame draws what changed.
    if (frameId_ || inFrame_) return;
    // The first slot of the grid not before now. Slots slept through count
    // as frames that were never needed: the woken frame advances by one.
    double due = nextFrame_;
    // With the next slot at 100 ms and the time at 140, 40 / 16.67 rounds up to 3 slots, so the
    // frame is due at 150.
    if (due < now) due += std::ceil((now - due) / FRAME_MS) * FRAME_MS;
    if (due > nextFrame_) {
        // Makes the woken frame advance by one frame's time; otherwise tweens would jump by the
        // whole sleep.
        lastFrame_ = due - FRAME_MS;
        nextFrame_ = due;
    }
    scheduleFrame(due);
}

void Display::invalidate() {
    mustDraw_ = true;
    requestFrame();
}

void Display::scheduleFrame(double dueAt) {
    runtime::Clock& clock = runtime::Clock::instance();
    frameId_ = clock.schedule(std::max(0.0, dueAt - clock.now()), [this] { onFrame(); });
}

bool Display::wantsFrames() const {
    return juggler_.size() > 0 || mustDraw_ || listensBelow(*stage_, events::ENTER_FRAME);
}

void Display::onFrame() {
    // This frame is no longer pending. Clearing the id first lets a handler call stop() and
    // start() and get a frame of its own.
    frameId_ = 0;
    const double now = runtime::Clock::instance().now();
    const double seconds = (now - lastFrame_) / 1000.0;
    lastFrame_ = now;
    // Due times follow a fixed grid, so frames do not drift with late turns.
    nextFrame_ += FRAME_MS;
    // After a long delay the grid restarts from now instead of running the missed slots in a
    // burst. A frame due at 100 but run at 110 still aims for 116.7; one run at 130 moves the next
    // slot to 130.
    if (nextFrame_ < now) nextFrame_ = now;
    ++framesRun_;
    inFrame_ = true;
    try {
        advanceTime(seconds);
        // Checked again because a handler run by advanceTime() may have stopped the loop.
        if (started_ && painter_) {
            describeFrame(frameDescription_);
            if (mustDraw_ || !drewOnce_ || frameDescription_ != lastFrameDescription_) {
                lingerUntil_ = std::max(lingerUntil_, now + LINGER_MS);
                // Swapping keeps the storage of both vectors for reuse, so steady frames need no
                // new allocation.
                std::swap(frameDescription_, lastFrameDescription_);
                drawStage();
                drewOnce_ = true;
                ++framesDrawn_;
                present();
            }
        }
        // Cleared without a painter too; left set, it would make wantsFrames() keep the loop awake
        // for good.
        mustDraw_ = false;
    } catch (...) {
        // A failing handler does not stop the loop.
        inFrame_ = false;
        if (started_ && !frameId_) scheduleFrame(nextFrame_);
        throw;
    }
    inFrame_ = false;
    // A pending id here means a handler restarted the loop; scheduling again would run two chains
    // of frames.
    if (!started_ || frameId_) return;
    if (wantsFrames()) lingerUntil_ = std::max(lingerUntil_, now + LINGER_MS);
    if (nextFrame_ <= lingerUntil_) scheduleFrame(nextFrame_);
}

void Display::advanceTime(double seconds) {
    // Tweens go first, so "enterFrame" listeners see the values already moved on for this frame.
    juggler_.advanceTime(seconds);
    stage_->advanceTime(seconds);
}

// Walks the stage as drawStage() does, with the painter recording into `out`. Projection, matrix
// and blend mode must be set up alike in both, or the comparison would judge a different picture
// from the one drawn.
void Display::describeFrame(std::vector<std::uint32_t>& out) {
    out.clear();
    out.push_back(stage_->color());
    out.push_back(static_cast<std::uint32_t>(stage_->stageWidth()));
    out.push_back(static_cast<std::uint32_t>(stage_->stageHeight()));
    out.push_back(static_cast<std::uint32_t>(context_->backBufferWidth()));
    out.push_back(static_cast<std::uint32_t>(context_->backBufferHeight()));
    for (double v : {viewPort_.x, viewPort_.y, viewPort_.width, viewPort_.height})
        pushDouble(out, v);
    Painter::Description description(*painter_, out);
    painter_->setProjection(stage_->stageWidth(), stage_->stageHeight(), viewPort_);
    painter_->setModelView({});
    painter_->setBlendMode(BlendMode::Normal);
    stage_->render(*painter_, 1);
    painter_->flush();
}

void Display::render() {
    if (!painter_) return;
    // Recorded as the last picture, so the next frame of the loop does not draw the same one
    // again.
    describeFrame(lastFrameDescription_);
    drawStage();
    drewOnce_ = true;
    mustDraw_ = false;
}

void Display::drawStage() {
    context_->setRenderToBackBuffer();
    context_->setViewport(viewPort_);
    const std::uint32_t c = stage_->color();
    // Splits 0xRRGGBB into fractions: 0xFF8000 gives 1, 0.502 and 0. The background is opaque
    // whatever the top byte holds.
    context_->clear(float((c >> 16) & 0xFF) / 255, float((c >> 8) & 0xFF) / 255,
                    float(c & 0xFF) / 255, 1);
    painter_->setProjection(stage_->stageWidth(), stage_->stageHeight(), viewPort_);
    painter_->setModelView({});
    painter_->setBlendMode(BlendMode::Normal);
    stage_->render(*painter_, 1);
    painter_->flush();
    context_->setViewport(std::nullopt);
}

bool Display::present() {
    if (!context_) return false;
    // An empty gate counts as open. When the gate refuses, the picture stays drawn in the back
    // buffer but is not presented.
    if (const PresentGate& gate = presentGate(); gate && !gate()) return false;
    context_->present();
    return true;
}

void Display::redrawNow() {
    if (!painter_ || !drewOnce_) return;
    render();
    present();
}

raster::Point Display::toStage(double x, double y) const {
    // Takes off the viewport's origin, then scales: with the viewport at x 10 and 640 wide on a
    // stage 320 wide, x 330 becomes 320 * 0.5 = 160. An empty viewport scales by 1.
    const double sx = viewPort_.width > 0 ? stage_->stageWidth() / viewPort_.width : 1;
    const double sy = viewPort_.height > 0 ? stage_->stageHeight() / viewPort_.height : 1;
    return {(x - viewPort_.x) * sx, (y - viewPort_.y) * sy};
}

void Display::pointerDown(double x, double y) {
    // Input keeps the loop running for the linger time even when nothing on the stage reacts to
    // it.
    requestFrame();
    const raster::Point p = toStage(x, y);
    touch_.began(0, p.x, p.y);
}

void Display::pointerMove(double x, double y) {
    requestFrame();
    const raster::Point p = toStage(x, y);
    touch_.moved(0, p.x, p.y);
}

void Display::pointerUp(double x, double y) {
    requestFrame();
    const raster::Point p = toStage(x, y);
    touch_.ended(0, p.x, p.y);
}

void Display::drawObject(DisplayObject& object, const raster::Matrix& matrix,
                         std::uint32_t clearArgb) {
    if (!painter_) return;
    context_->setRenderToBackBuffer();
    context_->clear(float((clearArgb >> 16) & 0xFF) / 255, float((clearArgb >> 8) & 0xFF) / 255,
                    float(clearArgb & 0xFF) / 255, float(clearArgb >> 24) / 255);
    // Uses the back buffer's size, not the stage's, so that one unit is one pixel.
    painter_->setProjection(context_->backBufferWidth(), context_->backBufferHeight());
    // `matrix` stands in for the object's own placement, which is not applied here because
    // render() expects it in the painter already.
    painter_->setModelView(matrix);
    painter_->setBlendMode(object.blendMode());
    object.render(*painter_, 1);
    painter_->flush();
    // The stage's picture is gone from the back buffer: the next frame draws
    // it again.
    invalidate();
}

void Display::drawToBitmapData(DisplayObject& object, const raster::Matrix& matrix,
                               raster::BitmapData& target) {
    if (!painter_) return;
    const int oldW = context_->backBufferWidth(), oldH = context_->backBufferHeight();
    const bool grow = target.width() > oldW || target.height() > oldH;
    if (grow) {
        // Each side grows on its own: a buffer of 800 by 600 and a target of 1000 by 100 give 1000
        // by 600.
        context_->configureBackBuffer(std::max(oldW, target.width()),
                                      std::max(oldH, target.height()), 0, false);
    }
    drawObject(object, matrix);
    context_->drawToBitmapData(target);
    // Only after the pixels have been read, since they live in the buffer being resized. A buffer
    // that had no size before keeps the new one.
    if (grow && oldW > 0 && oldH > 0) context_->configureBackBuffer(oldW, oldH, 0, false);
}

}  // namespace display
