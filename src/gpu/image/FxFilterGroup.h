#pragma once

#include <vector>

#include "gpu/image/IFxProcessor.h"

// An ordered list of processors that acts as one: its members run in order,
// each reading the output of the one before. Its input is the first member's
// input, its output the last member's output; it owns no GPU object of its
// own and disposes its members with itself. Membership changes take effect
// at the next setup. An empty group reads as having no textures, flags 0 and
// false, and processes nothing.
class FxFilterGroup : public IFxProcessor {
  public:
    void process(const gpu::IndexBufferPtr& indices,
                 const gpu::TexturePtr& sourceTexture = nullptr) override;
    void setup(gpu::Context3D* context, int textureWidth, int textureHeight) override;
    // Inserts before the member at `index` when 0 <= index < count, else
    // appends. A null processor is not added.
    void addProcessor(const IFxProcessorPtr& proc, int index = -1);
    void removeProcessorAt(int ind);
    // Removes every occurrence of proc.
    void removeProcessor(const IFxProcessorPtr& proc);
    IFxProcessorPtr getProcessorAt(int ind) const;

    void setAntiAlias(int value) override;
    int antiAlias() const override;
    void setEnableDepthAndStencil(bool value) override;
    bool enableDepthAndStencil() const override;
    gpu::TexturePtr inputTexture() const override;
    void setInputTexture(const gpu::TexturePtr& texture) override;
    gpu::TexturePtr outputTexture() const override;

    std::string toString() const override;
    void dispose() override;
    IFxProcessorPtr clone() const override;

    int size() const { return _size; }

  protected:
    // Points members 2..n at the output of the member before.
    void connectProcessors();

    std::vector<IFxProcessorPtr> _filters;
    int _size = 0;
};
