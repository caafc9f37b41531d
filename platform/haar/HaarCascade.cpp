#include "haar/HaarCascade.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <pugixml.hpp>
#include <system_error>

#include "haar/CascadeDocument.h"
#include "runtime/WorkerPool.h"

namespace haar {

namespace {

constexpr const char* CLASSIFIER_TYPE = "opencv-haar-classifier";
// Far larger than any published cascade; keeps a hostile file from asking for
// unbounded work per window.
constexpr int MAX_WINDOW_SIDE = 4096;
// Stages that one thread takes on before another pays off.
constexpr std::size_t STAGES_PER_THREAD = 2;

const char* skipBlanks(const char* p) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    return p;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A whole number of a few digits, with or without a point and no fraction
// ("12", "-1."), read directly: most numbers of a cascade look like that, and
// they need none of the work that a correctly rounded real takes. Returns
// where it stopped, or nothing when the text needs the full reader.
const char* readWhole(const char* p, double& out) {
    const bool negative = *p == '-';
    const char* q = p + negative;
    std::uint32_t v = 0;
    int digits = 0;
    for (; isDigit(*q) && digits < 9; ++q, ++digits) v = v * 10 + std::uint32_t(*q - '0');
    if (digits == 0) return nullptr;
    if (*q == '.') ++q;
    if (isDigit(*q) || *q == '.' || *q == 'e' || *q == 'E') return nullptr;
    out = negative ? -double(v) : double(v);
    return q;
}

// Reads whole numbers or reals from the start of `text`; false when fewer
// than `count` are there.
bool readNumbers(const char* text, double* out, int count) {
    const char* p = text;
    for (int i = 0; i < count; ++i) {
        p = skipBlanks(p);
        // from_chars takes no leading '+', which strtod would.
        if (*p == '+') ++p;
        if (const char* next = readWhole(p, out[i])) {
            p = next;
            continue;
        }
        const char* end = p + std::strlen(p);
        const auto [next, failure] = std::from_chars(p, end, out[i]);
        if (failure != std::errc() || !std::isfinite(out[i])) return false;
        p = next;
    }
    return true;
}

// The first child elements of `parent` named by `names`, found in one walk
// over the children; a name that is not there leaves its entry empty.
template <std::size_t N>
void firstChildren(const pugi::xml_node& parent, const char* const (&names)[N],
                   pugi::xml_node (&out)[N]) {
    std::size_t missing = N;
    for (pugi::xml_node child = parent.first_child(); child && missing;
         child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const char* name = child.name();
        for (std::size_t i = 0; i < N; ++i) {
            if (!out[i] && std::strcmp(name, names[i]) == 0) {
                out[i] = child;
                --missing;
                break;
            }
        }
    }
}

bool readReal(const pugi::xml_node& element, double& out) {
    return element && readNumbers(element.child_value(), &out, 1);
}

bool isWhole(double v) {
    return v == std::floor(v) && std::abs(v) <= MAX_WINDOW_SIDE;
}

// One stage of the classifier, read on its own: rectangles are numbered
// from 0 within the stage.
struct StagePart {
    double threshold = 0;
    std::vector<HaarCascade::Stump> stumps;
    std::vector<HaarCascade::Rect> rects;
    std::string error;
};

void readStage(const pugi::xml_node& stageNode, int width, int height, StagePart& part) {
    static constexpr const char* STAGE_PARTS[] = {"stage_threshold", "trees"};
    pugi::xml_node parts[2];
    firstChildren(stageNode, STAGE_PARTS, parts);
    if (!readReal(parts[0], part.threshold)) {
        part.error = "no stage_threshold";
        return;
    }
    for (pugi::xml_node tree : parts[1].children()) {
        if (tree.type() != pugi::node_element) continue;
        for (pugi::xml_node node : tree.children()) {
            if (node.type() != pugi::node_element) continue;
            HaarCascade::Stump stump{0, 0, 0, int(part.rects.size()), 0};
            static constexpr const char* NODE_PARTS[] = {"threshold", "left_val", "right_val",
                                                         "feature"};
            pugi::xml_node fields[4];
            firstChildren(node, NODE_PARTS, fields);
            if (!readReal(fields[0], stump.threshold) || !readReal(fields[1], stump.leftVal) ||
                !readReal(fields[2], stump.rightVal)) {
                part.error = "a node lacks threshold, left_val or right_val";
                return;
            }
            for (pugi::xml_node r : fields[3].child("rects").children()) {
                if (r.type() != pugi::node_element) continue;
                double v[5];
                if (!readNumbers(r.child_value(), v, 5) || !isWhole(v[0]) || !isWhole(v[1]) ||
                    !isWhole(v[2]) || !isWhole(v[3]) || v[0] < 0 || v[1] < 0 || v[2] < 1 ||
                    v[3] < 1 || v[0] + v[2] > width || v[1] + v[3] > height) {
                    part.error = "a rectangle is malformed or outside the window";
                    return;
                }
                if (stump.rectCount == HaarCascade::MAX_RECTS) {
                    part.error = "a feature has more than " +
                                 std::to_string(HaarCascade::MAX_RECTS) + " rectangles";
                    return;
                }
                part.rects.push_back({int(v[0]), int(v[1]), int(v[2]), int(v[3]), v[4]});
                ++stump.rectCount;
            }
            part.stumps.push_back(stump);
        }
    }
}

}  // namespace

std::optional<HaarCascade> HaarCascade::read(const CascadeDocument& document, std::string& error) {
    pugi::xml_node classifier;
    for (pugi::xml_node child : document.document().document_element().children()) {
        if (child.type() == pugi::node_element &&
            std::string(child.attribute("type_id").value()) == CLASSIFIER_TYPE) {
            classifier = child;
            break;
        }
    }
    if (!classifier) {
        error = std::string("cascade holds no classifier of the type \"") + CLASSIFIER_TYPE + "\"";
        return std::nullopt;
    }
    HaarCascade cascade;
    double size[2];
    if (!readNumbers(classifier.child_value("size"), size, 2) || !isWhole(size[0]) ||
        !isWhole(size[1]) || size[0] < 1 || size[1] < 1) {
        error = "cascade has no valid window size";
        return std::nullopt;
    }
    cascade.width_ = int(size[0]);
    cascade.height_ = int(size[1]);

    // Stages are read side by side on the worker pool, each into a part of
    // its own, and joined in their order, so the tables and the first fault
    // reported are the same as in one walk.
    const std::vector<pugi::xml_node> stageNodes =
        document.elementChildren(classifier.child("stages"));
    std::vector<StagePart> parts(stageNodes.size());
    const int width = cascade.width_, height = cascade.height_;
    // Later stages are the larger ones, so they are handed out first.
    runtime::WorkerPool::run(parts.size(),
                             runtime::WorkerPool::threadsFor(parts.size(), 1, STAGES_PER_THREAD),
                             [&](std::size_t i) {
                                 const std::size_t k = parts.size() - 1 - i;
                                 readStage(stageNodes[k], width, height, parts[k]);
                             });
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!parts[i].error.empty()) {
            error = "cascade stage " + std::to_string(i) + ": " + parts[i].error;
            return std::nullopt;
        }
    }
    // The parts go into the tables side by side as well, each from where the
    // parts before it end.
    std::vector<std::size_t> firstStumps(parts.size()), firstRects(parts.size());
    std::size_t stumpCount = 0, rectCount = 0;
    cascade.stages_.reserve(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        firstStumps[i] = stumpCount;
        firstRects[i] = rectCount;
        cascade.stages_.push_back(
            {parts[i].threshold, int(stumpCount), int(parts[i].stumps.size())});
        stumpCount += parts[i].stumps.size();
        rectCount += parts[i].rects.size();
    }
    cascade.stumps_.resize(stumpCount);
    cascade.rects_.resize(rectCount);
    runtime::WorkerPool::run(parts.size(),
                             runtime::WorkerPool::threadsFor(parts.size(), 1, STAGES_PER_THREAD),
                             [&](std::size_t i) {
                                 const StagePart& part = parts[i];
                                 Stump* stump = cascade.stumps_.data() + firstStumps[i];
                                 for (Stump s : part.stumps) {
                                     s.firstRect += int(firstRects[i]);
                                     *stump++ = s;
                                 }
                                 std::copy(part.rects.begin(), part.rects.end(),
                                           cascade.rects_.begin() + std::ptrdiff_t(firstRects[i]));
                             });
    if (cascade.stages_.empty()) {
        error = "cascade has no stages";
        return std::nullopt;
    }
    return cascade;
}

}  // namespace haar
