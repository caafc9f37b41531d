#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gpu/GlCore.h"

namespace gpu {

// A GPU program: a vertex and a fragment stage in GLSL ES 3.00, made by
// Context3D::createProgram and built by upload(). Conventions of the texts
// (see Context3D.h): attributes va0..va7, vertex constants `uniform vec4
// vc[N]`, fragment constants `uniform vec4 fc[N]`, samplers fs0..fs7.
// Move-only; dispose() is safe to repeat and the destructor disposes.
class Program {
  public:
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    Program(Program&& other) noexcept;
    Program& operator=(Program&& other) noexcept;
    ~Program();

    // Compiles and links the two texts, replacing what the program held.
    // Throws GpuError with the driver's log when a stage does not compile or
    // the pair does not link; the program then holds nothing.
    void upload(const std::string& vertexSource, const std::string& fragmentSource);

    bool disposed() const { return core_ == nullptr; }
    bool linked() const { return name_ != 0; }
    void dispose();

  private:
    friend class Context3D;
    explicit Program(GlCorePtr core);
    void release() noexcept;

    GlCorePtr core_;
    unsigned name_ = 0;
    // Uniform locations and array sizes found at link time; -1 / 0 if absent.
    int vertexConstants_ = -1;
    int vertexConstantCount_ = 0;
    int fragmentConstants_ = -1;
    int fragmentConstantCount_ = 0;
    int flipY_ = -1;
    // Which generation of the context's constant registers this program last
    // received, and which y-flip, so a draw uploads only what changed.
    std::uint64_t vertexGeneration_ = 0;
    std::uint64_t fragmentGeneration_ = 0;
    float lastFlipY_ = 0;
};

using ProgramPtr = std::shared_ptr<Program>;

}  // namespace gpu
