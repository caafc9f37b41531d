/*
 * Forwards each call to the stored passes in the order they were added; dispose leaves the list
 * filled, so a later setup reaches the same passes again.
 */
#include "gpu/image/effects/FxInnerPasses.h"

void FxInnerPasses::setup(gpu::Context3D* context, int textureWidth, int textureHeight) {
    for (const auto& pass : _passes) pass->setup(context, textureWidth, textureHeight);
}

void FxInnerPasses::setAntiAlias(int value) {
    for (const auto& pass : _passes) pass->setAntiAlias(value);
}

void FxInnerPasses::setEnableDepthAndStencil(bool value) {
    for (const auto& pass : _passes) pass->setEnableDepthAndStencil(value);
}

void FxInnerPasses::dispose() {
    for (const auto& pass : _passes) pass->dispose();
}
