#include "facedetect/FacedetectorWeb.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "haar/CascadeDocument.h"
#include "haar/GreyPlane.h"
#include "haar/HaarDetector.h"
#include "haar/RectGrouping.h"
#include "haar/SobelEdges.h"
#include "haar/WorkMemory.h"
#include "log.h"
#include "runtime/WorkerPool.h"

namespace {

// Nearest whole number, halves upward.
double rounded(double v) {
    return std::floor(v + 0.5);
}

// Area before the grey plane that holds nothing of the search.
constexpr std::size_t RESERVED = 1024;
constexpr double TICK_MS = 60;
constexpr int TICKS = 3;
constexpr int GREY_ROWS_PER_BAND = 16;
constexpr std::size_t GREY_PIXELS_PER_THREAD = 20000;

}  // namespace

struct FacedetectorWeb::Search {
    haar::WorkMemory ram;
    haar::GreyPlane grey;
    haar::SobelEdges edges;
    std::uint8_t* edgePlane = nullptr;
    std::size_t detectorOffset = 0;
    haar::HaarDetector detector;
    std::unique_ptr<haar::CascadeDocument> cascade;
};

FacedetectorWeb::FacedetectorWeb() : search_(std::make_unique<Search>()) {}

FacedetectorWeb::~FacedetectorWeb() {
    dispose();
}

const haar::HaarDetector& FacedetectorWeb::detector() const {
    return search_->detector;
}

std::size_t FacedetectorWeb::ramSize() const {
    return search_->ram.size();
}

std::size_t FacedetectorWeb::workingMemorySize(int mapWidth, int mapHeight) {
    const std::size_t n = std::size_t(mapWidth) * std::size_t(mapHeight);
    // The equalisation counts in the edge plane's first bytes and past them,
    // which only a map of a few dozen pixels would not leave room for.
    return std::max(RESERVED + 5 * n + haar::SobelEdges::workAreaSize(mapWidth, mapHeight) +
                        haar::HaarDetector::workAreaSize(mapWidth, mapHeight),
                    RESERVED + n + haar::GreyPlane::COUNTERS_SIZE);
}

void FacedetectorWeb::detect(raster::BitmapDataPtr image, double toImageScale,
                             const std::string& picSource) {
    if (state_ != State::Idle) {
        // One object serves one search; its first search goes on undisturbed.
        log("FacedetectorWeb::detect: a detector searches only once; call ignored");
        return;
    }
    state_ = State::Loading;

    scaleFactor_ = 2;
    baseScale_ = 2;
    scaleIncrement_ = 1.2;
    stepIncrement_ = 0.05;
    edgeDensity_ = 0.01;
    if (picSource == "webcam") {
        baseScale_ = toImageScale;
        stepIncrement_ = 0.03;
        scaleFactor_ = 1.5;
    }

    if (!image || image->disposed()) {
        failLater("FacedetectorWeb::detect: no photo");
        return;
    }
    const int mapWidth = int(image->width() / scaleFactor_);
    const int mapHeight = int(image->height() / scaleFactor_);
    if (mapWidth < 1 || mapHeight < 1) {
        failLater("FacedetectorWeb::detect: photo " + std::to_string(image->width()) + "x" +
                  std::to_string(image->height()) + " is too small to search");
        return;
    }
    try {
        // The search's own copy of the photo shares the caller's pixels until
        // either side changes them, which then makes that side a copy of its
        // own: a deep copy up front would cost as much as a grey conversion.
        photo_ = std::make_shared<raster::BitmapData>(*image);
        photoBuffer_ = photo_->transparent()
                           ? std::make_shared<raster::BitmapData>(image->width(), image->height(),
                                                                  false, 0xFF000000)
                           : std::make_shared<raster::BitmapData>(*photo_);
        // Made black band by band on the pool: on one thread, clearing the
        // map's megabyte or so took a large part of detect().
        detectionMap_ = std::make_shared<raster::BitmapData>(mapWidth, mapHeight, false,
                                                             raster::BitmapData::Unfilled{});
        forMapBands([this](int top, int rows) { detectionMap_->fillRows(0xFF000000, top, rows); });
        search_->ram = haar::WorkMemory(workingMemorySize(mapWidth, mapHeight));
    } catch (const std::exception& e) {
        photo_.reset();
        photoBuffer_.reset();
        detectionMap_.reset();
        failLater(std::string("FacedetectorWeb::detect: cannot make the search's images: ") +
                  e.what());
        return;
    }

    const std::size_t n = std::size_t(mapWidth) * std::size_t(mapHeight);
    std::uint8_t* greyPlane = search_->ram.data() + RESERVED;
    search_->edgePlane = greyPlane + n;
    std::uint8_t* edgeWork = search_->edgePlane + 4 * n;
    search_->detectorOffset =
        RESERVED + 5 * n + haar::SobelEdges::workAreaSize(mapWidth, mapHeight);

    search_->detector.setBaseScale(baseScale_);
    search_->detector.setScaleIncrement(scaleIncrement_);
    search_->detector.setStepIncrement(stepIncrement_);
    search_->detector.setEdgesDensity(255 * edgeDensity_);
    search_->detector.setEdgesPlane(search_->edgePlane);
    search_->detector.setStepsPerCycle(2);
    search_->detector.setImageUpdate([this] { updateImageAndEdges(); });

    search_->grey.setup(greyPlane, mapWidth, mapHeight);
    search_->edges.setup(edgeWork, mapWidth, mapHeight);

    loader_ = std::make_unique<MyURLLoader>("face");
    loader_->addEventListener(runtime::URLLoader::COMPLETE, this,
                              [this](runtime::Event&) { onCascadeLoaded(); });
    loader_->addEventListener(runtime::URLLoader::IO_ERROR, this, [this](runtime::Event& e) {
        onCascadeFailed(e.dataAs<std::string>());
    });
    loader_->load(XML_FACE_URL);
    addEventListener(ALL_XML_READ, this, [this](runtime::Event&) { onAllXMLRead(); });
    // The cascade's parse, shared among the pool's threads, follows as soon as
    // the file is read: the helpers get up meanwhile.
    runtime::WorkerPool::wake();
}

