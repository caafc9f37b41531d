/*
 * Draws the input quad with a vertex program that applies the transform in vc[0] and vc[1].
 * transformImage only stores the values and activate uploads them, so a change shows from the next
 * activation.
 */
#include "gpu/image/filters/FxToScreen.h"

namespace {

const char* const TRANSFORM_VERTEX = R"(#version 300 es
// vc[0] = (x, y, scaleX, scaleY), vc[1] = (rotationSin, rotationCos, 0, 0)
uniform vec4 vc[2];
in vec2 va0;
in vec2 va1;
out vec2 uv;
void main() {
    vec2 r = vec2(va0.x * vc[1].y - va0.y * vc[1].x, va0.x * vc[1].x + va0.y * vc[1].y);
    gl_Position = vec4(r * vc[0].zw + vc[0].xy, 0.0, 1.0);
    uv = va1;
}
)";

}  // namespace

FxToScreen::FxToScreen() {
    _vertexShader = TRANSFORM_VERTEX;
}

// Sine and cosine are stored as given, not normalised: a pair off the unit circle also scales the
// quad.
void FxToScreen::transformImage(double x, double y, double scaleX, double scaleY,
                                double rotationSin, double rotationCos) {
    _params[0] = float(x);
    _params[1] = float(y);
    _params[2] = float(scaleX);
    _params[3] = float(scaleY);
    _params[4] = float(rotationSin);
    _params[5] = float(rotationCos);
}

void FxToScreen::activate() {
    gpu::Context3D& ctx = context("FxToScreen::activate");
    ctx.setProgram(_program);
    ctx.setProgramConstants(gpu::Context3D::ProgramType::Vertex, 0, _params);
}
