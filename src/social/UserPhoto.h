#pragma once

#include <string>

// One photo of the user's Facebook photos: its id, the full picture's and
// the thumbnail's addresses and its caption; read-only once made.
class UserPhoto {
  public:
    UserPhoto(std::string pid, std::string src_big, std::string src_small, std::string caption);

    const std::string& pid() const { return pid_; }
    const std::string& src_big() const { return src_big_; }
    const std::string& src_small() const { return src_small_; }
    const std::string& caption() const { return caption_; }

  private:
    std::string pid_;
    std::string src_big_;
    std::string src_small_;
    std::string caption_;
};
