#pragma once

#include <array>
#include <string>

namespace gpu {

// The three kinds of GPU context the app can ask for, richest first. Each is
// the OpenGL ES version the context is created with.
enum class FeatureLevel { Extended, Standard, Baseline };

// Every level, richest first: the order in which start-up probes them.
inline constexpr std::array<FeatureLevel, 3> ALL_FEATURE_LEVELS = {
    FeatureLevel::Extended, FeatureLevel::Standard, FeatureLevel::Baseline};

// "extended" (ES 3.2), "standard" (ES 3.1), "baseline" (ES 3.0).
std::string featureLevelName(FeatureLevel level);
// The OpenGL ES major and minor version a level asks for.
int featureLevelMajorVersion(FeatureLevel level);
int featureLevelMinorVersion(FeatureLevel level);

}  // namespace gpu
