#pragma once

#include "gpu/image/IFxProcessor.h"

// Base of every filter and effect: one GPU program, one output texture, the
// two render flags, and the steps of one pass. A subclass supplies its
// program texts (in its constructor, into _vertexShader / _fragmentShader)
// and an activate() that sets its program and constants.
class FxFilter : public IFxProcessor {
  public:
    FxFilter() = default;
    FxFilter(const FxFilter&) = delete;
    FxFilter& operator=(const FxFilter&) = delete;
    ~FxFilter() override = default;

    void setup(gpu::Context3D* context, int textureWidth, int textureHeight) override;
    virtual void buildShaderProgram(ProgramBytes vertexShader, ProgramBytes fragmentShader);
    // Sets the program and its constants before the draw. The base throws.
    virtual void activate();
    virtual void deactivate() {}
    void process(const gpu::IndexBufferPtr& indices,
                 const gpu::TexturePtr& sourceTexture = nullptr) override;
    void dispose() override;
    // Drops the output texture: later passes draw into the current render
    // target without clearing it.
    virtual void disposeOutputTexture();

    void setAntiAlias(int value) override { _antiAlias = value; }
    int antiAlias() const override { return _antiAlias; }
    void setEnableDepthAndStencil(bool value) override { _enableDepthAndStencil = value; }
    bool enableDepthAndStencil() const override { return _enableDepthAndStencil; }
    gpu::TexturePtr inputTexture() const override { return _inputTexture; }
    void setInputTexture(const gpu::TexturePtr& texture) override { _inputTexture = texture; }
    gpu::TexturePtr outputTexture() const override { return _outputTexture; }

    IFxProcessorPtr clone() const override { return nullptr; }
    std::string toString() const override { return "FxFilter"; }

    // The default copy programs: position from attribute 0, texture
    // coordinate from attribute 1; colour = slot 0 at that coordinate.
    static const std::string& defaultVertexProgram();
    static const std::string& defaultFragmentProgram();
    // A fragment program text that reads slot 0 (fs0) at `uv` and writes
    // `color`: `declarations` come before main (constants such as
    // "uniform vec4 fc[3];"), `body` is main's body.
    static std::string fragmentProgram(const std::string& declarations, const std::string& body);

  protected:
    // Builds the programs for a new context; two-pass filters build both.
    virtual void buildPrograms();
    // Replaces the output textures by new ones of the given size.
    virtual void createOutputTextures(int width, int height);
    virtual void releaseOutputTextures();
    // Throws std::logic_error "<where>: not set up" before the first setup.
    gpu::Context3D& context(const char* where) const;
    gpu::TexturePtr createTargetTexture(int width, int height) const;
    void drawQuad(const gpu::IndexBufferPtr& indices);

    ProgramBytes _vertexShader;
    ProgramBytes _fragmentShader;
    gpu::Context3D* _context = nullptr;
    int _antiAlias = 0;
    bool _enableDepthAndStencil = false;
    gpu::ProgramPtr _program;
    gpu::TexturePtr _inputTexture;
    gpu::TexturePtr _outputTexture;
    int _renderQuality = 4;
    int _textureWidth = 0;
    int _textureHeight = 0;
};
