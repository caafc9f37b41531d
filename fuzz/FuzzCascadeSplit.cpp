// The published cascade with a few bytes changed, parsed in pieces on the
// worker pool and in one piece on one thread: both must come to the same
// outcome, the same classifier or the same error.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "haar/CascadeDocument.h"
#include "haar/HaarCascade.h"
#include "runtime/WorkerPool.h"

namespace {

const std::string& published() {
    static const std::string text = [] {
        std::ifstream in(QUORVEL_ASSETS_DIR "/data/haarcascade_frontalface_default.xml",
                         std::ios::binary);
        std::string read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (read.empty()) std::abort();
        return read;
    }();
    return text;
}

struct Outcome {
    bool parsed = false;
    std::string error;
    std::optional<haar::HaarCascade> cascade;
};

Outcome read(const std::string& text, unsigned threads) {
    runtime::WorkerPool::setConcurrency(threads);
    Outcome outcome;
    haar::CascadeDocument document;
    outcome.parsed = document.parse(text, outcome.error);
    if (outcome.parsed) outcome.cascade = haar::HaarCascade::read(document, outcome.error);
    runtime::WorkerPool::setConcurrency(0);
    return outcome;
}

bool same(const haar::HaarCascade& a, const haar::HaarCascade& b) {
    if (a.width() != b.width() || a.height() != b.height() ||
        a.stages().size() != b.stages().size() || a.stumps().size() != b.stumps().size() ||
        a.rects().size() != b.rects().size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.stages().size(); ++i) {
        const auto &x = a.stages()[i], &y = b.stages()[i];
        if (x.threshold != y.threshold || x.firstStump != y.firstStump ||
            x.stumpCount != y.stumpCount)
            return false;
    }
    for (std::size_t i = 0; i < a.stumps().size(); ++i) {
        const auto &x = a.stumps()[i], &y = b.stumps()[i];
        if (x.threshold != y.threshold || x.leftVal != y.leftVal || x.rightVal != y.rightVal ||
            x.firstRect != y.firstRect || x.rectCount != y.rectCount)
            return false;
    }
    for (std::size_t i = 0; i < a.rects().size(); ++i) {
        const auto &x = a.rects()[i], &y = b.rects()[i];
        if (x.x != y.x || x.y != y.y || x.width != y.width || x.height != y.height ||
            x.weight != y.weight)
            return false;
    }
    return true;
}

}  // namespace

// The input is a list of edits of six bytes: where (four bytes, taken modulo
// the text's length), what (overwrite, insert, or cut that many bytes) and
// the byte to write or insert.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text = published();
    for (std::size_t i = 0; i + 6 <= size && i < 6 * 8; i += 6) {
        const std::uint32_t at32 = std::uint32_t(data[i]) | std::uint32_t(data[i + 1]) << 8 |
                                   std::uint32_t(data[i + 2]) << 16 |
                                   std::uint32_t(data[i + 3]) << 24;
        if (text.empty()) break;
        const std::size_t at = at32 % text.size();
        const char byte = char(data[i + 5]);
        switch (data[i + 4] % 3) {
            case 0:
                text[at] = byte;
                break;
            case 1:
                text.insert(at, 1, byte);
                break;
            default:
                text.erase(at, std::size_t(data[i + 5] % 64) + 1);
                break;
        }
    }
    const Outcome whole = read(text, 1);
    const Outcome split = read(text, 8);
    if (whole.parsed != split.parsed || whole.error != split.error ||
        bool(whole.cascade) != bool(split.cascade)) {
        std::abort();
    }
    if (whole.cascade && !same(*whole.cascade, *split.cascade)) std::abort();
    return 0;
}
