/*
 * Keeps at most one fetch pending and cancels it on destruction, as its callback uses this object.
 */
#include "runtime/URLLoader.h"

namespace runtime {

URLLoader::~URLLoader() {
    close();
}

void URLLoader::load(const std::string& location) {
    close();
    location_ = location;
    data_.clear();
    loading_ = fetch(location, [this](FetchResult result) {
        // Cleared first, so a load() from a handler keeps its new id.
        loading_ = 0;
        if (result.ok) {
            data_ = std::move(result.bytes);
            dispatchEvent(COMPLETE);
        } else {
            dispatchEvent(IO_ERROR, std::string(result.error));
        }
    });
}

void URLLoader::close() {
    if (loading_) cancelFetch(loading_);
    loading_ = 0;
}

}  // namespace runtime
