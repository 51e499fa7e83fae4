// The Dutch RD grid on the RD datum: a stereographic projection of a
// conformal sphere.
#include "geodesy/datums.h"
#include "geodesy/national_grids.h"
#include "geodesy/transverse_mercator.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kX0 = 155000.0;
constexpr double kY0 = 463000.0;
constexpr double kK = 0.9999079;
constexpr double kR = 6382644.571; // radius of the sphere
constexpr double kN = 1.00047585668;
constexpr double kM = 0.003773953832;
constexpr double kB0 = 0.28956165138333334 * kPi; // sphere latitude of the origin
constexpr double kLambda0 = 0.02993132716111111 * kPi;

double Eccentricity() {
    double a, e2;
    GetEllipsoidParams(DatumRD, a, e2);
    return std::sqrt(e2);
}

} // namespace

void SemicircleToRD(const TSemicircle& point, double& x, double& y) {
    double lat, lon;
    SemicircleToLatLon(point, lat, lon, DatumRD);
    const double e = Eccentricity();
    const double phi = lat * kDegToRad;
    const double es = e * std::sin(phi);
    const double q =
        std::log(std::tan(kPi / 4.0 + phi / 2.0)) - (e / 2.0) * std::log((1.0 + es) / (1.0 - es));
    const double b = 2.0 * std::atan(std::exp(kN * q + kM)) - kPi / 2.0;
    const double dl = kN * (lon * kDegToRad - kLambda0);

    const double sinHalfDb = std::sin((b - kB0) / 2.0);
    const double sinHalfDl = std::sin(dl / 2.0);
    const double h = sinHalfDb * sinHalfDb + std::cos(b) * std::cos(kB0) * sinHalfDl * sinHalfDl;
    const double sinHalfPsi = std::sqrt(h);
    const double cosHalfPsi = std::sqrt(1.0 - h);
    const double sinPsi = 2.0 * sinHalfPsi * cosHalfPsi;
    const double cosPsi = 1.0 - 2.0 * h;
    if (sinPsi == 0.0) { // the origin itself
        x = kX0;
        y = kY0;
        return;
    }
    const double sinAlpha = std::sin(dl) * std::cos(b) / sinPsi;
    const double cosAlpha = (std::sin(b) - std::sin(kB0) * cosPsi) / (std::cos(kB0) * sinPsi);
    const double r = 2.0 * kK * kR * sinHalfPsi / cosHalfPsi;
    x = kX0 + r * sinAlpha;
    y = kY0 + r * cosAlpha;
}

void RDToSemicircle(TSemicircle& point, double x, double y) {
    const double dx = x - kX0;
    const double dy = y - kY0;
    const double r = std::sqrt(dx * dx + dy * dy);
    const double sinAlpha = r == 0.0 ? 0.0 : dx / r;
    const double cosAlpha = r == 0.0 ? 0.0 : dy / r;
    const double psi = 2.0 * std::atan2(r, 2.0 * kK * kR);
    const double sinB = std::cos(kB0) * cosAlpha * std::sin(psi) + std::sin(kB0) * std::cos(psi);
    const double cosB = std::sqrt(1.0 - sinB * sinB);
    const double b = std::acos(cosB);
    const double dl = std::asin(sinAlpha * std::sin(psi) / cosB);
    const double lambda = dl / kN + kLambda0;
    const double q = (std::log(std::tan(b / 2.0 + kPi / 4.0)) - kM) / kN;
    double phi;
    LatitudeFromConformalT(phi, Eccentricity(), std::exp(q));
    LatLonToSemicircle(point, -phi / kDegToRad, lambda / kDegToRad, DatumRD);
}
