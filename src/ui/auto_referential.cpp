#include "ui/auto_referential.h"

#include <cmath>

namespace autoReferential {

bool Compute(double scale, double dpi, int pictureHeight, TFrame& frame) {
    if (std::fabs(scale) < 1e-9 || std::fabs(dpi) < 1e-9) return false;
    frame = TFrame{};
    for (double multiplier = 100.0; multiplier <= 100000000.0; multiplier *= 10.0) {
        bool found = false;
        for (const double step : {1.0, 2.0, 5.0}) {
            const double length = step * multiplier;
            if (length > 2000.0) frame.unit = duKilometers;
            frame.lengthMetres = length;
            frame.pixels = dpi * (100.0 * length / scale) / 2.54;
            if (frame.pixels > 200.0 && frame.pixels < 400.0) {
                found = true;
                break;
            }
        }
        if (found) break;
    }
    frame.p0 =
        pictureHeight > 0 ? TPixelPos{10.0, pictureHeight - 10.0} : TPixelPos{10.0, frame.pixels + 10.0};
    frame.p1 = TPixelPos{frame.p0.x + frame.pixels, frame.p0.y};
    frame.p2 = TPixelPos{frame.p0.x, frame.p0.y - frame.pixels};
    return true;
}

} // namespace autoReferential
