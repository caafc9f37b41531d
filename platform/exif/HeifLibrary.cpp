#include "exif/HeifLibrary.h"

#include <stdexcept>

namespace exif {

// Each member is the library's function of the same name with "heif_" before
// it, as the header declares it.
#define HEIF_FUNCTION(name) name(library_.function<decltype(::heif_##name)>("heif_" #name))

const HeifLibrary& HeifLibrary::process() {
    // Opened once, by whichever thread asks first, while the others wait;
    // never closed (see the header).
    static const HeifLibrary* const library = new HeifLibrary(SONAME);
    return *library;
}

HeifLibrary::HeifLibrary(const std::string& file) try
    : library_(file),
      HEIF_FUNCTION(context_alloc),
      HEIF_FUNCTION(context_free),
      HEIF_FUNCTION(context_set_max_decoding_threads),
      HEIF_FUNCTION(context_read_from_memory_without_copy),
      HEIF_FUNCTION(context_get_primary_image_handle),
      HEIF_FUNCTION(image_handle_release),
      HEIF_FUNCTION(image_handle_get_width),
      HEIF_FUNCTION(image_handle_get_height),
      HEIF_FUNCTION(image_handle_get_ispe_width),
      HEIF_FUNCTION(image_handle_get_ispe_height),
      HEIF_FUNCTION(image_handle_has_alpha_channel),
      HEIF_FUNCTION(image_handle_get_list_of_metadata_block_IDs),
      HEIF_FUNCTION(image_handle_get_metadata_size),
      HEIF_FUNCTION(image_handle_get_metadata),
      HEIF_FUNCTION(decoding_options_alloc),
      HEIF_FUNCTION(decoding_options_free),
      HEIF_FUNCTION(decode_image),
      HEIF_FUNCTION(image_get_width),
      HEIF_FUNCTION(image_get_height),
      HEIF_FUNCTION(image_get_plane),
      HEIF_FUNCTION(image_release) {
} catch (const std::runtime_error& failure) {
    throw std::runtime_error(std::string("libheif could not be loaded: ") + failure.what());
}

#undef HEIF_FUNCTION

}  // namespace exif
