#pragma once

#include <functional>
#include <string>

namespace runtime {

// The debug console: lines written here go to the developer (standard error
// by default), never to the user. Tests may install a sink to read them.
class Console {
  public:
    using Sink = std::function<void(const std::string&)>;

    static void write(const std::string& line);
    // Installs `sink` in place of standard error; returns the previous one
    // (empty for standard error).
    static Sink setSink(Sink sink);
    static void setEnabled(bool enabled);
};

}  // namespace runtime
