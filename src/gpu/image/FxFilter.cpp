/*
 * Runs one render pass from an input texture into an output texture the filter owns. setup must
 * come first: it stores the context, builds the program and sizes the output, and context() throws
 * until a context is stored. process then selects and clears the output, binds the input and
 * brackets the draw with activate and deactivate, the hooks for subclasses.
 */
#include "gpu/image/FxFilter.h"

#include <algorithm>
#include <stdexcept>

void FxFilter::setup(gpu::Context3D* context, int textureWidth, int textureHeight) {
    const bool contextChanged = context != _context;
    // Compared with the stored output size, which the render quality has
    // already shifted: below quality 4 every call counts as a change.
    const bool sizeChanged = textureWidth != _textureWidth || textureHeight != _textureHeight;
    // Programs belong to the context that made them, so a new context needs a rebuild while a new
    // size does not. The pointer is stored first because buildShaderProgram reaches the context
    // through it.
    if (contextChanged) {
        _context = context;
        buildPrograms();
    }
    if (!contextChanged && !sizeChanged) return;
    releaseOutputTextures();
    // An eighth of a tiny texture would be 0 texels wide, which no texture
    // can be; such a side keeps one texel.
    _textureWidth = std::max(1, textureWidth >> (4 - _renderQuality));
    // Quality 4 shifts by 0 and keeps the size; quality 2 shifts by 2, so 1024 becomes 256.
    _textureHeight = std::max(1, textureHeight >> (4 - _renderQuality));
    createOutputTextures(_textureWidth, _textureHeight);
}

void FxFilter::buildPrograms() {
    buildShaderProgram(_vertexShader, _fragmentShader);
}

void FxFilter::createOutputTextures(int width, int height) {
    _outputTexture = createTargetTexture(width, height);
}

void FxFilter::releaseOutputTextures() {
    if (_outputTexture) {
        _outputTexture->dispose();
        _outputTexture.reset();
    }
}

gpu::TexturePtr FxFilter::createTargetTexture(int width, int height) const {
    return context("FxFilter::setup").createTexture(width, height, gpu::TextureFormat::Bgra, true);
}

gpu::Context3D& FxFilter::context(const char* where) const {
    if (!_context) throw std::logic_error(std::string(where) + ": not set up");
    return *_context;
}

void FxFilter::buildShaderProgram(ProgramBytes vertexShader, ProgramBytes fragmentShader) {
    gpu::Context3D& ctx = context("FxFilter::buildShaderProgram");
    if (_program) {
        _program->dispose();
        _program.reset();
    }
    _program = ctx.createProgram();
    // An unset text falls back to the default copy program, which is stored so that a later
    // rebuild uses the same one.
    if (!vertexShader) {
        vertexShader = defaultVertexProgram();
        _vertexShader = vertexShader;
    }
    if (!fragmentShader) {
        fragmentShader = defaultFragmentProgram();
        _fragmentShader = fragmentShader;
    }
    _program->upload(*vertexShader, *fragmentShader);
}

void FxFilter::activate() {
    throw std::logic_error("FxFilter::activate Should be overwritten!");
}

void FxFilter::process(const gpu::IndexBufferPtr& indices, const gpu::TexturePtr& sourceTexture) {
    gpu::Context3D& ctx = context("FxFilter::process");
    if (_outputTexture) {
        ctx.setRenderToTexture(_outputTexture, _enableDepthAndStencil, _antiAlias, 0);
        ctx.clear(0, 0, 0, 1);
    }
    // A texture passed in wins over the wired one for this call only; _inputTexture keeps its
    // value.
    ctx.setTextureAt(0, sourceTexture ? sourceTexture : _inputTexture);
    activate();
    drawQuad(indices);
    deactivate();
}

void FxFilter::drawQuad(const gpu::IndexBufferPtr& indices) {
    context("FxFilter::process").drawTriangles(indices, 0, 2);
}

// Handles are reset after disposal, so a second call finds nothing to do. The input texture is not
// disposed here.
void FxFilter::dispose() {
    if (_program) _program->dispose();
    _program.reset();
    if (_outputTexture) _outputTexture->dispose();
    _outputTexture.reset();
    _vertexShader.reset();
    _fragmentShader.reset();
}

void FxFilter::disposeOutputTexture() {
    if (_outputTexture) _outputTexture->dispose();
    _outputTexture.reset();
}

// Positions pass through untransformed, so the quad's vertices must already be in clip space, -1
// to 1 across the target.
const std::string& FxFilter::defaultVertexProgram() {
    static const std::string text = R"(#version 300 es
in vec2 va0;
in vec2 va1;
out vec2 uv;
void main() {
    uv = va1;
    gl_Position = vec4(va0, 0.0, 1.0);
}
)";
    return text;
}

const std::string& FxFilter::defaultFragmentProgram() {
    static const std::string text = fragmentProgram("", "    color = texture(fs0, uv);\n");
    return text;
}

std::string FxFilter::fragmentProgram(const std::string& declarations, const std::string& body) {
    // GLSL ES 3.00 requires the version line first, so the declarations go in after this fixed
    // header.
    return "#version 300 es\n"
           "precision highp float;\n"
           "uniform sampler2D fs0;\n"
           "in vec2 uv;\n"
           "out vec4 color;\n" +
           declarations + "\nvoid main() {\n" + body + "}\n";
}
