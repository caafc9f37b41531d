#include "utils/Utils.h"

#include <random>

namespace {

Utils::RandomSource& source() {
    static Utils::RandomSource value;
    return value;
}

double defaultRandom() {
    static std::mt19937_64 engine{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

}  // namespace

Utils::RandomSource Utils::setRandomSource(RandomSource value) {
    RandomSource previous = std::move(source());
    source() = std::move(value);
    return previous;
}

double Utils::random() {
    return source() ? source()() : defaultRandom();
}

double Utils::randNumRange(double minNum, double maxNum) {
    return random() * (maxNum - minNum) + minNum;
}

int Utils::randIntRange(int minNum, int maxNum) {
    return minNum + int(random() * (maxNum - minNum + 1));
}

std::string Utils::getRandomStr(unsigned hashLen, bool includeLowercase, bool includeNumbers,
                                bool includeUppercase) {
    std::string alphabet;
    if (includeLowercase) alphabet += "abchefghjkmnpqrstuvwxyz";
    if (includeNumbers) alphabet += "0123456789";
    if (includeUppercase) alphabet += "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string out;
    if (alphabet.empty()) return out;
    for (unsigned i = 0; i < hashLen; ++i) {
        out += alphabet[std::size_t(random() * double(alphabet.size()))];
    }
    return out;
}
