#pragma once

#include <gtest/gtest.h>

#include "support/GpuTestContext.h"

namespace testing_support {

// Releases the shared GPU context when the test program ends, while Qt is
// still whole: left to the static's destructor at exit, the release would
// run after Qt's own statics are gone. Include once in a GPU test program.
class GpuContextRelease : public ::testing::Environment {
  public:
    void TearDown() override {
        if (gpu::Context3D* context = gpuContext()) context->dispose();
    }
};

inline ::testing::Environment* const gpuContextRelease =
    ::testing::AddGlobalTestEnvironment(new GpuContextRelease);

}  // namespace testing_support
