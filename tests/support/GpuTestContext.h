#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gpu/Context3D.h"

namespace testing_support {

// One headless GPU context shared by a test program, made on first use with
// the richest feature level that works. It lives until the process ends and
// is never destroyed: at exit Qt's per-thread state is gone before static
// destructors run, so a context cannot be released then. Without one (no display, no driver)
// the calling test fails with the reason instead of crashing.
inline gpu::Context3D* gpuContext() {
    static gpu::Context3D* context = nullptr;
    static std::string failure;
    if (!context && failure.empty()) {
        try {
            context = gpu::Context3D::createRichest().release();
        } catch (const gpu::GpuError& error) {
            failure = error.what();
        }
    }
    if (!context) ADD_FAILURE() << "no GPU context: " << failure;
    return context;
}

// Fails the current test and returns when there is no context.
#define REQUIRE_GPU_CONTEXT(ctx)                         \
    gpu::Context3D* ctx = testing_support::gpuContext(); \
    if (!ctx) return

}  // namespace testing_support
