#pragma once

#include <libheif/heif.h>

#include <string>

#include "loader/SharedLibrary.h"

namespace exif {

// libheif, opened when the first HEIF photo is read rather than at launch:
// it brings its codecs (libde265, x265, libaom, dav1d and more) with it,
// which nothing but a HEIF photo needs. Holds the libheif functions that the
// HEIF readers call, each named as libheif names it without its "heif_".
class HeifLibrary {
  public:
    static constexpr const char* SONAME = "libheif.so.1";

    // The process's libheif, opened by the first call from any thread and
    // then shared. It stays loaded until the process ends: a picture that
    // libheif decoded keeps libheif's pixels and gives them back through it,
    // whenever its last copy goes. Throws as the constructor does; a call
    // after a failure tries again.
    static const HeifLibrary& process();

    // Opens `file` and looks up every function below. Throws
    // std::runtime_error, "libheif could not be loaded: " and the loader's
    // reason, when the library or one of the functions is missing.
    explicit HeifLibrary(const std::string& file);
    HeifLibrary(const HeifLibrary&) = delete;
    HeifLibrary& operator=(const HeifLibrary&) = delete;

  private:
    loader::SharedLibrary library_;

  public:
    decltype(&::heif_context_alloc) const context_alloc;
    decltype(&::heif_context_free) const context_free;
    decltype(&::heif_context_set_max_decoding_threads) const context_set_max_decoding_threads;
    decltype(&::heif_context_read_from_memory_without_copy)
        const context_read_from_memory_without_copy;
    decltype(&::heif_context_get_primary_image_handle) const context_get_primary_image_handle;
    decltype(&::heif_image_handle_release) const image_handle_release;
    decltype(&::heif_image_handle_get_width) const image_handle_get_width;
    decltype(&::heif_image_handle_get_height) const image_handle_get_height;
    decltype(&::heif_image_handle_get_ispe_width) const image_handle_get_ispe_width;
    decltype(&::heif_image_handle_get_ispe_height) const image_handle_get_ispe_height;
    decltype(&::heif_image_handle_has_alpha_channel) const image_handle_has_alpha_channel;
    decltype(&::heif_image_handle_get_list_of_metadata_block_IDs)
        const image_handle_get_list_of_metadata_block_IDs;
    decltype(&::heif_image_handle_get_metadata_size) const image_handle_get_metadata_size;
    decltype(&::heif_image_handle_get_metadata) const image_handle_get_metadata;
    decltype(&::heif_decoding_options_alloc) const decoding_options_alloc;
    decltype(&::heif_decoding_options_free) const decoding_options_free;
    decltype(&::heif_decode_image) const decode_image;
    decltype(&::heif_image_get_width) const image_get_width;
    decltype(&::heif_image_get_height) const image_get_height;
    decltype(&::heif_image_get_plane) const image_get_plane;
    decltype(&::heif_image_release) const image_release;
};

}  // namespace exif
