/*
 * Multiplies a pixel's colour by a smoothstep of its distance from the centre, with constants that
 * the constructor and setters keep current and activate uploads.
 */
#include "gpu/image/filters/FxVignette.h"

#include "gpu/image/FxDraw.h"

namespace {

const std::string PROGRAM = FxFilter::fragmentProgram("uniform vec4 fc[2];", R"(
    vec4 c = texture(fs0, uv);
    float d = distance(uv, fc[0].zw);
    float s = clamp((d - fc[0].y) * fc[1].x, 0.0, 1.0);
    float f = s * s * (fc[1].z - fc[1].y * s);
    color = vec4(c.rgb * f, c.a);
)");

}  // namespace

FxVignette::FxVignette(double start, double end) : _start(start), _end(end) {
    _fragmentShader = PROGRAM;
    _params = {0, 0, 0.5f, 0.5f, 0, 2.0f, 3.0f, 0};
    updateFactor();
}

void FxVignette::setStart(double value) {
    _start = value;
    updateFactor();
}

void FxVignette::setEnd(double value) {
    _end = value;
    updateFactor();
}

// With start below end the factor is negative, so s falls from 1 at start to 0 at end: for 0.3 and
// 0.75, a distance of 0.525 gives 0.5. The two must differ.
void FxVignette::updateFactor() {
    _params[0] = float(_start);
    _params[1] = float(_end);
    _params[4] = float(1.0 / (_start - _end));
}

void FxVignette::activate() {
    fxdraw::useProgram(context("FxVignette::activate"), _program, _params);
}

IFxProcessorPtr FxVignette::clone() const {
    return std::make_shared<FxVignette>(_start, _end);
}
