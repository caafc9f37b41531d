/*
 * Exercises the GPU layer against a live driver: shaders, textures, render targets, scissoring,
 * read-back, error messages and presenting into a window. A typical test sizes the back buffer,
 * selects it as target, binds a program and the quad's buffers, draws, and then copies the pixels
 * into a bitmap to compare them. Images count from the top left throughout, unlike OpenGL's own
 * bottom-left origin, and several checks exist to catch a flip. Tests that borrow a context undo
 * bindings that could disturb later users, while those that dispose of one create their own.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gpu/Context3D.h"
#include "raster/BitmapData.h"
#include "support/EventLoop.h"
#include "support/GpuTestContext.h"
#include "support/ImageCheck.h"

using gpu::Context3D;
using gpu::GpuError;
using gpu::TextureFormat;
using testing_support::channelDistance;
using testing_support::expectQuadrants;
using testing_support::quadrants;

namespace {

// The names tie the shaders to the slots used from C++: va0 and va1 are vertex buffer slots 0 and
// 1, fs0 is texture slot 0, and fc[2] is fragment constant register 2. Positions are passed
// through, so the vertices are given directly in clip space.
const char* const COPY_VERTEX = R"(#version 300 es
in vec2 va0;
in vec2 va1;
out vec2 uv;
void main() {
    uv = va1;
    gl_Position = vec4(va0, 0.0, 1.0);
})";

const char* const COPY_FRAGMENT = R"(#version 300 es
precision highp float;
uniform sampler2D fs0;
in vec2 uv;
out vec4 color;
void main() { color = texture(fs0, uv); })";

const char* const CONSTANT_FRAGMENT = R"(#version 300 es
precision highp float;
uniform vec4 fc[3];
out vec4 color;
void main() { color = fc[2]; })";

// A full-view quad (top edge samples v = 0) and its index buffer.
struct Quad {
    gpu::VertexBufferPtr vertices;
    gpu::IndexBufferPtr indices;
    explicit Quad(Context3D& ctx) {
        vertices = ctx.createVertexBuffer(4, 4);
        // Four floats per vertex: x, y, u, v. The bottom-left corner (-1, -1) gets v = 1 and the
        // top-left (-1, 1) gets v = 0, which puts a bitmap's first row at the top.
        const std::vector<float> data = {-1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0, -1, 1, 0, 0};
        vertices->uploadFromVector(data, 0, 4);
        indices = ctx.createIndexBuffer(6);
        // Two triangles, both wound clockwise, that share the diagonal between vertices 0 and 2.
        const std::vector<std::uint16_t> order = {2, 1, 0, 3, 2, 0};
        indices->uploadFromVector(order);
    }
    void bind(Context3D& ctx) const {
        // Both slots read the same buffer. The offset is counted in floats, so 2 skips the
        // position and reaches the texture coordinates.
        ctx.setVertexBufferAt(0, vertices, 0, Context3D::VertexFormat::Float2);
        ctx.setVertexBufferAt(1, vertices, 2, Context3D::VertexFormat::Float2);
    }
};

}  // namespace

TEST(Context3D, FeatureLevelsEitherWorkOrSayWhy) {
    // Mesa's llvmpipe offers ES 3.2, so every level should work under Xvfb;
    // a level that does not must fail with a message naming it.
    for (const auto level : gpu::ALL_FEATURE_LEVELS) {
        try {
            auto ctx = Context3D::create(level);
            EXPECT_EQ(ctx->featureLevel(), level);
            EXPECT_FALSE(ctx->driverInfo().empty());
        } catch (const GpuError& error) {
            // A GpuError fails the test in either case; this check adds whether the message names
            // the level that could not be created.
            EXPECT_NE(std::string(error.what()).find(gpu::featureLevelName(level)),
                      std::string::npos)
                << error.what();
            ADD_FAILURE() << error.what();
        }
    }
}

// Copies a four-coloured picture through a chain of render targets. A flip in one pass is undone
// by the next, so an even number of passes alone could hide it; the cases therefore mix 0, 1, 3
// and 4. One format with fewer bits per channel is included as well.
TEST(Context3D, ImageStaysUprightThroughPassesAndReadBack) {
    REQUIRE_GPU_CONTEXT(ctx);
    const int w = 64, h = 32;
    Quad quad(*ctx);
    auto program = ctx->createProgram();
    program->upload(COPY_VERTEX, COPY_FRAGMENT);
    struct Case {
        TextureFormat sourceFormat;
        int passes;
    } cases[] = {{TextureFormat::Bgra, 0},
                 {TextureFormat::Bgra, 1},
                 {TextureFormat::Rgb565, 3},
                 {TextureFormat::Bgra, 4}};
    for (const Case& c : cases) {
        const std::string what = "format " + std::to_string(int(c.sourceFormat)) + ", " +
                                 std::to_string(c.passes) + " passes";
        auto source = ctx->createTexture(w, h, c.sourceFormat, false);
        source->uploadFromBitmapData(quadrants(w, h));
        ctx->configureBackBuffer(w, h, 0, false);
        ctx->setProgram(program);
        quad.bind(*ctx);
        gpu::TexturePtr read = source;
        // Holds on to the case's render targets until its picture has been read back.
        std::vector<gpu::TexturePtr> targets;
        for (int i = 0; i < c.passes; ++i) {
            targets.push_back(ctx->createTexture(w, h, TextureFormat::Bgra, true));
            ctx->setRenderToTexture(targets.back());
            ctx->clear(0, 0, 0, 1);
            ctx->setTextureAt(0, read);
            ctx->drawTriangles(quad.indices);
            // The next pass samples what this one drew, into a fresh target, so a texture is not
            // read while it is being written. With one pass the path is source, target, back
            // buffer, bitmap.
            read = targets.back();
        }
        ctx->setRenderToBackBuffer();
        ctx->clear(0, 0, 0, 1);
        ctx->setTextureAt(0, read);
        ctx->drawTriangles(quad.indices);
        // Frees slot 0, so the context does not keep a binding to a texture that goes away with
        // this case.
        ctx->setTextureAt(0, nullptr);
        raster::BitmapData out(w, h, false, 0xFF123456);
        ctx->drawToBitmapData(out);
        expectQuadrants(out, w, h, what);
    }
}

TEST(Context3D, ConstantsBySubRegisterAndSmallerReadBack) {
    REQUIRE_GPU_CONTEXT(ctx);
    Quad quad(*ctx);
    auto program = ctx->createProgram();
    program->upload(COPY_VERTEX, CONSTANT_FRAGMENT);
    ctx->configureBackBuffer(16, 16, 0, false);
    ctx->setRenderToBackBuffer();
    // Clears before the scissor is set, so the whole buffer is black and the draw changes just the
    // part inside the rectangle.
    ctx->clear(0, 0, 0, 1);
    ctx->setProgram(program);
    quad.bind(*ctx);
    const float colour[] = {0, 0.5f, 1, 1};
    // Four floats fill one register. The shader reads fc[2], so a constant written to another
    // register would give a different colour; 0.5 comes out as about 0x80 in green.
    ctx->setProgramConstants(Context3D::ProgramType::Fragment, 2, colour);
    // Only the top-left quarter, given top-down.
    ctx->setScissorRectangle(raster::Rect{0, 0, 8, 8});
    ctx->drawTriangles(quad.indices);
    ctx->setScissorRectangle(std::nullopt);
    // A bitmap larger than the back buffer gets the shared area only.
    raster::BitmapData out(20, 10, false, 0xFFFF0000);
    ctx->drawToBitmapData(out);
    EXPECT_LE(channelDistance(out.getPixel32(2, 2), 0xFF0080FF), 2)
        << std::hex << out.getPixel32(2, 2);
    // Right of the scissor rectangle, and the next point is just below it. Had the rectangle been
    // counted from the bottom, the point at (2, 2) would be black instead.
    EXPECT_LE(channelDistance(out.getPixel32(12, 2), 0xFF000000), 2);
    EXPECT_LE(channelDistance(out.getPixel32(2, 9), 0xFF000000), 2);
    // The buffer is 16 x 16 and the bitmap 20 x 10, so 16 x 10 pixels are shared. Column 18 lies
    // outside and keeps its red.
    EXPECT_EQ(out.getPixel32(18, 5), 0xFFFF0000u);
}

TEST(Context3D, ErrorsReachTheCallerWithTheirCause) {
    REQUIRE_GPU_CONTEXT(ctx);
    struct Case {
        const char* name;
        std::function<void()> action;
        const char* expected;
    } cases[] = {
        {"compile", [&] { ctx->createProgram()->upload(COPY_VERTEX, "#version 300 es\nnonsense"); },
         "Program::upload: the fragment program does not compile"},
        {"link",
         [&] {
             // Both shaders compile on their own. The fragment shader reads an input that the
             // vertex shader does not write, which comes to light only when the two are linked.
             ctx->createProgram()->upload(COPY_VERTEX, R"(#version 300 es
precision highp float;
in vec3 missing;
out vec4 color;
void main() { color = vec4(missing, 1.0); })");
         },
         "Program::upload: the programs do not link"},
        {"not a render target",
         [&] { ctx->setRenderToTexture(ctx->createTexture(4, 4, TextureFormat::Bgra, false)); },
         "Context3D::setRenderToTexture: the texture was not created for rendering to"},
        {"zero texture", [&] { ctx->createTexture(0, 4, TextureFormat::Bgra, false); },
         "Context3D::createTexture: invalid size 0x4"},
        {"upload size",
         [&] {
             ctx->createTexture(4, 4, TextureFormat::Rgb565, false)
                 ->uploadFromBitmapData(raster::BitmapData(3, 4));
         },
         "Texture::uploadFromBitmapData: bitmap is 3x4, texture is 4x4"},
        {"disposed render target",
         [&] {
             // Disposing of the current target raises nothing by itself. The error is due at the
             // next use, here clear().
             auto t = ctx->createTexture(4, 4, TextureFormat::Bgra, true);
             ctx->setRenderToTexture(t);
             t->dispose();
             ctx->clear();
         },
         "Context3D::clear: the render target texture is disposed"},
        {"disposed texture",
         [&] {
             auto t = ctx->createTexture(4, 4, TextureFormat::Bgra, true);
             t->dispose();
             // A second dispose() has to pass quietly; the expected error belongs to the
             // setTextureAt() call after it.
             t->dispose();
             ctx->setTextureAt(0, t);
         },
         "Context3D::setTextureAt: the texture is disposed"},
    };
    for (const Case& c : cases) {
        try {
            c.action();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const GpuError& error) {
            // Tests for a prefix: rfind with position 0 can match only at the start. The rest of
            // the message is free, which leaves room for the driver's own text in the compile and
            // link cases.
            EXPECT_EQ(std::string(error.what()).rfind(c.expected, 0), 0u)
                << c.name << ": " << error.what();
        }
    }
    // The case with the disposed target leaves that texture selected. Without this call the next
    // clear or draw on the context would run into the same error.
    ctx->setRenderToBackBuffer();
}

TEST(Context3D, DisposedContextRefusesWorkAndLeavesResourcesInert) {
    // Made for this test alone, because disposing of a borrowed context would take it away from
    // other tests.
    auto ctx = Context3D::create(gpu::FeatureLevel::Baseline);
    auto texture = ctx->createTexture(4, 4, TextureFormat::Bgra, true);
    ctx->dispose();
    ctx->dispose();
    EXPECT_TRUE(ctx->disposed());
    EXPECT_THROW(ctx->createTexture(4, 4, TextureFormat::Bgra, true), GpuError);
    // The texture outlives its context. Releasing it afterwards must do no GPU work that needs the
    // context, and must still mark it as disposed.
    texture->dispose();
    EXPECT_TRUE(texture->disposed());
}

TEST(Context3D, PresentsTheBackBufferIntoAWindow) {
    REQUIRE_GPU_CONTEXT(shared);  // makes the GUI application
    QWindow window;
    window.resize(48, 32);
    auto ctx = Context3D::create(shared->featureLevel(), &window);
    window.show();
    QCoreApplication::processEvents();
    // The back buffer's size is the caller's, not the window's.
    ctx->configureBackBuffer(96, 64, 2, true);
    ctx->setRenderToBackBuffer();
    ctx->clear(1, 0, 0, 1);
    EXPECT_NO_THROW(ctx->present());
    // Multisampled back buffers read back resolved.
    raster::BitmapData out(96, 64, false, 0);
    ctx->drawToBitmapData(out);
    // Column 50 does not exist in a 48-pixel-wide window, so reading red there proves that the
    // buffer kept the size asked for.
    EXPECT_LE(channelDistance(out.getPixel32(50, 30), 0xFFFF0000), 2);
    ctx->dispose();
}

// A back buffer of the window's own size is drawn in the window's buffer, one
// of another size is copied in scaled: either way the window shows it upright,
// and what is read back keeps its alpha.
TEST(Context3D, TheWindowShowsTheBackBufferAtItsSizeAndAfterAResize) {
    REQUIRE_GPU_CONTEXT(shared);  // makes the GUI application
    QWindow window;
    window.resize(48, 32);
    auto ctx = Context3D::create(shared->featureLevel(), &window);
    window.show();
    // Nothing can be grabbed from the screen before the window is exposed, so the test stops here
    // if that does not happen.
    ASSERT_TRUE(testing_support::waitFor([&] { return window.isExposed(); }));
    // Blue, with a transparent top-left quarter.
    auto draw = [&] {
        ctx->setRenderToBackBuffer();
        ctx->clear(0, 0, 1, 1);
        ctx->setScissorRectangle(raster::Rect{0, 0, 24, 16});
        // The scissor limits clear() too, so this wipes colour and alpha in the top-left 24 x 16
        // pixels and leaves the rest blue.
        ctx->clear(0, 0, 0, 0);
        ctx->setScissorRectangle(std::nullopt);
    };
    auto shown = [&](int x, int y) {
        // Handles pending window events on each call, so that waitFor() can poll this until the
        // picture arrives. The grab may have more pixels than the window has points: for a grab 96
        // wide of a window 48 wide, x = 40 becomes 80.
        QCoreApplication::processEvents();
        const QImage grab = window.screen()->grabWindow(window.winId()).toImage();
        return grab.pixel(x * grab.width() / window.width(), y * grab.height() / window.height()) &
               0xFFFFFF;
    };
    ctx->configureBackBuffer(48, 32, 0, false);
    draw();
    raster::BitmapData out(48, 32, true, 0x12345678);
    ctx->drawToBitmapData(out);
    // The top byte is the alpha, which must be 0 in the cleared quarter. The bitmap has an alpha
    // channel and starts with 0x12, so a read-back that skipped alpha would show.
    EXPECT_EQ(out.getPixel32(4, 4) >> 24, 0u) << std::hex << out.getPixel32(4, 4);
    EXPECT_LE(channelDistance(out.getPixel32(40, 24), 0xFF0000FF), 2);
    ctx->present();
    // The window server takes the picture a moment after the present.
    EXPECT_TRUE(testing_support::waitFor([&] { return shown(40, 24) == 0x0000FF; }, 5000));
    EXPECT_NE(shown(4, 4), 0x0000FFu);

    // The back buffer is not configured again and stays at 48 x 32, so from here on the window
    // shows it enlarged by two.
    window.resize(96, 64);
    ASSERT_TRUE(testing_support::waitFor([&] { return window.width() == 96; }));
    draw();
    ctx->drawToBitmapData(out);
    EXPECT_EQ(out.getPixel32(4, 4) >> 24, 0u);
    ctx->present();
    // Halve the window's coordinates to get the buffer's: (90, 60) becomes (45, 30) and (60, 40)
    // becomes (30, 20), both blue. (40, 24) becomes (20, 12), inside the transparent quarter,
    // although the same window point was blue before the resize.
    EXPECT_TRUE(testing_support::waitFor([&] { return shown(90, 60) == 0x0000FF; }, 5000));
    EXPECT_EQ(shown(60, 40), 0x0000FFu);
    EXPECT_NE(shown(40, 24), 0x0000FFu);
    ctx->dispose();
}

TEST(Context3D, UploadsLeaveTheBoundSlotsAlone) {
    REQUIRE_GPU_CONTEXT(ctx);
    Quad quad(*ctx);
    auto program = ctx->createProgram();
    program->upload(COPY_VERTEX, COPY_FRAGMENT);
    auto bound = ctx->createTexture(8, 8, TextureFormat::Bgra, false);
    bound->uploadFromBitmapData(raster::BitmapData(8, 8, false, 0xFF00FF00));
    ctx->configureBackBuffer(8, 8, 0, false);
    ctx->setRenderToBackBuffer();
    ctx->setProgram(program);
    quad.bind(*ctx);
    ctx->setTextureAt(0, bound);
    // Made and filled after the bind: slot 0 must still read `bound`.
    auto other = ctx->createTexture(8, 8, TextureFormat::Bgra, false);
    // Filling a texture generally means binding it in OpenGL. If that binding stayed behind in
    // slot 0, the draw below would come out red instead of green.
    other->uploadFromBitmapData(raster::BitmapData(8, 8, false, 0xFFFF0000));
    ctx->drawTriangles(quad.indices);
    ctx->setTextureAt(0, nullptr);
    raster::BitmapData out(8, 8, false, 0);
    ctx->drawToBitmapData(out);
    EXPECT_LE(channelDistance(out.getPixel32(4, 4), 0xFF00FF00), 2)
        << std::hex << out.getPixel32(4, 4);
}
