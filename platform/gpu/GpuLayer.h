#pragma once

#include <functional>
#include <memory>
#include <string>

#include "gpu/Context3D.h"
#include "gpu/FeatureLevel.h"
#include "runtime/Clock.h"
#include "runtime/EventDispatcher.h"

class QWindow;

namespace gpu {

// A layer of the native stage that a GPU context can be asked for. The
// answer comes on a later turn: "context3DCreate" once the context exists,
// or "error" with the cause as a text. A layer holds at most one context.
class GpuLayer : public runtime::EventDispatcher {
  public:
    static constexpr const char* CONTEXT3D_CREATE = "context3DCreate";
    static constexpr const char* ERROR = "error";

    // How contexts are made; tests install one that fails for some levels.
    using Maker = std::function<std::unique_ptr<Context3D>(FeatureLevel, QWindow*)>;

    // `window` may be null for a headless layer.
    explicit GpuLayer(QWindow* window = nullptr, Maker maker = {});
    ~GpuLayer() override;

    void requestContext3D(FeatureLevel level);
    Context3D* context3D() const { return context_.get(); }
    // Releases the context; safe to repeat.
    void disposeContext();
    QWindow* window() const { return window_; }

  private:
    QWindow* window_;
    Maker maker_;
    std::unique_ptr<Context3D> context_;
    runtime::Clock::Id pending_ = 0;
};

}  // namespace gpu
