#pragma once

#include <string>

// One entry of the photo picker's strip: the caption (carried along, shown
// nowhere), the full picture's address and the thumbnail's address.
class GalleryItem {
  public:
    GalleryItem(std::string title, std::string url, std::string thumbURL);

    std::string title;
    std::string url;
    std::string thumbURL;
};
