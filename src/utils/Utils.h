#pragma once

#include <functional>
#include <string>

#include "gpu/FeatureLevel.h"

namespace display {
class NativeStage;
}

// Random numbers, the random id text that becomes a user id, and the probe
// that tells whether a GPU context of a feature level can be made.
class Utils {
  public:
    // A uniform real in [minNum, maxNum).
    static double randNumRange(double minNum, double maxNum);
    // A uniform whole number in [minNum, maxNum].
    static int randIntRange(int minNum, int maxNum);
    // hashLen characters drawn uniformly from the chosen groups: lower case
    // (without d, i, l and o, and with h twice), digits, upper case.
    static std::string getRandomStr(unsigned hashLen, bool includeLowercase = true,
                                    bool includeNumbers = true, bool includeUppercase = false);

    // Finds out whether the native stage's first GPU layer can make a context
    // of `profile` and calls `callback(profile, success)` exactly once: at
    // once when there is no GPU layer or the request fails outright, else
    // when the layer answers. The test context is released straight away.
    // One probe at a time: a new call replaces the pending one.
    using ProfileCallback = std::function<void(gpu::FeatureLevel, bool)>;
    static void supportsProfile(display::NativeStage& nativeStage, gpu::FeatureLevel profile,
                                ProfileCallback callback);

    // The source of uniform reals in [0, 1) behind every draw above; tests
    // install a fixed one. Returns the previous source.
    using RandomSource = std::function<double()>;
    static RandomSource setRandomSource(RandomSource source);
    static double random();
};
