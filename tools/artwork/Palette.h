#pragma once

#include <QColor>

// The app's colours. The sky blue is the message bubbles' and face frames'
// colour and the orange the busy text's, so the artwork is built around them.
namespace artwork::palette {

inline const QColor navyTop{0x24, 0x4C, 0x86};
inline const QColor navyBottom{0x0E, 0x1C, 0x38};
inline const QColor navyDeep{0x0A, 0x15, 0x2B};
inline const QColor sky{0x87, 0xD1, 0xFF};
inline const QColor skyDeep{0x2F, 0x86, 0xD6};
inline const QColor skyPale{0xE3, 0xF4, 0xFF};
inline const QColor orange{0xF5, 0xA5, 0x03};
inline const QColor orangeDeep{0xE0, 0x6E, 0x00};
inline const QColor white{0xFF, 0xFF, 0xFF};
inline const QColor ink{0x17, 0x2A, 0x4A};
inline const QColor muted{0x5B, 0x6F, 0x8C};
inline const QColor slate{0x4A, 0x5D, 0x7E};
inline const QColor slateDeep{0x2C, 0x3B, 0x57};

}  // namespace artwork::palette

namespace artwork {

// The editor's strips lie over the bottom of the picture; their artwork is
// never solid, so the picture shows through: the tiles behind the preset
// faces are a veil, and faces, effect samples and rims stay short of opaque.
constexpr int STRIP_VEIL_ALPHA = 80;
constexpr int STRIP_RIM_ALPHA = 200;
constexpr double STRIP_ART_OPACITY = 0.85;

}  // namespace artwork
