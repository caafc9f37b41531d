#pragma once

namespace display {

// Fonts and text layout need a QGuiApplication. Makes one, for the life of
// the process, when the program has none yet (tests, tools, benchmarks);
// without a display it uses Qt's offscreen platform, which still has fonts.
// Returns false when the program runs a non-GUI Qt application instead.
bool ensureGuiApplication();

}  // namespace display
