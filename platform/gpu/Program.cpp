/*
 * Builds a GL program from two source texts and records the uniform locations and array sizes
 * found in it. upload() frees the old program, wraps the vertex text for the y-flip, compiles both
 * stages, links them, looks up the uniforms and points the samplers at their slots. name_ stays 0
 * until linking succeeds, so a compile or link failure leaves an empty program that can be
 * uploaded to again. release() drops the GL program but keeps the core, while dispose() drops the
 * core too, after which upload() throws.
 */
#include "gpu/Program.h"

#include <QOpenGLExtraFunctions>
#include <string>
#include <utility>
#include <vector>

#include "gpu/GpuError.h"

namespace gpu {

namespace {

// Renders into textures come out bottom-up in GL; the context keeps every
// target top-down by flipping clip-space y while a texture is the target. It
// does so by wrapping the program's own main() in one that scales
// gl_Position.y by a uniform it sets at each draw. "#line" keeps the driver's
// line numbers those of the given text.
std::string withFlip(const std::string& source) {
    const std::string head =
        "uniform float q_flipY;\n"
        "#define main q_userMain\n";
    std::string text;
    std::size_t bodyStart = 0;
    int bodyLine = 1;
    if (source.rfind("#version", 0) == 0) {
        const std::size_t end = source.find('\n');
        bodyStart = end == std::string::npos ? source.size() : end + 1;
        text = source.substr(0, bodyStart);
        if (end == std::string::npos) text += '\n';
        bodyLine = 2;
    }
    text += head + "#line " + std::to_string(bodyLine) + "\n" + source.substr(bodyStart);
    // The macro must be undefined first, or the wrapper would itself be renamed to q_userMain. The
    // leading newline ends a last source line that has none.
    text += "\n#undef main\nvoid main() {\n    q_userMain();\n    gl_Position.y *= q_flipY;\n}\n";
    return text;
}

std::string compileLog(QOpenGLExtraFunctions* gl, GLuint shader) {
    GLint length = 0;
    gl->glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // GL counts the terminating null in the length. At least one zeroed byte is kept, so an empty
    // log still reads as an empty string.
    std::vector<char> log(std::size_t(std::max(length, 1)), '\0');
    gl->glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
    return log.data();
}

// The caller owns the returned shader and must delete it. On failure the log is read before the
// shader is deleted, since it goes with it.
GLuint compile(QOpenGLExtraFunctions* gl, GLenum type, const std::string& source,
               const char* stage) {
    const GLuint shader = gl->glCreateShader(type);
    const char* text = source.c_str();
    gl->glShaderSource(shader, 1, &text, nullptr);
    gl->glCompileShader(shader);
    GLint ok = 0;
    gl->glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        const std::string log = compileLog(gl, shader);
        gl->glDeleteShader(shader);
        throw GpuError(std::string("Program::upload: the ") + stage +
                       " program does not compile: " + log);
    }
    return shader;
}

// Location and element count of a vec4 array uniform, (-1, 0) when absent.
std::pair<int, int> arrayUniform(QOpenGLExtraFunctions* gl, GLuint program, const char* name) {
    const int location = gl->glGetUniformLocation(program, (std::string(name) + "[0]").c_str());
    if (location < 0) return {-1, 0};
    GLint count = 0;
    gl->glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char buffer[64] = {};
        GLint size = 0;
        GLenum type = 0;
        gl->glGetActiveUniform(program, GLuint(i), sizeof buffer, nullptr, &size, &type, buffer);
        const std::string uniform = buffer;
        // Drivers may list an array as "vc" or as "vc[0]", so both spellings match. The size is
        // that of the active array, which can be smaller than declared if the high elements are
        // unused.
        if (uniform == name || uniform == std::string(name) + "[0]") return {location, size};
    }
    return {location, 1};
}

}  // namespace

Program::Program(GlCorePtr core) : core_(std::move(core)) {}

Program::Program(Program&& other) noexcept {
    *this = std::move(other);
}

