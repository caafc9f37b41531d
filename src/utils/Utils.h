#pragma once

#include <functional>
#include <string>

// Random numbers and the random id text that becomes a user id.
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

    // The source of uniform reals in [0, 1) behind every draw above; tests
    // install a fixed one. Returns the previous source.
    using RandomSource = std::function<double()>;
    static RandomSource setRandomSource(RandomSource source);
    static double random();
};
