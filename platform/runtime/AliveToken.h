#pragma once

#include <memory>

namespace runtime {

// Tells work that may outlive an object whether the object is still there.
// The object holds an AliveToken as a member; a callback captures watch()
// and reads it before it touches the object: true while the holder exists,
// false from the moment the token is destroyed with it.
class AliveToken {
  public:
    using Watch = std::shared_ptr<const bool>;

    AliveToken() = default;
    ~AliveToken() { *alive_ = false; }
    AliveToken(const AliveToken&) = delete;
    AliveToken& operator=(const AliveToken&) = delete;

    Watch watch() const { return alive_; }

  private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace runtime
