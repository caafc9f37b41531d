#pragma once

#include <stdexcept>
#include <string>

namespace gpu {

// A failure of the GPU context: a context that cannot be created, a program
// that does not compile or link (the message carries the driver's log), a
// render target that is not complete, a GL error after a call, or the use of
// a disposed resource. The message starts with the qualified name of the
// operation that failed.
class GpuError : public std::runtime_error {
  public:
    explicit GpuError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace gpu
