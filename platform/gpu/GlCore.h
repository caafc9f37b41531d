#pragma once

#include <memory>

class QOpenGLContext;
class QOpenGLExtraFunctions;
class QSurface;

namespace gpu {

// What a GPU resource needs of the context that made it: a way to make that
// context current and its GL functions. Shared between a Context3D and its
// resources, so that a resource outliving its context sees it as gone
// (gl == nullptr) and releases nothing instead of touching freed memory.
// Internal to platform/gpu; users go through Context3D.
struct GlCore {
    QOpenGLContext* context = nullptr;
    QSurface* surface = nullptr;
    QOpenGLExtraFunctions* gl = nullptr;

    bool alive() const { return gl != nullptr; }
    // Makes the context current if it is not; false once the context is gone.
    bool makeCurrent();
    // Throws GpuError "<where>: ..." after a GL error, naming it.
    void checkError(const char* where);
};

using GlCorePtr = std::shared_ptr<GlCore>;

}  // namespace gpu
