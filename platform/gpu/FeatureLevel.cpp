/*
 * Translates a feature level into its display name and its OpenGL ES version numbers.
 */
#include "gpu/FeatureLevel.h"

namespace gpu {

std::string featureLevelName(FeatureLevel level) {
    switch (level) {
        case FeatureLevel::Extended:
            return "extended";
        case FeatureLevel::Standard:
            return "standard";
        case FeatureLevel::Baseline:
            return "baseline";
    }
    return "unknown";
}

// The major version is 3 for each level, so the argument is ignored and the minor version tells
// them apart.
int featureLevelMajorVersion(FeatureLevel) {
    return 3;
}

int featureLevelMinorVersion(FeatureLevel level) {
    switch (level) {
        case FeatureLevel::Extended:
            return 2;
        case FeatureLevel::Standard:
            return 1;
        case FeatureLevel::Baseline:
            return 0;
    }
    return 0;
}

}  // namespace gpu
