// The Dutch RD grid on the RD datum: a stereographic projection of a
// conformal sphere.
#include "geodesy/datums.h"
#include "geodesy/national_grids.h"
#include "geodesy/radians.h"
#include "geodesy/transverse_mercator.h"

#include <cmath>
#include <numbers>

// The grid's constants in a namespace of their own: unity batches compile this
// source together with the other grids, which have constants of the same names.
namespace rd {
namespace {

constexpr double kFalseEasting = 155000.0;
constexpr double kFalseNorthing = 463000.0;
constexpr double kScale = 0.9999079;
constexpr double kSphereRadius = 6382644.571;
constexpr double kLongitudeRatio = 1.00047585668; // n: sphere longitude per ellipsoid longitude
constexpr double kLatitudeShift = 0.003773953832; // m
constexpr double kOriginLatitude = 0.28956165138333334 * std::numbers::pi; // on the sphere
constexpr double kOriginLongitude = 0.02993132716111111 * std::numbers::pi;

} // namespace
} // namespace rd

namespace {

double Eccentricity() {
    double a, e2;
    GetEllipsoidParams(DatumRD, a, e2);
    return std::sqrt(e2);
}

} // namespace

// Works in two steps: the ellipsoid's latitude and longitude go to b and dl on the sphere, then
// the sphere is projected in polar form, with r the distance from the origin and alpha the
// direction, counted from north.
void SemicircleToRD(const TSemicircle& point, double& x, double& y) {
    double lat, lon;
    SemicircleToLatLon(point, lat, lon, DatumRD);
    const double e = Eccentricity();
    const double phi = lat * kDegToRad;
    const double es = e * std::sin(phi);
    // The isometric latitude. Scaling it by the longitude ratio and adding the shift gives that of
    // the sphere, from which the next statement takes b.
    const double q = std::log(std::tan(std::numbers::pi / 4.0 + phi / 2.0)) -
                     (e / 2.0) * std::log((1.0 + es) / (1.0 - es));
    const double b =
        2.0 * std::atan(std::exp(rd::kLongitudeRatio * q + rd::kLatitudeShift)) - std::numbers::pi / 2.0;
    const double dl = rd::kLongitudeRatio * (lon * kDegToRad - rd::kOriginLongitude);

    const double sinHalfDb = std::sin((b - rd::kOriginLatitude) / 2.0);
    const double sinHalfDl = std::sin(dl / 2.0);
    // The haversine form of the angular distance psi. It keeps its precision near the origin,
    // where the cosine of psi is too close to 1 to recover a small angle from.
    const double h =
        sinHalfDb * sinHalfDb + std::cos(b) * std::cos(rd::kOriginLatitude) * sinHalfDl * sinHalfDl;
    const double sinHalfPsi = std::sqrt(h);
    const double cosHalfPsi = std::sqrt(1.0 - h);
    const double sinPsi = 2.0 * sinHalfPsi * cosHalfPsi;
    const double cosPsi = 1.0 - 2.0 * h;
    // The direction is undefined here, and the divisions below would be by zero.
    if (sinPsi == 0.0) { // the origin itself
        x = rd::kFalseEasting;
        y = rd::kFalseNorthing;
        return;
    }
    const double sinAlpha = std::sin(dl) * std::cos(b) / sinPsi;
    const double cosAlpha =
        (std::sin(b) - std::sin(rd::kOriginLatitude) * cosPsi) / (std::cos(rd::kOriginLatitude) * sinPsi);
    // This is 2 * scale * radius * tan(psi / 2), which RDToSemicircle inverts with atan2.
    const double r = 2.0 * rd::kScale * rd::kSphereRadius * sinHalfPsi / cosHalfPsi;
    x = rd::kFalseEasting + r * sinAlpha;
    y = rd::kFalseNorthing + r * cosAlpha;
}

void RDToSemicircle(TSemicircle& point, double x, double y) {
    const double dx = x - rd::kFalseEasting;
    const double dy = y - rd::kFalseNorthing;
    const double r = std::sqrt(dx * dx + dy * dy);
    // At the origin any direction will do: psi is 0, so its sine cancels both values and b and dl
    // come out as those of the origin.
    const double sinAlpha = r == 0.0 ? 0.0 : dx / r;
    const double cosAlpha = r == 0.0 ? 0.0 : dy / r;
    // With 2 * scale * radius about 12764113 m, a point 100000 m from the origin has psi = 2 *
    // atan(0.0078345), about 0.01567 radians.
    const double psi = 2.0 * std::atan2(r, 2.0 * rd::kScale * rd::kSphereRadius);
    const double sinB = std::cos(rd::kOriginLatitude) * cosAlpha * std::sin(psi) +
                        std::sin(rd::kOriginLatitude) * std::cos(psi);
    const double cosB = std::sqrt(1.0 - sinB * sinB);
    // The cosine is taken as the positive root, so b lies between 0 and pi / 2, the northern half
    // of the sphere.
    const double b = std::acos(cosB);
    const double dl = std::asin(sinAlpha * std::sin(psi) / cosB);
    const double lambda = dl / rd::kLongitudeRatio + rd::kOriginLongitude;
    // Undoes the shift and then the ratio, in the reverse order of SemicircleToRD.
    const double q =
        (std::log(std::tan(b / 2.0 + std::numbers::pi / 4.0)) - rd::kLatitudeShift) / rd::kLongitudeRatio;
    double phi;
    // The function takes a t that falls towards the north, exp(-q), as BL72ToSemicircle forms it.
    // Given exp(q) it returns the latitude with the opposite sign, hence the minus in the next
    // statement; the two must change together.
    LatitudeFromConformalT(phi, Eccentricity(), std::exp(q));
    LatLonToSemicircle(point, -phi / kDegToRad, lambda / kDegToRad, DatumRD);
}