void FacedetectorWeb::onCascadeLoaded() {
    auto document = std::make_unique<haar::CascadeDocument>();
    std::string error;
    if (!document->parse(loader_->takeData(), error)) {
        onCascadeFailed(error);
        return;
    }
    search_->cascade = std::move(document);
    dispatchEvent(ALL_XML_READ);
}

void FacedetectorWeb::onCascadeFailed(const std::string& cause) {
    failLater("FacedetectorWeb: cascade " + std::string(XML_FACE_URL) + " unusable: " + cause);
}

void FacedetectorWeb::onAllXMLRead() {
    removeEventListener(ALL_XML_READ, this);
    std::string error;
    if (!search_->detector.setup(search_->ram.data() + search_->detectorOffset, detectionMap_,
                                 *search_->cascade, error)) {
        onCascadeFailed(error);
        return;
    }
    state_ = State::Scanning;
    timer_ = std::make_unique<runtime::Timer>(TICK_MS, TICKS);
    timer_->addEventListener(runtime::Timer::TIMER, this,
                             [this](runtime::Event&) { DetectFace(); });
    timer_->start();
}

void FacedetectorWeb::DetectFace() {
    drawPhoto();
    search_->detector.step();
    if (search_->detector.currentStep() != 1) return;
    timer_->removeEventListener(runtime::Timer::TIMER, this);
    sendResult();
}

// An opaque photo drawn at its own size over the opaque buffer covers it with
// its own pixels, so the buffer takes them over (shared until changed).
void FacedetectorWeb::drawPhoto() {
    if (photo_->transparent()) {
        photoBuffer_->draw(*photo_);
    } else {
        *photoBuffer_ = *photo_;
    }
}

void FacedetectorWeb::updateImageAndEdges() {
    reduceAndGreyMap();
    search_->grey.fillFromPixels(*detectionMap_);
    // The edge plane's first bytes are free until the edges are written.
    search_->grey.equalise(search_->edgePlane);
    search_->edges.compute(search_->grey.data(), search_->edgePlane);
}

// The smoothed reduction and the grey conversion, band by band of rows on
// the worker pool: each band is turned grey while its pixels are still in
// the cache of the thread that drew them.
void FacedetectorWeb::reduceAndGreyMap() {
    raster::BitmapData& map = *detectionMap_;
    map.scanLine(0);  // the map's pixels are its own from here on
    const raster::Matrix reduction = raster::Matrix::scaling(1 / scaleFactor_, 1 / scaleFactor_);
    forMapBands([&](int top, int rows) {
        map.draw(*photoBuffer_, reduction, true, top, rows);
        map.applyColorMatrix(GRAYSCALE_MATRIX, top, rows);
    });
}

void FacedetectorWeb::forMapBands(const std::function<void(int top, int rows)>& work) const {
    const raster::BitmapData& map = *detectionMap_;
    const int bands = (map.height() + GREY_ROWS_PER_BAND - 1) / GREY_ROWS_PER_BAND;
    const std::size_t threads = runtime::WorkerPool::threadsFor(
        std::size_t(bands), std::size_t(GREY_ROWS_PER_BAND) * map.width(), GREY_PIXELS_PER_THREAD);
    runtime::WorkerPool::run(std::size_t(bands), threads, [&](std::size_t band) {
        work(int(band) * GREY_ROWS_PER_BAND, GREY_ROWS_PER_BAND);
    });
}

