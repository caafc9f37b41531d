#pragma once

#include <sstream>
#include <string>

#include "runtime/Console.h"

// Hands any values to the debug console, separated by single blanks. It never
// fails and nothing it receives is ever shown to the user.
template <typename... Values>
void log(const Values&... values) {
    std::ostringstream line;
    bool first = true;
    ((line << (first ? "" : " ") << values, first = false), ...);
    runtime::Console::write(line.str());
}
