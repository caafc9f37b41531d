/*
 * Gives GPU resources a current context to work in and turns GL error flags into exceptions.
 * Resources call makeCurrent() before their GL calls and checkError() after them.
 */
#include "gpu/GlCore.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <string>

#include "gpu/GpuError.h"

namespace gpu {

// There are three outcomes: false for a context that is gone, true for one that is current, and
// GpuError when a live context refuses. Callers that are noexcept must catch the last.
bool GlCore::makeCurrent() {
    if (!alive()) return false;
    if (QOpenGLContext::currentContext() == context) return true;
    if (!context->makeCurrent(surface)) {
        throw GpuError("Context3D: the GL context cannot be made current");
    }
    return true;
}

// GL keeps an error flag until it is read, so the error reported may stem from an earlier
// unchecked call.
void GlCore::checkError(const char* where) {
    const GLenum error = gl->glGetError();
    if (error == GL_NO_ERROR) return;
    // Drain any further queued errors so the next check starts clean.
    while (gl->glGetError() != GL_NO_ERROR) {
    }
    const char* name = "unknown GL error";
    switch (error) {
        case GL_INVALID_ENUM:
            name = "GL_INVALID_ENUM";
            break;
        case GL_INVALID_VALUE:
            name = "GL_INVALID_VALUE";
            break;
        case GL_INVALID_OPERATION:
            name = "GL_INVALID_OPERATION";
            break;
        case GL_INVALID_FRAMEBUFFER_OPERATION:
            name = "GL_INVALID_FRAMEBUFFER_OPERATION";
            break;
        case GL_OUT_OF_MEMORY:
            name = "GL_OUT_OF_MEMORY";
            break;
    }
    throw GpuError(std::string(where) + ": " + name);
}

}  // namespace gpu