void FacedetectorWeb::sendResult() {
    state_ = State::Finished;
    const std::vector<haar::DetectionRect>& hits = search_->detector.hits();
    if (hits.empty()) {
        dispatchEvent(FACE_NOT_DETECTED);
        return;
    }
    std::vector<std::shared_ptr<FaceData>> faces;
    for (const haar::DetectionRect& face : facesFromHits(hits)) {
        const FaceData::Rects rects =
            faceRects(face, scaleFactor_, photo_->width(), photo_->height());
        faces.push_back(std::make_shared<FaceData>(rects, cropFace(*photo_, rects[0])));
    }
    faces_ = std::move(faces);
    // The last thing of the tick: the listener may dispose of this object.
    dispatchEvent(FACE_DETECTED);
}

void FacedetectorWeb::failLater(const std::string& cause) {
    log(cause);
    state_ = State::Finished;
    pendingFailure_ = runtime::callLater([this] {
        pendingFailure_ = 0;
        dispatchEvent(FACE_NOT_DETECTED);
    });
}

void FacedetectorWeb::dispose() {
    if (state_ == State::Released) return;
    state_ = State::Released;
    if (pendingFailure_) runtime::clearTimeout(pendingFailure_);
    pendingFailure_ = 0;
    if (timer_) timer_->stop();
    timer_.reset();
    loader_.reset();
    search_->cascade.reset();
    removeEventListener(ALL_XML_READ, this);
    if (photo_) photo_->dispose();
    if (photoBuffer_) photoBuffer_->dispose();
    if (detectionMap_) detectionMap_->dispose();
    photo_.reset();
    photoBuffer_.reset();
    detectionMap_.reset();
    search_->ram.dispose();
    faces_.clear();
}

std::vector<haar::DetectionRect> FacedetectorWeb::facesFromHits(
    const std::vector<haar::DetectionRect>& hits) {
    std::vector<haar::DetectionRect> grouped = haar::RectGrouping::group(hits, 3);
    if (grouped.empty()) grouped = haar::RectGrouping::group(hits, 2);
    grouped = groupInsiders(std::move(grouped));
    return grouped.empty() ? hits : grouped;
}

std::vector<haar::DetectionRect> FacedetectorWeb::groupInsiders(
    std::vector<haar::DetectionRect> faces) {
    auto inside = [](const haar::DetectionRect& a, const haar::DetectionRect& b) {
        return a.x >= b.x && a.y >= b.y && a.x + a.width <= b.x + b.width &&
               a.y + a.height <= b.y + b.height;
    };
    for (std::size_t i = 0; i < faces.size();) {
        bool nested = false;
        for (std::size_t j = 0; j < faces.size() && !nested; ++j) {
            nested = j != i && inside(faces[i], faces[j]);
        }
        if (nested) {
            faces.erase(faces.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
    return faces;
}

FaceData::Rects FacedetectorWeb::faceRects(const haar::DetectionRect& face, double scaleFactor,
                                           double photoWidth, double photoHeight) {
    const double x = face.x, y = face.y, w = face.width, h = face.height;
    FaceData::Rects rects = {
        raster::Rect{x, y, w, h},
        raster::Rect{x + 0.6075 * w, y + 0.3 * h, 0.225 * w, 0.1875 * h},
        raster::Rect{x + 0.19 * w, y + 0.3 * h, 0.225 * w, 0.1875 * h},
        // The mouth's top lies a quarter of its height below the lower third.
        raster::Rect{x + 0.25 * w, y + (2.0 / 3 + 0.05625) * h, 0.5 * w, 0.225 * h},
    };
    for (raster::Rect& r : rects) {
        r = {r.x * scaleFactor, r.y * scaleFactor, r.width * scaleFactor, r.height * scaleFactor};
    }
    rects[0] = enlargeFaceBox(rects[0], photoWidth, photoHeight);
    return rects;
}

raster::Rect FacedetectorWeb::enlargeFaceBox(raster::Rect box, double photoWidth,
                                             double photoHeight) {
    // One side at a time: the size grows by `factor`, rounded, unless that
    // reaches the photo's extent, which it then takes from 0. The shift comes
    // from the new size: the top moves up by 0.2 of the new height, the left
    // edge by 0.1 of the new width. Only the start is kept inside the photo.
    auto grow = [](double& start, double& size, double factor, double extent) {
        if (size * factor < extent) {
            const double grown = rounded(size * factor);
            start -= rounded((grown * factor - grown) * 0.5);
            size = grown;
        } else {
            size = extent;
            start = 0;
        }
        if (start < 0) start = 0;
    };
    grow(box.y, box.height, 1.4, photoHeight);
    grow(box.x, box.width, 1.2, photoWidth);
    return box;
}

raster::BitmapDataPtr FacedetectorWeb::cropFace(const raster::BitmapData& photo,
                                                const raster::Rect& box) {
    const int width = int(box.width), height = int(box.height);
    auto crop = std::make_shared<raster::BitmapData>(width, height, true, 0xFFFFFFFF);
    crop->copyPixels(photo, {std::trunc(box.x), std::trunc(box.y), double(width), double(height)},
                     {0, 0});
    return crop;
}
