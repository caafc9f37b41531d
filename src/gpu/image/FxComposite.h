#pragma once

#include <memory>
#include <span>
#include <vector>

#include "gpu/image/FxDraw.h"
#include "gpu/image/IFxProcessor.h"

// The steps every composite effect shares, over its single-pass or two-pass
// base: inner passes owned for life and set up after the composite itself in
// creation order, the two render flags handed to every inner pass, and
// disposal of the composite before its inner passes. Which texture each
// inner pass reads, and the final draw's slots, stay with the composite.
template <class Base>
class FxComposite : public Base {
  public:
    void setup(gpu::Context3D* context, int textureWidth, int textureHeight) override {
        Base::setup(context, textureWidth, textureHeight);
        for (const auto& pass : _innerPasses) pass->setup(context, textureWidth, textureHeight);
    }
    void setAntiAlias(int value) override {
        Base::setAntiAlias(value);
        for (const auto& pass : _innerPasses) pass->setAntiAlias(value);
    }
    void setEnableDepthAndStencil(bool value) override {
        Base::setEnableDepthAndStencil(value);
        for (const auto& pass : _innerPasses) pass->setEnableDepthAndStencil(value);
    }
    void dispose() override {
        Base::dispose();
        for (const auto& pass : _innerPasses) pass->dispose();
    }

  protected:
    // Takes `pass` as the next inner pass in creation order.
    template <class Pass>
    std::shared_ptr<Pass> addInnerPass(std::shared_ptr<Pass> pass) {
        _innerPasses.push_back(pass);
        return pass;
    }

    // The final draw into the composite's own output texture with `program`
    // (the first-pass program unless given).
    void drawFinal(const gpu::IndexBufferPtr& indices, const gpu::TexturePtr& slot0,
                   const gpu::TexturePtr& slot1, std::span<const float> constants,
                   const gpu::ProgramPtr& program = nullptr) {
        fxdraw::drawCombined(
            this->context("FxComposite::process"),
            {this->_outputTexture, this->_enableDepthAndStencil, this->_antiAlias, slot0, slot1},
            program ? program : this->_program, constants, indices);
    }

    // What the final draw reads for the input: a texture handed to process,
    // else the one wired by setInputTexture.
    static const gpu::TexturePtr& inputOr(const gpu::TexturePtr& source,
                                          const gpu::TexturePtr& wired) {
        return source ? source : wired;
    }

  private:
    std::vector<IFxProcessorPtr> _innerPasses;
};
