/*
 * Inverts packed colours and weighs their brightness.
 */
#include "foundation/color_math.h"

namespace qorUtil {

std::uint32_t InverseColor(std::uint32_t colour) {
    return ~colour & 0x00FFFFFFu;
}

// White gives 76 + 150 + 28 = 254, pure red 76.
int ColorLuminance(std::uint32_t colour) {
    const int r = static_cast<int>(colour & 0xFF);
    const int g = static_cast<int>((colour >> 8) & 0xFF);
    const int b = static_cast<int>((colour >> 16) & 0xFF);
    return r * 30 / 100 + g * 59 / 100 + b * 11 / 100;
}

} // namespace qorUtil
