/*
 * Takes the three strings by value and moves them into the members.
 */
#include "gallery/GalleryItem.h"

GalleryItem::GalleryItem(std::string title, std::string url, std::string thumbURL)
    : title(std::move(title)), url(std::move(url)), thumbURL(std::move(thumbURL)) {}
