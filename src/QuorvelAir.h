#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "display/Display.h"
#include "display/NativeStage.h"
#include "gpu/FeatureLevel.h"
#include "raster/BitmapData.h"

class App;
namespace display {
class AssetManager;
}

// Start-up: takes the app from launch to the root object's loading screen.
// Derives the device flags and interface scales, probes the GPU feature
// levels richest first (100 ms apart), sets the logical stage, shows the
// start-up picture chosen by platform and screen size, starts analytics,
// queues the asset folders and creates the display framework with App as
// its root.
class QuorvelAir {
  public:
    // Called when no feature level works; by default it throws the error,
    // which stops the app.
    using Fatal = std::function<void(const std::invalid_argument&)>;

    explicit QuorvelAir(display::NativeStage& nativeStage, Fatal fatal = {});
    ~QuorvelAir();
    QuorvelAir(const QuorvelAir&) = delete;
    QuorvelAir& operator=(const QuorvelAir&) = delete;

    // The start-up picture for a screen, by the tables of both platforms; a
    // height the iOS table lacks takes the other platforms' choice.
    static std::string startupPictureName(bool iOS, int fullWidth, int fullHeight);

    void onContextProfileChecked(gpu::FeatureLevel profile, bool success);
    void init(gpu::FeatureLevel profile, bool success);
    void startUp(int stageWidth, int stageHeight, gpu::FeatureLevel profile);
    void updateViewport(double width, double height);

    display::Display* display() const { return display_.get(); }
    const std::shared_ptr<App>& app() const { return app_; }
    const std::shared_ptr<display::AssetManager>& assets() const { return assets_; }
    // The picture shown natively until the root exists, then null.
    const raster::BitmapDataPtr& background() const { return background_; }
    const std::string& startupPicture() const { return startupPicture_; }
    bool started() const { return started_; }
    // The texture folder queued for this screen ("textures/1x" or "textures/2x").
    const std::string& textureFolder() const { return textureFolder_; }

  private:
    void onRootCreated();
    raster::BitmapDataPtr loadStartupPicture(const std::string& name) const;

    display::NativeStage& nativeStage_;
    Fatal fatal_;
    raster::BitmapDataPtr background_;
    std::string startupPicture_;
    std::string textureFolder_;
    std::unique_ptr<display::Display> display_;
    std::shared_ptr<App> app_;
    std::shared_ptr<display::AssetManager> assets_;
    runtime::Clock::Id retry_ = 0;
    bool started_ = false;
};
