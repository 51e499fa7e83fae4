/*
 * Projects latitude and longitude onto a transverse Mercator plane and back by truncated power
 * series, and finds the latitude belonging to a conformal quantity. Both directions take the
 * ellipsoid from the datum and use MeridianArc to measure y from the origin latitude. To undo each
 * other they must be given the same datum, origin, central meridian and k0. No state is kept
 * between calls.
 */
#include "geodesy/transverse_mercator.h"

#include "geodesy/datums.h"
#include "geodesy/radians.h"

#include <cmath>
#include <numbers>

namespace {

// The meridian arc from the sine and cosine of the latitude: the multiple
// angles come from them, which spares three sines on every point projected.
double MeridianArcSinCos(double latRad, double sinPhi, double cosPhi, double a, double e2) {
    const double e4 = e2 * e2;
    const double e6 = e4 * e2;
    // Double-angle identities, applied twice, give the sines of 2 and 4 times the latitude; the
    // sum rule for 4 + 2 gives the sixth.
    const double sin2 = 2.0 * sinPhi * cosPhi;
    const double cos2 = (cosPhi - sinPhi) * (cosPhi + sinPhi);
    const double sin4 = 2.0 * sin2 * cos2;
    const double cos4 = (cos2 - sin2) * (cos2 + sin2);
    const double sin6 = sin4 * cos2 + cos4 * sin2;
    return a * ((1.0 - e2 / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0) * latRad -
                (3.0 * e2 / 8.0 + 3.0 * e4 / 32.0 + 45.0 * e6 / 1024.0) * sin2 +
                (15.0 * e4 / 256.0 + 45.0 * e6 / 1024.0) * sin4 - (35.0 * e6 / 3072.0) * sin6);
}

} // namespace

double MeridianArc(double latRad, double a, double e2) {
    // An origin on the equator gives exactly 0 without evaluating the series.
    if (latRad == 0.0) return 0.0;
    return MeridianArcSinCos(latRad, std::sin(latRad), std::cos(latRad), a, e2);
}

void LatLonToTM(double lat, double lon, double originLat, double centralMeridian, double k0, double& x,
                double& y, int16_t datum) {
    double a, e2;
    GetEllipsoidParams(datum, a, e2);
    const double ep2 = e2 / (1.0 - e2);
    const double phi = lat * kDegToRad;
    const double sinPhi = std::sin(phi);
    const double cosPhi = std::cos(phi);
    const double tanPhi = sinPhi / cosPhi;

    // The radius of curvature across the meridian at this latitude.
    const double n = a / std::sqrt(1.0 - e2 * sinPhi * sinPhi);
    const double t = tanPhi * tanPhi;
    const double c = ep2 * cosPhi * cosPhi;
    // The longitude difference in radians, shortened by the cosine of the latitude. The series are
    // in powers of A, so they lose accuracy as the point moves away from the central meridian.
    const double A = (lon - centralMeridian) * kDegToRad * cosPhi;
    const double m = phi == 0.0 ? 0.0 : MeridianArcSinCos(phi, sinPhi, cosPhi, a, e2);
    // Subtracting this arc below makes y zero at the origin latitude on the central meridian.
    const double m0 = MeridianArc(originLat * kDegToRad, a, e2);
    const double A2 = A * A;
    const double A3 = A2 * A;
    const double A4 = A3 * A;
    const double A5 = A4 * A;
    const double A6 = A5 * A;

    // Odd powers of A give x the sign of the side of the meridian; y has even powers and is the
    // same on both sides. With A = 0, x is 0 and y is k0 * (m - m0).
    x = k0 * n *
        (A + (1.0 - t + c) * A3 / 6.0 + (5.0 - 18.0 * t + t * t + 72.0 * c - 58.0 * ep2) * A5 / 120.0);
    y = k0 * (m - m0 +
              n * tanPhi *
                  (A2 / 2.0 + (5.0 - t + 9.0 * c + 4.0 * c * c) * A4 / 24.0 +
                   (61.0 - 58.0 * t + t * t + 600.0 * c - 330.0 * ep2) * A6 / 720.0));
}