Program& Program::operator=(Program&& other) noexcept {
    if (this != &other) {
        release();
        core_ = std::move(other.core_);
        name_ = std::exchange(other.name_, 0);
        // Uniform values live in the GL program object, so the locations and the record of what
        // was last sent move along with its name.
        vertexConstants_ = other.vertexConstants_;
        vertexConstantCount_ = other.vertexConstantCount_;
        fragmentConstants_ = other.fragmentConstants_;
        fragmentConstantCount_ = other.fragmentConstantCount_;
        flipY_ = other.flipY_;
        vertexGeneration_ = other.vertexGeneration_;
        fragmentGeneration_ = other.fragmentGeneration_;
        lastFlipY_ = other.lastFlipY_;
    }
    return *this;
}

Program::~Program() {
    release();
}

void Program::dispose() {
    release();
    core_.reset();
}

void Program::release() noexcept {
    if (name_ != 0) {
        try {
            if (core_ && core_->makeCurrent()) core_->gl->glDeleteProgram(name_);
        } catch (...) {
        }
    }
    // A newly linked program has none of the values sent to the old one, so the generations and
    // the flip are forgotten together with the locations.
    name_ = 0;
    vertexConstants_ = fragmentConstants_ = flipY_ = -1;
    vertexConstantCount_ = fragmentConstantCount_ = 0;
    vertexGeneration_ = fragmentGeneration_ = 0;
    lastFlipY_ = 0;
}

void Program::upload(const std::string& vertexSource, const std::string& fragmentSource) {
    if (!core_ || !core_->makeCurrent()) throw GpuError("Program::upload: the program is disposed");
    release();
    auto* gl = core_->gl;
    const GLuint vertex = compile(gl, GL_VERTEX_SHADER, withFlip(vertexSource), "vertex");
    GLuint fragment = 0;
    // The vertex shader is not yet attached to a program, so it has to be deleted by hand if the
    // fragment stage fails.
    try {
        fragment = compile(gl, GL_FRAGMENT_SHADER, fragmentSource, "fragment");
    } catch (...) {
        gl->glDeleteShader(vertex);
        throw;
    }
    const GLuint program = gl->glCreateProgram();
    gl->glAttachShader(program, vertex);
    gl->glAttachShader(program, fragment);
    // Attribute bindings take effect at link time, so they must precede glLinkProgram. Binding a
    // name the shader does not use is no error.
    for (int i = 0; i < 8; ++i) {
        gl->glBindAttribLocation(program, GLuint(i), ("va" + std::to_string(i)).c_str());
    }
    gl->glLinkProgram(program);
    // Deleting an attached shader just marks it; GL frees it when the program is deleted. Both the
    // success and the failure path are thus covered.
    gl->glDeleteShader(vertex);
    gl->glDeleteShader(fragment);
    GLint ok = 0;
    gl->glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        gl->glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(std::size_t(std::max(length, 1)), '\0');
        gl->glGetProgramInfoLog(program, GLsizei(log.size()), nullptr, log.data());
        gl->glDeleteProgram(program);
        throw GpuError(std::string("Program::upload: the programs do not link: ") + log.data());
    }
    name_ = program;
    std::tie(vertexConstants_, vertexConstantCount_) = arrayUniform(gl, program, "vc");
    std::tie(fragmentConstants_, fragmentConstantCount_) = arrayUniform(gl, program, "fc");
    flipY_ = gl->glGetUniformLocation(program, "q_flipY");
    // Samplers fs0..fs7 read texture slots 0..7.
    gl->glUseProgram(program);
    // glUniform1i writes to the program in use, hence the glUseProgram before this loop. Samplers
    // that are absent or optimised out report -1 and are skipped.
    for (int i = 0; i < 8; ++i) {
        const int sampler = gl->glGetUniformLocation(program, ("fs" + std::to_string(i)).c_str());
        if (sampler >= 0) gl->glUniform1i(sampler, i);
    }
    core_->checkError("Program::upload");
}

}  // namespace gpu
