#pragma once
// Colours of the route model: 0x00BBGGRR values (red in the low byte), as the
// documents and settings store them.
#include "foundation/bgr_color.h"

#include <cstdint>

using TColor = std::uint32_t;

// A point or layer without a colour of its own: its layer's default colour.
inline constexpr TColor clDefaultColor = 0x1FFFFFFF;
