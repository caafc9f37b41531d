#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "App.h"
#include "Strings.h"
#include "device/NetworkInfo.h"
#include "device/PicturesAlbums.h"
#include "display/DisplayEvents.h"
#include "runtime/Console.h"
#include "scenes/SaveShareAir.h"
#include "support/FakeSocialSharing.h"
#include "support/SceneFixture.h"
#include "support/ScratchPath.h"
#include "utils/MsgPopup.h"

namespace share_test {

using device::SocialSharing;

// The network as the test sets it.
struct Network {
    bool supported = true;
    bool online = true;
};

class FakeNetwork : public device::NetworkInfo {
  public:
    explicit FakeNetwork(const Network* state) : state_(state) {}
    bool isSupported() const override { return state_->supported; }
    bool reachable() const override { return state_->supported && state_->online; }

  private:
    const Network* state_;
};

// The scene on a 320 by 480 stage on the manual clock with the frame loop
// running, a fake social service, a fake network, real albums writing into a
// temporary Pictures folder, and an exported picture of 40 by 30.
class ShareFixture : public testing_support::SceneFixture {
  protected:
    static constexpr int BUTTON_W = 80, BUTTON_H = 60;

    void SetUp() override {
        SceneFixture::SetUp();
        for (const char* name : {"dir", "twitter", "facebook", "mail"}) {
            App::assets()->addTexture(name, display::Texture::fromBitmapData(raster::BitmapData(
                                                BUTTON_W, BUTTON_H, true, 0xFF3060A0)));
        }
        Strings::init();
        SaveShareAir::msgInetShown = false;
        pictures_ = testing_support::scratchPath("quorvel-pictures");
        std::filesystem::remove_all(pictures_);
        App::exportBD = std::make_shared<raster::BitmapData>(40, 30, false, 0xFF204080);
        previousSink_ = runtime::Console::setSink(
            [this](const std::string& line) { console_.push_back(line); });
        display_->start();
    }
    void TearDown() override {
        if (scene_) scene_->removeFromParent(true);
        scene_.reset();
        App::exportBD.reset();
        runtime::Console::setSink(previousSink_);
        std::error_code ec;
        std::filesystem::remove_all(pictures_, ec);
        SaveShareAir::msgInetShown = false;
        SceneFixture::TearDown();
    }

    // Makes the scene, puts it on the stage and counts its completions.
    SaveShareAir& open() {
        if (scene_) scene_->removeFromParent(true);
        scene_ = std::make_shared<SaveShareAir>();
        scene_->addEventListener(SaveShareAir::SAVE_SHARE_COMPLETE, this,
                                 [this](runtime::Event&) { ++completions_; });
        stage().addChild(scene_);
        return *scene_;
    }
    // Opens the scene and lets the buttons grow and any opening notice go.
    SaveShareAir& openIdle() {
        open();
        clock_->advance(3500);
        return *scene_;
    }

    // Presses at the centre of a button as it stands on the stage.
    void press(const std::shared_ptr<display::Button>& button) {
        tap(scene_->mMenu->x() + button->x() + BUTTON_W / 2.0,
            scene_->mMenu->y() + button->y() + BUTTON_H / 2.0);
    }
    void pressBack() { tap(5 + 22, 5 + 22); }

    // The texts of the bubbles on the stage, bottom first.
    std::vector<std::string> bubbles() const {
        std::vector<std::string> texts;
        auto& s = const_cast<ShareFixture*>(this)->stage();
        for (int i = 0; i < s.numChildren(); ++i) {
            if (auto* b = dynamic_cast<MsgPopup*>(s.getChildAt(i).get())) {
                texts.push_back(b->textField()->text());
            }
        }
        return texts;
    }
    bool bubbleShown(const std::string& text) const {
        for (const auto& b : bubbles()) {
            if (b == text) return true;
        }
        return false;
    }

    std::vector<bool> enabled() const {
        return {scene_->mToGallery->enabled(), scene_->mTwi->enabled(), scene_->mFb->enabled(),
                scene_->mEm->enabled()};
    }
    bool allEnabled() const { return enabled() == std::vector<bool>{true, true, true, true}; }
    bool noneEnabled() const { return enabled() == std::vector<bool>{false, false, false, false}; }

    static std::string msg(const std::string& key) { return Strings::en.at(key); }
    static std::string link() { return Constants::bitly2iTunes; }
    testing_support::FakeSocialSharing& social() { return *sharing_.fake; }

    Network network_;
    device::NetworkInfo::Factory::Scope networkScope_{
        [this] { return std::make_unique<FakeNetwork>(&network_); }};
    std::filesystem::path pictures_;
    device::Albums::Factory::Scope albumsScope_{
        [this] { return std::make_unique<device::PicturesAlbums>(pictures_ / "Quorvel"); }};
    testing_support::FakeSocialSharingScope sharing_;
    std::shared_ptr<SaveShareAir> scene_;
    int completions_ = 0;
    std::vector<std::string> console_;
    runtime::Console::Sink previousSink_;
};

}  // namespace share_test
