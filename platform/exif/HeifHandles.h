#pragma once

#include <libheif/heif.h>

#include <memory>

namespace exif {

// Owners of libheif's objects, each released by its own libheif call.
struct HeifRelease {
    void operator()(heif_context* context) const { heif_context_free(context); }
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
    void operator()(heif_image* image) const { heif_image_release(image); }
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};

using HeifContextPtr = std::unique_ptr<heif_context, HeifRelease>;
using HeifHandlePtr = std::unique_ptr<heif_image_handle, HeifRelease>;
using HeifImagePtr = std::unique_ptr<heif_image, HeifRelease>;
using HeifOptionsPtr = std::unique_ptr<heif_decoding_options, HeifRelease>;

}  // namespace exif
