// French Lambert zones I to IV and Lambert II extended, on the NTF datum. The
// zone number, in millions, is added to the northing.
#include "geodesy/datums.h"
#include "geodesy/national_grids.h"
#include "geodesy/radians.h"
#include "geodesy/transverse_mercator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace {

struct TLambertZone {
    double n, c, xs, ys, offset;
};

constexpr TLambertZone kZones[4] = {
    {0.7604059656, 11603796.98, 600000.0, 5657616.674, 1000000.0},
    {0.7289686274, 11745793.39, 600000.0, 6199695.768, 2000000.0},
    {0.6959127966, 11947992.52, 600000.0, 6791905.085, 3000000.0},
    {0.6712679322, 12136281.99, 234.358, 7239161.542, 4000000.0},
};

// Eccentricity of the French grids, a constant of its own (not from the table).
constexpr double kE = 0.08248325676;
constexpr double kParisLambda0 = 2.33722916666667 * kDegToRad; // Paris
constexpr double kMaxSine = 1.0 - 0x1p-53;

int ZoneRowOfPosition(double lat, double lon) {
    if (lat < 43.1 && lon > 8.41) return 3;
    const double grads = lat * 10.0 / 9.0;
    if (grads > 53.3) return 0;
    if (grads > 50.5) return 1;
    return 2;
}

// The zone row named by the first character of the northing's shortest text
// ("%.15g"), -1 when that character is not 1 to 4.
int ZoneRowOfNorthing(double y) {
    char text[64];
    const auto res = std::to_chars(text, text + sizeof text, y, std::chars_format::general, 15);
    if (res.ec != std::errc() || res.ptr == text) return -1;
    const int row = text[0] - '0' - 1;
    return row >= 0 && row <= 3 ? row : -1;
}

} // namespace

void SemicircleToLambertZone(const TSemicircle& point, double& x, double& y, int zoneRow) {
    double lat, lon;
    SemicircleToLatLon(point, lat, lon, DatumNTF);
    if (zoneRow < 0 || zoneRow > 3) zoneRow = ZoneRowOfPosition(lat, lon);
    const TLambertZone& z = kZones[zoneRow];
    const double phi = lat * kDegToRad;
    // The isometric latitude, log(tan(pi/4 + phi/2) ((1 - e sin)/(1 + e sin))^(e/2)),
    // written with inverse hyperbolic tangents of the sine alone. At a pole the
    // sine is held just inside 1, so that the result stays finite.
    const double sinPhi = std::clamp(std::sin(phi), -kMaxSine, kMaxSine);
    const double l = std::atanh(sinPhi) - kE * std::atanh(kE * sinPhi);
    const double r = z.c * std::exp(-z.n * l);
    const double gamma = z.n * (lon * kDegToRad - kParisLambda0);
    x = z.xs + r * std::sin(gamma);
    y = z.ys + z.offset - r * std::cos(gamma);
}

bool LambertZoneToSemicircle(TSemicircle& point, double x, double y, int zoneRow) {
    if (zoneRow == -1) zoneRow = ZoneRowOfNorthing(y);
    if (zoneRow < 0 || zoneRow > 3) return false;
    const TLambertZone& z = kZones[zoneRow];
    const double dx = x - z.xs;
    const double dy = z.ys + z.offset - y;
    const double r = std::sqrt(dx * dx + dy * dy);
    const double gamma = std::atan(dx / dy);
    const double l = -std::log(std::fabs(r / z.c)) / z.n;
    double phi;
    LatitudeFromConformalT(phi, kE, std::exp(l));
    const double lambda = gamma / z.n + kParisLambda0;
    LatLonToSemicircle(point, -phi / kDegToRad, lambda / kDegToRad, DatumNTF);
    return true;
}

void SemicircleToLambert(const TSemicircle& point, double& x, double& y) {
    SemicircleToLambertZone(point, x, y, -1);
}

bool LambertToSemicircle(TSemicircle& point, double x, double y) {
    return LambertZoneToSemicircle(point, x, y, -1);
}

void SemicircleToLambertIIExt(const TSemicircle& point, double& x, double& y) {
    SemicircleToLambertZone(point, x, y, 1);
}

void LambertIIExtToSemicircle(TSemicircle& point, double x, double y) {
    LambertZoneToSemicircle(point, x, y, 1);
}
