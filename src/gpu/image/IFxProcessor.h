#pragma once

#include <memory>
#include <optional>
#include <string>

#include "gpu/Context3D.h"

class IFxProcessor;
using IFxProcessorPtr = std::shared_ptr<IFxProcessor>;

// The text of one GPU program stage (GLSL ES 3.00); nullopt stands for "none",
// which the processors read as "use the default copy program".
using ProgramBytes = std::optional<std::string>;

// One node of the effect pipeline's chain: reads one texture and renders its
// effect into an output texture of its own. Single-pass and two-pass filters,
// composite effects and groups all honour it.
//
// Calling order: setup with the pipeline's context and texture size; then the
// two flags; then inputTexture (after setup, because composites hand out
// textures of their inner passes there); then process any number of times,
// each time with the quad bound to attributes 0 and 1; then dispose.
class IFxProcessor {
  public:
    virtual ~IFxProcessor() = default;

    // Prepares for this context and this input texture size: programs, output
    // textures, inner passes.
    virtual void setup(gpu::Context3D* context, int textureWidth, int textureHeight) = 0;
    // Renders into the output texture, reading sourceTexture when given, else
    // inputTexture.
    virtual void process(const gpu::IndexBufferPtr& indices,
                         const gpu::TexturePtr& sourceTexture = nullptr) = 0;
    // A new, not yet set up processor with the same parameters, or null.
    virtual IFxProcessorPtr clone() const = 0;
    // Releases every GPU object and program text; safe to repeat.
    virtual void dispose() = 0;

    virtual void setAntiAlias(int value) = 0;
    virtual int antiAlias() const = 0;
    virtual void setEnableDepthAndStencil(bool value) = 0;
    virtual bool enableDepthAndStencil() const = 0;
    virtual gpu::TexturePtr inputTexture() const = 0;
    virtual void setInputTexture(const gpu::TexturePtr& texture) = 0;
    // Valid after setup.
    virtual gpu::TexturePtr outputTexture() const = 0;

    // Display name (a group lists its members' names).
    virtual std::string toString() const = 0;
};
