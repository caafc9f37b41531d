#pragma once

#include <optional>
#include <string>
#include <vector>

namespace haar {

class CascadeDocument;

// The classifier of a cascade document in the older OpenCV form (the root's
// child typed "opencv-haar-classifier"), flattened into arrays. Every node of
// a tree is read as a stump of upright rectangles.
class HaarCascade {
  public:
    // A Haar feature has at most three rectangles.
    static constexpr int MAX_RECTS = 3;

    struct Rect {
        int x, y, width, height;
        double weight;
    };
    struct Stump {
        double threshold, leftVal, rightVal;
        int firstRect, rectCount;
    };
    struct Stage {
        double threshold;
        int firstStump, stumpCount;
    };

    // Reads the classifier; on failure returns nothing and puts the cause in
    // `error`. Rectangles that do not lie inside the window are refused, since
    // the scan would read outside the map with them.
    static std::optional<HaarCascade> read(const CascadeDocument& document, std::string& error);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<Stage>& stages() const { return stages_; }
    const std::vector<Stump>& stumps() const { return stumps_; }
    const std::vector<Rect>& rects() const { return rects_; }

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Stage> stages_;
    std::vector<Stump> stumps_;
    std::vector<Rect> rects_;
};

}  // namespace haar
