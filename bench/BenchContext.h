#pragma once

#include <iostream>
#include <memory>
#include <string>

#include "gpu/Context3D.h"

// A headless GPU context at the richest feature level that works, or none,
// with the reason on stderr under `program`'s name.
inline std::unique_ptr<gpu::Context3D> makeContext(const char* program) {
    std::string failure;
    for (const gpu::FeatureLevel level : gpu::ALL_FEATURE_LEVELS) {
        try {
            return gpu::Context3D::create(level);
        } catch (const gpu::GpuError& error) {
            failure = error.what();
        }
    }
    std::cerr << program << ": no GPU context: " << failure << "\n";
    return nullptr;
}