void TMToLatLon(double x, double y, double originLat, double centralMeridian, double k0, double& lat,
                double& lon, int16_t datum) {
    double a, e2;
    GetEllipsoidParams(datum, a, e2);
    const double ep2 = e2 / (1.0 - e2);
    // Undoes the scale before adding the origin's arc, the reverse of the forward order, which
    // leaves the distance from the equator.
    const double m = y / k0 + MeridianArc(originLat * kDegToRad, a, e2);

    const double root = std::sqrt(1.0 - e2);
    const double e1 = (1.0 - root) / (1.0 + root);
    const double mu = m / (a * (1.0 - e2 / 4.0 - 3.0 * e2 * e2 / 64.0 - 5.0 * e2 * e2 * e2 / 256.0));
    const double e1_2 = e1 * e1;
    const double e1_3 = e1_2 * e1;
    const double e1_4 = e1_3 * e1;
    // The latitude at which the central meridian has arc length m. The correction terms below
    // start from it, and at x = 0 it is the result.
    const double phi1 = mu + (3.0 * e1 / 2.0 - 27.0 * e1_3 / 32.0) * std::sin(2.0 * mu) +
                        (21.0 * e1_2 / 16.0 - 55.0 * e1_4 / 32.0) * std::sin(4.0 * mu) +
                        (151.0 * e1_3 / 96.0) * std::sin(6.0 * mu) +
                        (1097.0 * e1_4 / 512.0) * std::sin(8.0 * mu);

    const double sinPhi1 = std::sin(phi1);
    const double cosPhi1 = std::cos(phi1);
    const double tanPhi1 = std::tan(phi1);
    const double c1 = ep2 * cosPhi1 * cosPhi1;
    const double t1 = tanPhi1 * tanPhi1;
    const double w = 1.0 - e2 * sinPhi1 * sinPhi1;
    const double n1 = a / std::sqrt(w);
    const double r1 = a * (1.0 - e2) / std::pow(w, 1.5);
    // The scaled distance from the central meridian in units of the local radius, the counterpart
    // of A.
    const double d = x / (n1 * k0);
    const double d2 = d * d;
    const double d3 = d2 * d;
    const double d4 = d3 * d;
    const double d5 = d4 * d;
    const double d6 = d5 * d;

    const double phi =
        phi1 -
        (n1 * tanPhi1 / r1) *
            (d2 / 2.0 - (5.0 + 3.0 * t1 + 10.0 * c1 - 4.0 * c1 * c1 - 9.0 * ep2) * d4 / 24.0 +
             (61.0 + 90.0 * t1 + 298.0 * c1 + 45.0 * t1 * t1 - 252.0 * ep2 - 3.0 * c1 * c1) * d6 / 720.0);
    const double dLambda =
        (d - (1.0 + 2.0 * t1 + c1) * d3 / 6.0 +
         (5.0 - 2.0 * c1 + 28.0 * t1 - 3.0 * c1 * c1 + 8.0 * ep2 + 24.0 * t1 * t1) * d5 / 120.0) /
        cosPhi1;

    lat = phi / kDegToRad;
    lon = centralMeridian + dLambda / kDegToRad;
    // Removes rounding residue, so a result such as -3e-9 becomes a plain 0. The limit is about
    // 5.6 mm of latitude.
    if (std::fabs(lat) < 5e-8) lat = 0.0;
    if (std::fabs(lon) < 5e-8) lon = 0.0;
}

void LatitudeFromConformalT(double& latRad, double e, double t) {
    constexpr double halfPi = std::numbers::pi / 2.0;
    // The solution for a sphere, exact when e is 0. With t = 1 it gives 0, and the first pass
    // confirms it.
    double phi = halfPi - 2.0 * std::atan(t);
    for (int i = 0; i < 20; ++i) {
        const double es = e * std::sin(phi);
        const double next = halfPi - 2.0 * std::atan(t * std::pow((1.0 - es) / (1.0 + es), e / 2.0));
        const bool done = std::fabs(next - phi) < 1e-8;
        // Stored before the loop can end, so the step that meets the tolerance is kept.
        phi = next;
        if (done) break;
    }
    latRad = phi;
}
