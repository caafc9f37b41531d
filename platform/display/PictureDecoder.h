#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "raster/BitmapData.h"

namespace display {

// Decodes pictures (PNG, JPEG) from their file bytes.
//
// decode() does one at once on the calling thread. An instance decodes a
// whole list side by side on the worker pool, from a thread of its own, so
// that the thread that made it goes on meanwhile (the main thread keeps
// drawing); take() hands each picture over once it is done, in whatever
// order the caller asks for them. The destructor waits for the decoding to
// end.
class PictureDecoder {
  public:
    struct Result {
        std::shared_ptr<raster::BitmapData> bitmap;  // null when the bytes are no picture
        std::string error;                           // why, when bitmap is null
        std::string bytes;                           // the picture's own, handed back
    };

    // A picture, or null with the cause in `error`; sizes a bitmap cannot
    // hold are refused before decoding.
    static std::shared_ptr<raster::BitmapData> decode(const std::string& bytes, std::string& error);

    // Starts decoding every entry of `pictures` at once.
    explicit PictureDecoder(std::vector<std::string> pictures);
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // The picture at `index` of the list, once decoded; nothing when it is
    // not after waiting up to `wait`. Each is handed over once, with its
    // bytes: the decoder keeps nothing of it afterwards.
    std::optional<Result> take(std::size_t index, std::chrono::milliseconds wait);

  private:
    struct State {
        std::vector<std::string> pictures;
        std::vector<std::optional<Result>> results;
        std::mutex mutex;
        std::condition_variable done;
    };

    std::shared_ptr<State> state_;
    std::thread thread_;
};

}  // namespace display
