/*
 * Sends each line to the installed sink, or to standard error when there is none.
 */
#include "runtime/Console.h"

#include <cstdio>

namespace runtime {

namespace {
Console::Sink& sink() {
    static Console::Sink value;
    return value;
}
bool& enabled() {
    static bool value = true;
    return value;
}
}  // namespace

void Console::write(const std::string& line) {
    // Checked before the sink, so switching the console off silences an installed sink as well.
    if (!enabled()) return;
    if (sink()) {
        sink()(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

Console::Sink Console::setSink(Sink value) {
    Sink previous = std::move(sink());
    sink() = std::move(value);
    return previous;
}

void Console::setEnabled(bool value) {
    enabled() = value;
}

}  // namespace runtime
