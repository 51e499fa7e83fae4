// The 3-parameter datum shift. The parameters are those of the table, not
// today's official ones: stored calibrations were made with them.
#include "geodesy/datums.h"
#include "geodesy/radians.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kWgs84A = 6378137.0;
constexpr double kWgs84F = 1.0 / 298.257223563;

} // namespace

bool IsValidDatumIndex(int index) {
    return index >= 0 && index < DatumCount;
}

bool IsValidEllipsoidIndex(int index) {
    return index >= 0 && index < EllipsoidCount;
}

void GetEllipsoidParams(int16_t datum, double& a, double& e2) {
    const TDatumInfo& row = DatumTable[IsValidDatumIndex(datum) ? datum : DatumWGS84];
    const TEllipsoidInfo& ellipsoid = EllipsoidTable[row.ellipsoid];
    const double f = 1.0 / ellipsoid.invF;
    a = ellipsoid.a;
    e2 = 2.0 * f - f * f;
}

void ShiftDatum(bool toDatum, double& lat, double& lon, int16_t datum) {
    if (datum == DatumWGS84 || !IsValidDatumIndex(datum)) return;
    const TDatumInfo& row = DatumTable[datum];
    const TEllipsoidInfo& ellipsoid = EllipsoidTable[row.ellipsoid];
    const double datumF = 1.0 / ellipsoid.invF;

    double a, f, targetF, sign;
    if (toDatum) {
        a = kWgs84A;
        f = kWgs84F;
        targetF = datumF;
        sign = -1.0;
    } else {
        a = ellipsoid.a;
        f = datumF;
        targetF = kWgs84F;
        sign = 1.0;
    }
    const double b = a * (1.0 - f);
    const double e2 = 2.0 * f - f * f;
    const double targetE2 = 2.0 * targetF - targetF * targetF;

    const double phi = lat * kDegToRad;
    const double lambda = lon * kDegToRad;
    // tan(atan(k tan phi)) is k tan phi: the geocentric latitude's tangent
    // needs no round trip through the angle.
    const double tanPsi =
        (lat == 0.0 || lat == 90.0 || lat == -90.0) ? std::tan(phi) : (1.0 - e2) * std::tan(phi);
    const double denom = a * a * tanPsi * tanPsi + b * b;

    const double p = std::fabs(a * b / std::sqrt(denom));
    double x, y;
    if (lon == 90.0 || lon == -90.0) {
        x = 0.0;
        y = p;
    } else {
        // p / sqrt(1 + tan^2) and that times |tan|, from one sine and cosine.
        x = std::fabs(p * std::cos(lambda));
        y = std::fabs(p * std::sin(lambda));
    }
    if (lon < -90.0 || lon > 90.0) x = -x;
    if (lon < 0.0) y = -y;

    double z;
    if (lat == 90.0)
        z = b;
    else if (lat == -90.0)
        z = -b;
    else
        z = tanPsi * std::sqrt(a * a * b * b / denom);

    x += sign * row.dX;
    y += sign * row.dY;
    z += sign * row.dZ;

    // The new geocentric latitude's tangent, straight into the geodetic one.
    const double newPhi = std::atan(z / std::sqrt(x * x + y * y) / (1.0 - targetE2));
    double newLambda = std::atan(y / x);
    if (x < 0.0) newLambda += (y > 0.0 ? std::numbers::pi : -std::numbers::pi);

    lat = newPhi / kDegToRad;
    lon = newLambda / kDegToRad;
}
