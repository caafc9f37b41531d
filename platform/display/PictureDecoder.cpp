#include "display/PictureDecoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <exception>
#include <string_view>

#include "runtime/PictureLoader.h"
#include "runtime/WorkerPool.h"

namespace display {

std::shared_ptr<raster::BitmapData> PictureDecoder::decode(const std::string& bytes,
                                                           std::string& error) {
    // The reader reads the bytes where they are, without a copy.
    QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    // The app's own pictures are PNGs. Named, and with nothing left for Qt
    // to find out, a PNG is read by Qt's own reader at once; otherwise Qt
    // first loads every image format plug-in it has (TIFF, WebP, MNG and the
    // libraries behind them) to ask each one.
    static constexpr std::string_view PNG_SIGNATURE = "\x89PNG\r\n\x1a\n";
    if (std::string_view(bytes).substr(0, PNG_SIGNATURE.size()) == PNG_SIGNATURE) {
        reader.setFormat("png");
        reader.setAutoDetectImageFormat(false);
    }
    const QSize size = reader.size();
    if (size.isValid() &&
        !runtime::PictureLoader::sizeLimitPassed(size.width(), size.height()).empty()) {
        error = "picture too large";
        return nullptr;
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        error = reader.errorString().toStdString();
        return nullptr;
    }
    return std::make_shared<raster::BitmapData>(image);
}

PictureDecoder::PictureDecoder(std::vector<std::string> pictures)
    : state_(std::make_shared<State>()) {
    state_->pictures = std::move(pictures);
    state_->results.resize(state_->pictures.size());
    if (state_->pictures.empty()) return;
    // One picture is one item: a PNG inflates on one thread, so pictures
    // side by side are what the pool can share.
    thread_ = std::thread([state = state_] {
        const std::size_t count = state->pictures.size();
        runtime::WorkerPool::run(count, runtime::WorkerPool::threadsFor(count, 1, 1),
                                 [&state](std::size_t i) {
                                     Result result;
                                     try {
                                         result.bitmap = decode(state->pictures[i], result.error);
                                     } catch (const std::exception& e) {
                                         result.bitmap.reset();
                                         result.error = e.what();
                                     }
                                     result.bytes = std::move(state->pictures[i]);
                                     const std::lock_guard lock(state->mutex);
                                     state->results[i] = std::move(result);
                                     state->done.notify_all();
                                 });
    });
}

PictureDecoder::~PictureDecoder() {
    if (thread_.joinable()) thread_.join();
}

std::optional<PictureDecoder::Result> PictureDecoder::take(std::size_t index,
                                                           std::chrono::milliseconds wait) {
    if (index >= state_->results.size()) return Result{nullptr, "no such picture", {}};
    std::unique_lock lock(state_->mutex);
    std::optional<Result>& slot = state_->results[index];
    if (!slot && !state_->done.wait_for(lock, wait, [&] { return slot.has_value(); })) {
        return std::nullopt;
    }
    std::optional<Result> taken = std::move(slot);
    // Handed over once: what stays behind is an empty result.
    slot = Result{nullptr, "already taken", {}};
    return taken;
}

}  // namespace display
