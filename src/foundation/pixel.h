#pragma once
// Screen, picture and curve coordinates are doubles; they become pixels by
// truncation toward zero, never by rounding. NaN gives 0 and out-of-range values
// (infinities included) are clamped, so no conversion is undefined.
#include <cmath>
#include <limits>

inline int ToPixel(double v) {
    if (std::isnan(v)) return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<int>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<int>::max());
    if (v <= lo) return std::numeric_limits<int>::min();
    if (v >= hi) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

// A position that a conversion left a hair from a whole pixel (329.99999999 for 330)
// is that pixel; any other truncates as ToPixel does. Offsets added to it in whole
// pixels (a drag) then move it by exactly that many.
inline int ToWholePixel(double v) {
    constexpr double kHair = 1e-6;
    const double nearest = std::round(v);
    return ToPixel(std::fabs(v - nearest) < kHair ? nearest : v);
}

// A screen coordinate as a pixel to draw at, held within 2^29 of the origin: far
// beyond any device, so a far point is still drawn off the picture, and the small
// offsets that drawing adds to it (marks, labels, pen widths) cannot overflow.
inline int ToDrawPixel(double v) {
    constexpr int kReach = 1 << 29;
    const int p = ToPixel(v);
    return p < -kReach ? -kReach : p > kReach ? kReach : p;
}
