/*
 * Answers context requests asynchronously through the clock, with pending_ holding the id of the
 * waiting callback, or 0.
 */
#include "gpu/GpuLayer.h"

#include "runtime/Clock.h"

namespace gpu {

GpuLayer::GpuLayer(QWindow* window, Maker maker)
    : window_(window), maker_(maker ? std::move(maker) : Maker([](FeatureLevel level, QWindow* w) {
          return Context3D::create(level, w);
      })) {}

// The callback captures this, so it must not outlive the layer.
GpuLayer::~GpuLayer() {
    if (pending_) runtime::Clock::instance().cancel(pending_);
}

void GpuLayer::requestContext3D(FeatureLevel level) {
    if (pending_) runtime::Clock::instance().cancel(pending_);
    pending_ = runtime::callLater([this, level] {
        // Cleared before any event goes out, so a listener may request again without cancelling a
        // finished callback.
        pending_ = 0;
        try {
            // The old context is disposed after the new one exists, so a failing maker leaves it
            // in place.
            auto made = maker_(level, window_);
            disposeContext();
            context_ = std::move(made);
        } catch (const std::exception& e) {
            dispatchEvent(ERROR, std::string(e.what()));
            return;
        }
        // Sent outside the try block, so an exception from a listener is not reported as ERROR.
        dispatchEvent(CONTEXT3D_CREATE);
    });
}

void GpuLayer::disposeContext() {
    if (context_) context_->dispose();
    context_.reset();
}

}  // namespace gpu
