#pragma once
// Colour arithmetic on 0x00BBGGRR values (red in the low byte).
#include <cstdint>

namespace qorUtil {

// Red, green and blue each replaced by 255 minus itself; the top byte is 0.
std::uint32_t InverseColor(std::uint32_t colour);

// R·30/100 + G·59/100 + B·11/100, each term divided in integers: 0 to 254.
// Callers compare it with a threshold to choose black or white text.
int ColorLuminance(std::uint32_t colour);

} // namespace qorUtil
