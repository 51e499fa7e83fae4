// The Swiss grid (oblique Mercator of a conformal sphere) on CH-1903.
#include "geodesy/datums.h"
#include "geodesy/national_grids.h"
#include "geodesy/radians.h"

#include <cmath>
#include <numbers>

// The grid's constants in a namespace of their own: unity batches compile this
// source together with the other grids, which have constants of the same names.
namespace ch {
namespace {

// Both origin angles are held in radians, ready for the trigonometric functions.
constexpr double kOriginLatitude = 46.95240556 * kDegToRad;
constexpr double kOriginLongitude = 7.43958333 * kDegToRad;
constexpr double kFalseEasting = 600000.0;
constexpr double kFalseNorthing = 200000.0;

} // namespace
} // namespace ch

namespace {

// Newton steps converge in a few steps inside the grid; the bound ends the
// loop for points far outside it.
constexpr int kMaxSteps = 50;

// What the projection derives from ellipsoid and origin: the squared eccentricity and its root,
// the longitude ratio alpha between ellipsoid and sphere, the origin's latitude b0 on the sphere,
// the constant k of the latitude mapping and the sphere's radius r.
struct TSwissConstants {
    double e2, e, alpha, b0, k, r;
};

const TSwissConstants& Constants() {
    // A function-local static is computed once, on the first call, and shared by both directions,
    // which keeps them consistent.
    static const TSwissConstants c = [] {
        TSwissConstants s;
        double a;
        GetEllipsoidParams(DatumCH1903, a, s.e2);
        s.e = std::sqrt(s.e2);
        const double cos2 = std::cos(ch::kOriginLatitude) * std::cos(ch::kOriginLatitude);
        s.alpha = std::sqrt(1.0 + s.e2 / (1.0 - s.e2) * cos2 * cos2);
        s.b0 = std::asin(std::sin(ch::kOriginLatitude) / s.alpha);
        const double es0 = s.e * std::sin(ch::kOriginLatitude);
        // Solves the latitude mapping for k at the origin, so that the origin latitude lands
        // exactly on b0.
        s.k = std::log(std::tan(std::numbers::pi / 4.0 + s.b0 / 2.0)) -
              s.alpha * (std::log(std::tan(std::numbers::pi / 4.0 + ch::kOriginLatitude / 2.0)) -
                         (s.e / 2.0) * std::log((1.0 + es0) / (1.0 - es0)));
        // The geometric mean of the ellipsoid's two radii of curvature at the origin.
        s.r = a * std::sqrt(1.0 - s.e2) /
              (1.0 - s.e2 * std::sin(ch::kOriginLatitude) * std::sin(ch::kOriginLatitude));
        return s;
    }();
    return c;
}

// Isometric latitude of the ellipsoid.
double Isometric(double phi, double e) {
    const double es = e * std::sin(phi);
    return std::log(std::tan(std::numbers::pi / 4.0 + phi / 2.0)) -
           (e / 2.0) * std::log((1.0 + es) / (1.0 - es));
}

} // namespace

// Works in three stages: ellipsoid to sphere (l, b), a rotation that brings the origin onto the
// sphere's equator (lBar, bBar), then a plain Mercator projection. At the origin l is 0 and b
// equals b0, so both rotated angles are 0 and the result is 600000, 200000.
void LatLonToSwiss(double lat, double lon, double& east, double& north) {
    const TSwissConstants& c = Constants();
    const double phi = lat * kDegToRad;
    const double l = c.alpha * (lon * kDegToRad - ch::kOriginLongitude);
    const double s = c.alpha * Isometric(phi, c.e) + c.k;
    // Inverts the sphere's isometric latitude, log(tan(pi/4 + b/2)).
    const double b = 2.0 * (std::atan(std::exp(s)) - std::numbers::pi / 4.0);
    const double bBar = std::asin(std::cos(c.b0) * std::sin(b) - std::sin(c.b0) * std::cos(b) * std::cos(l));
    const double lBar = std::asin(std::cos(b) * std::sin(l) / std::cos(bBar));
    north = ch::kFalseNorthing + c.r * std::log(std::tan(std::numbers::pi / 4.0 + bBar / 2.0));
    east = ch::kFalseEasting + c.r * lBar;
}

double SwissLatitudeFromSphere(double b) {
    const TSwissConstants& c = Constants();
    // Undoes the mapping by alpha and k, leaving the isometric latitude that phi must reach on the
    // ellipsoid.
    const double target = (std::log(std::tan(std::numbers::pi / 4.0 + b / 2.0)) - c.k) / c.alpha;
    // The sphere latitude lies close to the ellipsoid latitude and makes a good first guess.
    double phi = b;
    for (int step = 0; step < kMaxSteps; ++step) {
        const double sinPhi = std::sin(phi);
        // The mismatch divided by the derivative of the isometric latitude, (1 - e2) / ((1 - e2
        // sin²) cos).
        const double delta =
            (Isometric(phi, c.e) - target) * (1.0 - c.e2 * sinPhi * sinPhi) * std::cos(phi) / (1.0 - c.e2);
        phi -= delta;
        // The negated comparison matters: with a NaN delta, a plain test for a small delta would
        // fail and run on to the step bound.
        if (!(std::fabs(delta) > 1e-5)) break; // converged, or not a number
    }
    return phi;
}

// Takes the stages of LatLonToSwiss in reverse order. For 600000, 200000 both rotated angles are
// 0, b becomes b0, and the origin comes back.
void SwissToLatLon(double east, double north, double& lat, double& lon) {
    const TSwissConstants& c = Constants();
    const double bBar =
        2.0 * (std::atan(std::exp((north - ch::kFalseNorthing) / c.r)) - std::numbers::pi / 4.0);
    const double lBar = (east - ch::kFalseEasting) / c.r;
    // The sign of the sin(b0) term is opposite to the forward formula, which turns the sphere
    // back.
    const double b =
        std::asin(std::cos(c.b0) * std::sin(bBar) + std::sin(c.b0) * std::cos(bBar) * std::cos(lBar));
    const double l = std::asin(std::cos(bBar) * std::sin(lBar) / std::cos(b));
    lon = (l / c.alpha + ch::kOriginLongitude) / kDegToRad;
    lat = SwissLatitudeFromSphere(b) / kDegToRad;
}

void SemicircleToSwiss(const TSemicircle& point, double& east, double& north) {
    double lat, lon;
    // The shift to CH-1903 precedes the projection, whose constants belong to that datum's
    // ellipsoid.
    SemicircleToLatLon(point, lat, lon, DatumCH1903);
    LatLonToSwiss(lat, lon, east, north);
}

void SwissToSemicircle(TSemicircle& point, double east, double north) {
    double lat, lon;
    SwissToLatLon(east, north, lat, lon);
    LatLonToSemicircle(point, lat, lon, DatumCH1903);
}
