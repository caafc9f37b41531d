#pragma once

#include <libheif/heif.h>

#include <memory>

#include "exif/HeifLibrary.h"

namespace exif {

// Owners of libheif's objects, each released by its own libheif call. They
// hold objects of the process's libheif, which is open once one exists.
struct HeifRelease {
    void operator()(heif_context* context) const { HeifLibrary::process().context_free(context); }
    void operator()(heif_image_handle* handle) const {
        HeifLibrary::process().image_handle_release(handle);
    }
    void operator()(heif_image* image) const { HeifLibrary::process().image_release(image); }
    void operator()(heif_decoding_options* options) const {
        HeifLibrary::process().decoding_options_free(options);
    }
};

using HeifContextPtr = std::unique_ptr<heif_context, HeifRelease>;
using HeifHandlePtr = std::unique_ptr<heif_image_handle, HeifRelease>;
using HeifImagePtr = std::unique_ptr<heif_image, HeifRelease>;
using HeifOptionsPtr = std::unique_ptr<heif_decoding_options, HeifRelease>;

}  // namespace exif
