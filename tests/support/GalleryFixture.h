#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "display/DisplayEvents.h"
#include "gallery/GalleryItem.h"
#include "gallery/GalleryItemRenderer.h"
#include "scenes/GalleryScene.h"
#include "support/EventLoop.h"
#include "support/LocalHttpServer.h"
#include "support/PhotoFixtures.h"
#include "support/SceneFixture.h"

namespace testing_support {

// The scene fixture's 320 by 480 stage, the select button's texture, and a
// server on 127.0.0.1 holding thumbnails and pictures by name:
// "/thumb/W.png" is a W by 60 thumbnail, "/big/WxH.png" a W by H picture,
// "/slow/WxH.png" the same after SLOW_MS, "/broken.png" bytes that are no
// picture; any other path is missing.
class GalleryFixture : public SceneFixture {
  protected:
    static constexpr int SLOW_MS = 600;

    void SetUp() override {
        SceneFixture::SetUp();
        App::assets()->addTexture("btnquorvel", display::Texture::fromBitmapData(
                                                    raster::BitmapData(60, 30, true, 0xFF00FF00)));
        App::assets()->addTexture(
            GalleryItemRenderer::PLACEHOLDER,
            display::Texture::fromBitmapData(raster::BitmapData(100, 120, true, 0x800000FF)));
        GalleryItemRenderer::CACHED_BOUNDS.clear();
        server_ = std::make_unique<LocalHttpServer>();
        server_->set("/broken.png", LocalHttpServer::Response::of("not a picture"));
    }
    void TearDown() override {
        if (scene_) scene_->dispose();
        scene_.reset();
        stage().removeChildren(0, -1);
        server_.reset();
        GalleryItemRenderer::CACHED_BOUNDS.clear();
        SceneFixture::TearDown();
    }

    std::string thumb(int width) {
        const std::string path = "/thumb/" + std::to_string(width) + ".png";
        server_->set(path, LocalHttpServer::Response::of(encode(quadrants(width, 60), "PNG")));
        return server_->url(path);
    }
    std::string picture(int width, int height, bool slow = false) {
        const std::string path = std::string(slow ? "/slow/" : "/big/") + std::to_string(width) +
                                 "x" + std::to_string(height) + ".png";
        auto response = LocalHttpServer::Response::of(encode(quadrants(width, height), "PNG"));
        server_->set(path, slow ? response.delayed(SLOW_MS) : response);
        return server_->url(path);
    }
    UserPhoto photo(const std::string& big, const std::string& small = {}) {
        return UserPhoto("id", big, small.empty() ? thumb(80) : small, "caption");
    }

    // Builds the picker with the back button's width as its margin and shows it.
    GalleryScene& show(std::vector<UserPhoto> photos) {
        scene_ = std::make_shared<GalleryScene>(std::move(photos), 45);
        stage().addChild(scene_);
        return *scene_;
    }

    // Turns the event loop, firing the manual clock's due callbacks on the way.
    bool pump(const std::function<bool()>& done, int timeoutMs = 5000) {
        return waitFor(done, timeoutMs, [this] { clock_->flush(); });
    }
    void settle(int ms) {
        pump([] { return false; }, ms);
    }
    bool previewShown() {
        return pump([this] {
            return scene_->selectedImage && scene_->selectedImage->visible() &&
                   scene_->mSelectButton->enabled();
        });
    }
    bool messageIs(const std::string& text) {
        return pump([this, text] { return scene_->message && scene_->message->text() == text; });
    }

    // The middle of a thumbnail, on the stage.
    raster::Point thumbnailCentre(int index) {
        const ui::ListItemRenderer* r = scene_->list->itemRendererAt(index);
        return r->localToGlobal({r->itemWidth() / 2, r->itemHeight() / 2});
    }
    void tapThumbnail(int index) {
        const raster::Point p = thumbnailCentre(index);
        tap(p.x, p.y);
    }
    // A finger moved from (x0, y) to (x1, y) in five steps and lifted there.
    void drag(double x0, double x1, double y) {
        display_->touchProcessor().began(0, x0, y);
        for (int i = 1; i <= 5; ++i) display_->touchProcessor().moved(0, x0 + (x1 - x0) * i / 5, y);
        display_->touchProcessor().ended(0, x1, y);
    }
    void tapSelect() {
        const raster::Rect b = scene_->mSelectButton->getBounds(nullptr);
        tap(b.x + b.width / 2, b.y + b.height / 2);
    }

    std::unique_ptr<LocalHttpServer> server_;
    std::shared_ptr<GalleryScene> scene_;
};

}  // namespace testing_support
