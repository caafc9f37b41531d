#pragma once

#include <QString>
#include <string>

namespace device {

// The device services keep text as UTF-8 std::string; Qt's calls take it as
// a QString.
inline QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace device
