#pragma once

#include "gpu/image/FxFilter.h"

// Base of processors that render two dependent passes: the first into a
// private second-pass texture, the second from it into the output texture.
// Without second-pass program texts the second pass keeps the first pass's
// program and only its constants change (as in a separable blur).
class FxTwoPassFilter : public FxFilter {
  public:
    virtual void buildShaderPrograms(ProgramBytes firstPassVertexShader,
                                     ProgramBytes firstPassFragmentShader,
                                     ProgramBytes secondPassVertexShader = std::nullopt,
                                     ProgramBytes secondPassFragmentShader = std::nullopt);
    // Sets the second pass's program (if any) and constants. The base throws.
    virtual void activateSecondPass();
    virtual void deactivateSecondPass() {}
    void process(const gpu::IndexBufferPtr& indices,
                 const gpu::TexturePtr& sourceTexture = nullptr) override;
    void dispose() override;

  protected:
    void buildPrograms() override;
    void createOutputTextures(int width, int height) override;
    void releaseOutputTextures() override;

    gpu::TexturePtr _secondPassTexture;
    gpu::ProgramPtr _secondPassProgram;
    ProgramBytes _vertexShader2;
    ProgramBytes _fragmentShader2;
};
