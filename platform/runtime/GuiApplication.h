#pragma once

namespace runtime {

// Whether there is a display for windows and GPU contexts: a Qt platform
// chosen through QT_QPA_PLATFORM, or an X or a Wayland display.
bool displayAvailable();

// The one place a program without an application of its own (tests, tools,
// benchmarks) gets its QGuiApplication, which fonts, text layout, surfaces
// and GPU contexts need. Makes one for the life of the process when there is
// none yet; without a display it uses Qt's offscreen platform, which still
// has fonts and images (a GPU context or a window refuses a missing display
// with its own message before it gets here). Returns false when the program
// runs a non-GUI Qt application instead.
bool ensureGuiApplication();

}  // namespace runtime
