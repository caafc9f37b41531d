#pragma once

// The app launched headless with fake camera, roll and dialogs, and a trace
// of what the user sees along a photo road, sampled on the manual clock.

#include <gtest/gtest.h>

#include <unistd.h>
#include <QImage>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ShellHarness.h"
#include "facedetect/FacedetectorWeb.h"
#include "scenes/QuorvelFaceScene.h"
#include "scenes/Scene.h"
#include "support/FakeDevices.h"
#include "support/FakeDialogs.h"
#include "support/PhotoFixtures.h"
#include "support/TestPaths.h"
#include "utils/AnimTimer.h"

namespace shell_test {

// One thing the user sees, and from when (ms on the manual clock).
struct Step {
    std::string what;
    double at;
};

class RoadsHarness {
  public:
    explicit RoadsHarness(const std::string& profile = "phone", bool realGpu = false) {
        h.realGpu = realGpu;
        h.launch(profile);
        h.untilMenu();
        h.clock->advance(4000);  // the buttons have grown in
    }
    ~RoadsHarness() { std::filesystem::remove_all(dir_); }

    App& app() const { return *h.app(); }
    testing_support::FakeDialogs& dialogs() const {
        return *static_cast<testing_support::FakeDialogs*>(app().dialogs());
    }

    bool menuUsable() const {
        for (const auto& b : {app().cameraButton(), app().galleryButton(), app().facebookButton(),
                              app().infoButton()}) {
            if (!b->enabled()) return false;
        }
        return true;
    }

    // What shows now, in words a test can compare.
    std::string seen() const {
        App& a = app();
        if (FacedetectorWeb* d = a.detector()) {
            const bool advanced = d->scaleFactor() == 1.5;
            const bool busy = a.busyIndicator()->parent() == &a;
            return std::string(advanced ? "advanced" : "normal") +
                   " search: " + (busy ? a.busyIndicator()->t->text() : "no text");
        }
        if (a.faceNotFound()) return "facenotfound";
        if (auto editor = std::dynamic_pointer_cast<QuorvelFaceScene>(a.currentScene())) {
            return editor->editing() ? "editing" : "preview";
        }
        if (a.currentScene()) return "scene";
        if (a.busyIndicator()->parent() == &a) return "busy: " + a.busyIndicator()->t->text();
        if (menuUsable()) return "menu";
        return "waiting";
    }

    // Covers (opaque "bgpreloader" images) and scenes on the root right now.
    int covers() const {
        int n = 0;
        const auto cover = App::texture("bgpreloader");
        for (int i = 0; i < app().numChildren(); ++i) {
            auto image = std::dynamic_pointer_cast<display::Image>(app().getChildAt(i));
            if (image && image->texture() == cover) ++n;
        }
        return n;
    }
    int scenes() const {
        int n = 0;
        for (int i = 0; i < app().numChildren(); ++i) {
            if (std::dynamic_pointer_cast<Scene>(app().getChildAt(i))) ++n;
        }
        return n;
    }

    // Runs the clock for `ms` in 10 ms steps and records every change of
    // what shows; stops early once `until` shows.
    std::vector<Step> run(double ms, const std::string& until = "") {
        std::vector<Step> steps;
        const double start = h.clock->now();
        std::string last;
        for (double t = 0; t <= ms; t += 10) {
            const std::string now = seen();
            if (now != last) steps.push_back({now, h.clock->now() - start});
            last = now;
            EXPECT_LE(covers(), 1) << now;
            EXPECT_LE(scenes(), 1) << now;
            if (!until.empty() && now == until) break;
            h.clock->advance(10);
        }
        return steps;
    }

    std::shared_ptr<QuorvelFaceScene> editor() const {
        return std::dynamic_pointer_cast<QuorvelFaceScene>(app().currentScene());
    }
    // Presses one of the preview's answers once its buttons have grown in.
    void answer(const std::shared_ptr<display::Button>& (QuorvelFaceScene::*button)() const) {
        h.clock->advance(3500);
        auto scene = editor();
        ASSERT_NE(scene, nullptr);
        h.tapCentre(*((*scene).*button)());
    }

    static std::vector<std::string> names(const std::vector<Step>& steps) {
        std::vector<std::string> out;
        for (const auto& s : steps) out.push_back(s.what);
        return out;
    }

    // A copy of a fixture scaled by `scale` onto a canvas of `canvas` times
    // its size (1: no canvas), written as PNG into the test's folder.
    std::string scaledFixture(const std::string& name, double scale, double canvas = 1) {
        QImage source(QString::fromStdString(testing_support::fixture(name).string()));
        QImage scaled = source.scaled(int(source.width() * scale), int(source.height() * scale),
                                      Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QImage out(int(scaled.width() * canvas), int(scaled.height() * canvas),
                   QImage::Format_RGB32);
        out.fill(0xFF808080);
        for (int y = 0; y < scaled.height(); ++y) {
            for (int x = 0; x < scaled.width(); ++x) out.setPixel(x, y, scaled.pixel(x, y));
        }
        return file(name + "-" + std::to_string(scale) + ".png",
                    testing_support::encode(out, "PNG"));
    }
    std::string file(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories(dir_);
        testing_support::writeFile(dir_ / name, bytes);
        return (dir_ / name).string();
    }

    ShellHarness h;
    testing_support::FakeDevices devices;

  private:
    std::filesystem::path dir_ =
        std::filesystem::temp_directory_path() / ("quorvel-roads-" + std::to_string(::getpid()));
};

}  // namespace shell_test
