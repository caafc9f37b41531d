/*
 * Supplies random draws and a one-at-a-time GPU context probe. The draws go through random(),
 * which asks the installed source or else a self-seeded engine. The probe keeps its callback,
 * level and layer in file-level variables: supportsProfile fills them and listens on the layer,
 * and endProbe unregisters, clears them and reports.
 */
#include "utils/Utils.h"

#include <memory>
#include <random>

#include "display/NativeStage.h"
#include "gpu/GpuLayer.h"

namespace {

// Made on first use; while it holds an empty function, random() falls back to the default engine.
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
    // For 1 to 3 a draw of 0.5 gives 1 + int(1.5) = 2. Adding minNum after the cast keeps negative
    // ranges even, since the cast rounds towards zero.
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

namespace {

// The probe's statics: the callback and the level being probed.
Utils::ProfileCallback probeCallback;
gpu::FeatureLevel probeLevel = gpu::FeatureLevel::Extended;
// Weak, so a pending probe does not keep the layer alive.
std::weak_ptr<gpu::GpuLayer> probeLayer;
int probeOwner;  // listener key of the probe on the layer

void endProbe(bool success) {
    if (auto layer = probeLayer.lock()) {
        layer->removeEventListener(gpu::GpuLayer::CONTEXT3D_CREATE, &probeOwner);
        layer->removeEventListener(gpu::GpuLayer::ERROR, &probeOwner);
        if (success) layer->disposeContext();
    }
    probeLayer.reset();
    // The state is emptied before the call, so the callback may start a new probe, and a second
    // endProbe finds nothing to call.
    Utils::ProfileCallback callback = std::move(probeCallback);
    probeCallback = nullptr;
    if (callback) callback(probeLevel, success);
}

}  // namespace

void Utils::supportsProfile(display::NativeStage& nativeStage, gpu::FeatureLevel profile,
                            ProfileCallback callback) {
    // The replaced probe's callback is dropped without being called.
    if (auto previous = probeLayer.lock()) {
        previous->removeEventListener(gpu::GpuLayer::CONTEXT3D_CREATE, &probeOwner);
        previous->removeEventListener(gpu::GpuLayer::ERROR, &probeOwner);
    }
    probeCallback = std::move(callback);
    probeLevel = profile;
    if (nativeStage.gpuLayers().empty()) {
        endProbe(false);
        return;
    }
    const std::shared_ptr<gpu::GpuLayer> layer = nativeStage.gpuLayers().front();
    probeLayer = layer;
    // Listening starts before the request, so an answer given during the request is not missed.
    layer->addEventListener(gpu::GpuLayer::CONTEXT3D_CREATE, &probeOwner,
                            [](runtime::Event&) { endProbe(true); });
    layer->addEventListener(gpu::GpuLayer::ERROR, &probeOwner,
                            [](runtime::Event&) { endProbe(false); });
    try {
        layer->requestContext3D(profile);
    } catch (const std::exception&) {
        endProbe(false);
    }
}
