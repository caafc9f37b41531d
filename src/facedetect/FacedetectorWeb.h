#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "haar/DetectionRect.h"
#include "morph/FaceData.h"
#include "raster/BitmapData.h"
#include "runtime/Clock.h"
#include "runtime/EventDispatcher.h"
#include "runtime/Timer.h"
#include "utils/MyURLLoader.h"

namespace haar {
class HaarDetector;
}

// Finds the faces in the working photo and cuts each one out into a FaceData.
//
// detect() prepares everything and starts loading the cascade; the scan runs
// in the first two ticks of a 60 ms timer (image update, running sums and
// the smaller window sizes in the first, the rest in the second), and the
// second tick groups the hits and sends "FaceDetected" or "FaceNotDetected".
// No event is ever sent inside detect(), so listeners may be added after it.
// A cascade that cannot be loaded or used also ends in "FaceNotDetected", so
// a caller never waits for ever.
class FacedetectorWeb : public runtime::EventDispatcher {
  public:
    static constexpr const char* FACE_DETECTED = "FaceDetected";
    static constexpr const char* FACE_NOT_DETECTED = "FaceNotDetected";
    static constexpr const char* ALL_XML_READ = "AllXMLRead";
    static constexpr const char* XML_FACE_URL = "data/haarcascade_frontalface_default.xml";
    static constexpr std::array<float, 20> GRAYSCALE_MATRIX = {0.2989f, 0.587f, 0.114f, 0, 0,  //
                                                               0.2989f, 0.587f, 0.114f, 0, 0,  //
                                                               0.2989f, 0.587f, 0.114f, 0, 0,  //
                                                               0,       0,      0,      1, 0};

    FacedetectorWeb();
    ~FacedetectorWeb() override;

    // "webcam" picks the advanced search (larger map, finer step, smallest
    // window `toImageScale` times the cascade's); any other source the normal.
    void detect(raster::BitmapDataPtr image, double toImageScale = 3,
                const std::string& picSource = "photo");
    const std::vector<std::shared_ptr<FaceData>>& getAllFaces() const { return faces_; }
    // Frees the cascade, the images and the working memory, and drops the face
    // list (the records themselves belong to whoever took them). Safe to
    // repeat; nothing is sent afterwards.
    void dispose();

    double scaleFactor() const { return scaleFactor_; }
    double baseScale() const { return baseScale_; }
    double scaleIncrement() const { return scaleIncrement_; }
    double stepIncrement() const { return stepIncrement_; }
    double edgeDensity() const { return edgeDensity_; }
    const raster::BitmapDataPtr& detectionMap() const { return detectionMap_; }
    const haar::HaarDetector& detector() const;
    std::size_t ramSize() const;

    // Length of the working memory for a map of the given size.
    static std::size_t workingMemorySize(int mapWidth, int mapHeight);
    // Faces out of the raw hits: grouped with 3 neighbours, else 2, nested
    // faces removed; the raw hits themselves when that leaves nothing.
    static std::vector<haar::DetectionRect> facesFromHits(
        const std::vector<haar::DetectionRect>& hits);
    // Removes, in list order, each rectangle that lies inside another one still
    // in the list (equal edges count as inside).
    static std::vector<haar::DetectionRect> groupInsiders(std::vector<haar::DetectionRect> faces);
    // The enlarged face box and the eyes and mouth, in photo pixels, of a face
    // found in the map.
    static FaceData::Rects faceRects(const haar::DetectionRect& face, double scaleFactor,
                                     double photoWidth, double photoHeight);
    static raster::Rect enlargeFaceBox(raster::Rect box, double photoWidth, double photoHeight);
    // The photo's pixels under `box`, opaque white where the box leaves the photo.
    static raster::BitmapDataPtr cropFace(const raster::BitmapData& photo, const raster::Rect& box);

  private:
    void onCascadeLoaded();
    void onCascadeFailed(const std::string& cause);
    void onAllXMLRead();
    void DetectFace();
    void drawPhoto();
    void updateImageAndEdges();
    void reduceAndGreyMap();
    // `work` for every band of rows of the detection map, side by side on
    // the worker pool.
    void forMapBands(const std::function<void(int top, int rows)>& work) const;
    void sendResult();
    // Logs `cause` and sends "FaceNotDetected" on a later turn.
    void failLater(const std::string& cause);

    enum class State { Idle, Loading, Scanning, Finished, Released };
    State state_ = State::Idle;

    double scaleFactor_ = 2;
    double baseScale_ = 2;
    double scaleIncrement_ = 1.2;
    double stepIncrement_ = 0.05;
    double edgeDensity_ = 0.01;

    raster::BitmapDataPtr photo_;
    raster::BitmapDataPtr photoBuffer_;
    raster::BitmapDataPtr detectionMap_;
    // The cascade, the working memory and the detector's steps over it.
    struct Search;
    std::unique_ptr<Search> search_;
    std::unique_ptr<MyURLLoader> loader_;
    std::unique_ptr<runtime::Timer> timer_;
    runtime::Clock::Id pendingFailure_ = 0;
    std::vector<std::shared_ptr<FaceData>> faces_;
};
