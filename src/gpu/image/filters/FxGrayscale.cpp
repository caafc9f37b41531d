/*
 * Builds a fragment program that replaces a colour by its dot product with the weights in fc[0],
 * and uploads those weights on each activation of the filter.
 */
#include "gpu/image/filters/FxGrayscale.h"

FxGrayscale::FxGrayscale() {
    _fragmentShader = fragmentProgram("uniform vec4 fc[1];",
                                      "    vec4 c = texture(fs0, uv);\n"
                                      "    float l = dot(c.rgb, fc[0].rgb);\n"
                                      "    color = vec4(l, l, l, c.a);\n");
}

void FxGrayscale::activate() {
    gpu::Context3D& ctx = context("FxGrayscale::activate");
    ctx.setProgram(_program);
    ctx.setProgramConstants(gpu::Context3D::ProgramType::Fragment, 0, _params);
}
