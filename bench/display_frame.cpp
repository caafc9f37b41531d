// One frame of a display tree like the editor's, drawn at the 640 by 960
// back buffer: a background, the 320 by 240 picture, four warped face
// images, three buttons and two strips of 13 and 7 icons.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchContext.h"
#include "BenchMain.h"
#include "display/Button.h"
#include "display/Display.h"
#include "display/Image.h"
#include "display/Painter.h"
#include "display/Sprite.h"
#include "display/TextureAtlas.h"
#include "gpu/Context3D.h"

namespace {

// The two-pixel bands are opaque whatever alpha `argb` has, so a picture asked for at 0x80 alpha
// still holds solid rows.
display::TexturePtr picture(int w, int h, std::uint32_t argb) {
    raster::BitmapData bitmap(w, h, true, argb);
    // Some structure, so the texture is not one colour.
    for (int y = 0; y < h; y += 8) bitmap.fillRect({0, double(y), double(w), 2}, 0xFF202020);
    return display::Texture::fromBitmapData(bitmap);
}

// The tree and its textures are built once, before the timed loop, so an iteration pays for
// advancing, drawing, presenting and the read-back alone.
void BM_DisplayFrame(benchmark::State& state) {
    auto context = makeContext("display_frame");
    if (!context) {
        state.SkipWithError("no GPU context");
        return;
    }
    {
        // Stage 320 x 480 points on a 640 x 960 back buffer.
        display::Display display(context.get(), 320, 480);
        display.setViewPort({0, 0, 640, 960});

        // Icons and buttons share one atlas, as the app's artwork does.
        std::string xml = "<TextureAtlas imagePath=\"atlas.png\">";
        // Eight cells to a row, 128 apart and 120 wide, which leaves 8 texels between neighbours.
        // Icon 20 sits at column 4, row 2, so x is 512 and y is 256.
        for (int i = 0; i < 24; ++i) {
            xml += "<SubTexture name=\"icon" + std::to_string(i) + "\" x=\"" +
                   std::to_string((i % 8) * 128) + "\" y=\"" + std::to_string((i / 8) * 128) +
                   "\" width=\"120\" height=\"120\"/>";
        }
        xml += "</TextureAtlas>";
        display::TextureAtlas atlas(picture(1024, 512, 0xFF3399CC), xml);

        auto root = std::make_shared<display::Sprite>();
        display.setRoot(root);
        // At two back buffer pixels to a point, 640 by 960 texels shown at 320 by 480 points map
        // one to one.
        auto background = std::make_shared<display::Image>(picture(640, 960, 0xFFDDDDDD));
        background->setBlendMode(display::BlendMode::None);
        background->setWidth(320);
        background->setHeight(480);
        root->addChild(background);

        auto view = std::make_shared<display::Sprite>();
        view->setPosition(0, 80);
        view->setTouchable(false);
        root->addChild(view);
        view->addChild(std::make_shared<display::Image>(picture(320, 240, 0xFF886644)));
        // Each pass makes its own texture, so the four faces share none, unlike the icons. Their
        // half-transparent fill has to be blended with what lies beneath.
        for (int i = 0; i < 4; ++i) {
            auto face = std::make_shared<display::Image>(picture(90, 110, 0x80FFAA88));
            face->setPosition(20 + i * 75, 60);
            view->addChild(face);
        }
        // Buttons take icons 20 to 22, which the strips, using 0 to 12 at most, never show.
        for (int i = 0; i < 3; ++i) {
            auto button = std::make_shared<display::Button>(
                atlas.getTexture("icon" + std::to_string(20 + i)));
            button->setScale(0.5);
            button->setPosition(10 + i * 100, 420);
            root->addChild(button);
        }
        // With a step of 42 points, the seventh icon starts at 252 and fits the stage, while the
        // thirteenth starts at 504, past its 320-point width.
        for (const int count : {13, 7}) {
            auto strip = std::make_shared<display::Sprite>();
            strip->setPosition(0, count == 13 ? 330 : 370);
            for (int i = 0; i < count; ++i) {
                auto icon =
                    std::make_shared<display::Image>(atlas.getTexture("icon" + std::to_string(i)));
                icon->setScale(0.33);
                icon->setPosition(i * 42, 0);
                strip->addChild(icon);
            }
            root->addChild(strip);
        }

        raster::BitmapData probe(1, 1, false, 0xFF000000);
        for (auto _ : state) {
            display.advanceTime(1.0 / 60);
            display.render();
            context->present();
            // Waits for the GPU to finish the frame.
            context->drawToBitmapData(probe);
        }
        // Reset after the loop, so the counter reports a single frame's draws however many
        // iterations ran.
        display.painter()->resetDrawCount();
        display.render();
        state.counters["draws"] = display.painter()->drawCount();
    }
    // The inner block has ended by now, so the display, the atlas and the tree are destroyed
    // before their context is disposed.
    context->dispose();
}

}  // namespace

BENCHMARK(BM_DisplayFrame)->Unit(benchmark::kMillisecond);
QUORVEL_BENCHMARK_MAIN()
