#pragma once

#include <string>

#include "runtime/URLLoader.h"

// The runtime's text loader with a name, so that one completion handler can
// tell which of several loads has finished.
class MyURLLoader : public runtime::URLLoader {
  public:
    explicit MyURLLoader(std::string name);

    const std::string& name() const { return name_; }

  private:
    std::string name_;
};
