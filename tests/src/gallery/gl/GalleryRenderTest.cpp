/*
 * Draws the gallery scene through a real GPU context and checks colours in the pixels read back.
 * The fixture registers flat-coloured textures and serves flat-coloured PNGs from a local server,
 * so a pixel's colour tells which element covers it. The test waits until the pictures have
 * loaded, scrolls the strip, renders one frame and samples points on both sides of the strip's
 * left edge.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <memory>

#include "App.h"
#include "Constants.h"
#include "display/AssetManager.h"
#include "display/Display.h"
#include "gallery/GalleryItemRenderer.h"
#include "runtime/ManualClock.h"
#include "scenes/GalleryScene.h"
#include "support/EventLoop.h"
#include "support/GpuContextRelease.h"
#include "support/ImageCheck.h"
#include "support/LocalHttpServer.h"

namespace {

constexpr int TOLERANCE = 3;
constexpr std::uint32_t BACKGROUND = 0xFF808080, BACK_BUTTON = 0xFFFF0000, THUMBNAIL = 0xFF0000FF;

// PNG is lossless, so the colour asked for is the colour the scene decodes. The string carries its
// length, so zero bytes inside the file survive.
std::string solidPng(int width, int height, std::uint32_t argb) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(argb);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

class GalleryRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        context_ = testing_support::gpuContext();
        // A skip here leaves out the test body, but TearDown still runs, so it has to cope with a
        // scene and display that were never made.
        if (!context_) GTEST_SKIP();
        Constants::INTERFACE_SCALE = 1;
        Constants::init(320, 480);
        display_ = std::make_unique<display::Display>(context_, 320, 480);
        auto assets = std::make_shared<display::AssetManager>(1);
        const struct {
            const char* name;
            int w, h;
            std::uint32_t colour;
        } textures[] = {{"bgpreloader", 16, 16, BACKGROUND},
                        {"btnback", 45, 45, BACK_BUTTON},
                        {"btnquorvel", 60, 30, 0xFF00FF00}};
        for (const auto& t : textures) {
            assets->addTexture(t.name, display::Texture::fromBitmapData(
                                           raster::BitmapData(t.w, t.h, true, t.colour)));
        }
        App::setAssets(assets);
        // The bounds are static and outlive a test; they are cleared here and in TearDown so no
        // sizes carry over from one test to another.
        GalleryItemRenderer::CACHED_BOUNDS.clear();
        server_ = std::make_unique<testing_support::LocalHttpServer>();
        server_->set("/thumb.png",
                     testing_support::LocalHttpServer::Response::of(solidPng(100, 60, THUMBNAIL)));
        server_->set("/big.png", testing_support::LocalHttpServer::Response::of(
                                     solidPng(200, 150, 0xFFFFFF00)));
    }
    void TearDown() override {
        // The scene goes first, while the display, the assets and the server it was built on still
        // exist.
        if (scene_) scene_->dispose();
        scene_.reset();
        display_.reset();
        server_.reset();
        App::setAssets(nullptr);
        GalleryItemRenderer::CACHED_BOUNDS.clear();
        Constants::INTERFACE_SCALE = 2;
    }

    raster::BitmapData frame() {
        display_->render();
        raster::BitmapData pixels(320, 480, false, 0xFF000000);
        context_->drawToBitmapData(pixels);
        return pixels;
    }

    // Declared first, so the manual clock is in place before the other members and outlives them.
    runtime::ManualClock::Scope clock_;
    gpu::Context3D* context_ = nullptr;
    std::unique_ptr<display::Display> display_;
    std::unique_ptr<testing_support::LocalHttpServer> server_;
    std::shared_ptr<GalleryScene> scene_;
};

}  // namespace

// Five 100-point thumbnails in the 275 points right of the back button,
// scrolled 150 points: the second sits where the back button is, but the
// strip is cut at its left edge.
TEST_F(GalleryRenderTest, NoThumbnailCoversTheBackButton) {
    std::vector<UserPhoto> photos;
    for (int i = 0; i < 5; ++i)
        photos.emplace_back("id", server_->url("/big.png"), server_->url("/thumb.png"), "");
    scene_ = std::make_shared<GalleryScene>(std::move(photos), 45);
    display_->stage().addChild(scene_);
    ASSERT_TRUE(testing_support::waitFor(
        [&] {
            for (int i = 0; i < 5; ++i) {
                auto* r = static_cast<GalleryItemRenderer*>(scene_->list->itemRendererAt(i));
                if (!r->image()->isLoaded()) return false;
            }
            return scene_->mSelectButton->enabled();
        },
        5000, [&] { clock_->flush(); }));
    display_->advanceTime(1);  // the fades are over
    // The strip starts at x = 45, so thumbnail i begins at 45 + 100 * i - 150: the second spans
    // -5..95, the third 95..195 and the fifth 295..395.
    scene_->list->setHorizontalScrollPosition(150);

    raster::BitmapData pixels = frame();
    const int y = 420;  // inside the back button (400..445) and the thumbnails (390..450)
    // Near both edges and in the middle of the 45-point button; an uncut second thumbnail would
    // turn all three blue.
    for (int x : {2, 22, 43}) {
        EXPECT_LE(testing_support::channelDistance(pixels.getPixel32(x, y), BACK_BUTTON), TOLERANCE)
            << "x = " << x << std::hex << " got " << pixels.getPixel32(x, y);
    }
    // The first point is just right of the cut, the last just inside the stage's right edge.
    for (int x : {46, 160, 318}) {
        EXPECT_LE(testing_support::channelDistance(pixels.getPixel32(x, y), THUMBNAIL), TOLERANCE)
            << "x = " << x << std::hex << " got " << pixels.getPixel32(x, y);
    }
    // The preview, 200 by 150 at (60, 80).
    EXPECT_LE(testing_support::channelDistance(pixels.getPixel32(160, 150), 0xFFFFFF00), TOLERANCE);
}
