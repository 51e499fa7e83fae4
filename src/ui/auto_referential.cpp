#include "ui/auto_referential.h"

#include <cmath>

namespace autoReferential {

bool Compute(double scale, double dpi, int pictureHeight, TFrame& frame) {
    if (std::fabs(scale) < 1e-9 || std::fabs(dpi) < 1e-9) return false;
    frame = TFrame{};
    bool found = false;
    for (double multiplier = 100.0; multiplier <= 100000000.0; multiplier *= 10.0) {
        for (const double step : {1.0, 2.0, 5.0}) {
            const double length = step * multiplier;
            if (length > 2000.0) frame.unit = duKilometers;
            frame.lengthMetres = length;
            frame.pixels = dpi * (100.0 * length / scale) / 2.54;
            // The first length of 200 pixels or more: between 200 and 400 as a rule, and
            // up to 500 where the step from 2 to 5 leaps over the whole band.
            if (frame.pixels >= 200.0 - 1e-9) {
                found = true;
                break;
            }
        }
        if (found) break;
    }
    if (!found) return false; // no round length gives a frame that can be clicked
    frame.p0 =
        pictureHeight > 0 ? TPixelPos{10.0, pictureHeight - 10.0} : TPixelPos{10.0, frame.pixels + 10.0};
    frame.p1 = TPixelPos{frame.p0.x + frame.pixels, frame.p0.y};
    frame.p2 = TPixelPos{frame.p0.x, frame.p0.y - frame.pixels};
    return true;
}

} // namespace autoReferential
