#pragma once

#include <iostream>
#include <memory>
#include <string>

#include "gpu/Context3D.h"

// A headless GPU context at the richest feature level that works, or none,
// with the reason on stderr under `program`'s name.
inline std::unique_ptr<gpu::Context3D> makeContext(const char* program) {
    try {
        return gpu::Context3D::createRichest();
    } catch (const gpu::GpuError& error) {
        std::cerr << program << ": no GPU context: " << error.what() << "\n";
        return nullptr;
    }
}
