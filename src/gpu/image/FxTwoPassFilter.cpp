/*
 * Runs a filter as two draws, the second reading what the first wrote into an extra texture.
 * process() wraps each draw in its own pair of activation hooks, and a derived class must supply
 * activateSecondPass(). The programs and both textures have to exist before it is called.
 */
#include "gpu/image/FxTwoPassFilter.h"

#include <stdexcept>

void FxTwoPassFilter::buildPrograms() {
    buildShaderPrograms(_vertexShader, _fragmentShader, _vertexShader2, _fragmentShader2);
}

void FxTwoPassFilter::createOutputTextures(int width, int height) {
    _outputTexture = createTargetTexture(width, height);
    _secondPassTexture = createTargetTexture(width, height);
}

void FxTwoPassFilter::releaseOutputTextures() {
    // createOutputTextures() makes both textures together, so a missing output texture means there
    // is nothing to release.
    if (!_outputTexture) return;
    FxFilter::releaseOutputTextures();
    if (_secondPassTexture) _secondPassTexture->dispose();
    _secondPassTexture.reset();
}

void FxTwoPassFilter::buildShaderPrograms(ProgramBytes firstPassVertexShader,
                                          ProgramBytes firstPassFragmentShader,
                                          ProgramBytes secondPassVertexShader,
                                          ProgramBytes secondPassFragmentShader) {
    buildShaderProgram(std::move(firstPassVertexShader), std::move(firstPassFragmentShader));
    if (_secondPassProgram) _secondPassProgram->dispose();
    _secondPassProgram.reset();
    // With neither text given, no second program exists. If just one is missing, the default stage
    // takes its place and is also stored in the member.
    if (!secondPassVertexShader && !secondPassFragmentShader) return;
    if (!secondPassVertexShader) {
        secondPassVertexShader = defaultVertexProgram();
        _vertexShader2 = secondPassVertexShader;
    }
    if (!secondPassFragmentShader) {
        secondPassFragmentShader = defaultFragmentProgram();
        _fragmentShader2 = secondPassFragmentShader;
    }
    _secondPassProgram = context("FxTwoPassFilter::buildShaderPrograms").createProgram();
    _secondPassProgram->upload(*secondPassVertexShader, *secondPassFragmentShader);
}

void FxTwoPassFilter::activateSecondPass() {
    throw std::logic_error("FxTwoPassFilter::activateSecondPass Should be overwritten!");
}

void FxTwoPassFilter::process(const gpu::IndexBufferPtr& indices,
                              const gpu::TexturePtr& sourceTexture) {
    gpu::Context3D& ctx = context("FxTwoPassFilter::process");
    ctx.setRenderToTexture(_secondPassTexture, _enableDepthAndStencil, _antiAlias, 0);
    ctx.clear(0, 0, 0, 1);
    activate();
    // A given source replaces the input for the first pass only; the second always reads the
    // intermediate texture.
    ctx.setTextureAt(0, sourceTexture ? sourceTexture : _inputTexture);
    drawQuad(indices);
    deactivate();

    // The target must change before the second draw, because a texture cannot be sampled reliably
    // while it is being rendered to.
    ctx.setRenderToTexture(_outputTexture, _enableDepthAndStencil, _antiAlias, 0);
    ctx.clear(0, 0, 0, 1);
    activateSecondPass();
    ctx.setTextureAt(0, _secondPassTexture);
    drawQuad(indices);
    deactivateSecondPass();
}

void FxTwoPassFilter::dispose() {
    FxFilter::dispose();
    if (_secondPassProgram) _secondPassProgram->dispose();
    _secondPassProgram.reset();
    if (_secondPassTexture) _secondPassTexture->dispose();
    _secondPassTexture.reset();
    _vertexShader2.reset();
    _fragmentShader2.reset();
}
