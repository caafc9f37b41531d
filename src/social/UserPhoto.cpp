/*
 * Moves the four strings it is given into a photo record, nothing else.
 */
#include "social/UserPhoto.h"

UserPhoto::UserPhoto(std::string pid, std::string src_big, std::string src_small,
                     std::string caption)
    : pid_(std::move(pid)),
      src_big_(std::move(src_big)),
      src_small_(std::move(src_small)),
      caption_(std::move(caption)) {}
