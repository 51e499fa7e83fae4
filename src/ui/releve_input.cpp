/*
 * Reads releve numbers, gives the range of distances and keeps a format index within its list.
 */
#include "ui/releve_input.h"

#include "foundation/distance.h"
#include "foundation/number_scan.h"

#include <cmath>

std::optional<double> ReadReleveNumber(const std::string& text) {
    double value = 0.0;
    // The finite test refuses infinities and NaN, which a range comparison might let through.
    if (!ScanDouble(text, value) || !std::isfinite(value)) return std::nullopt;
    return value;
}

TNumberDomain ReleveDistanceDomain() {
    return EarthLengthDomain(TDistance().GetUnit(), 0.0);
}

int BoundFormatIndex(int selected, int count) {
    if (count <= 0) return -1;
    return selected >= 0 && selected < count ? selected : 0;
}
