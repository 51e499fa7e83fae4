// The Dutch RD grid on the RD datum: a stereographic projection of a
// conformal sphere.
#include "geodesy/datums.h"
#include "geodesy/national_grids.h"
#include "geodesy/radians.h"
#include "geodesy/transverse_mercator.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kRdX0 = 155000.0;
constexpr double kRdY0 = 463000.0;
constexpr double kRdK = 0.9999079;
constexpr double kRdR = 6382644.571; // radius of the sphere
constexpr double kRdN = 1.00047585668;
constexpr double kRdM = 0.003773953832;
constexpr double kRdB0 = 0.28956165138333334 * std::numbers::pi; // sphere latitude of the origin
constexpr double kRdLambda0 = 0.02993132716111111 * std::numbers::pi;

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
    const double q = std::log(std::tan(std::numbers::pi / 4.0 + phi / 2.0)) -
                     (e / 2.0) * std::log((1.0 + es) / (1.0 - es));
    const double b = 2.0 * std::atan(std::exp(kRdN * q + kRdM)) - std::numbers::pi / 2.0;
    const double dl = kRdN * (lon * kDegToRad - kRdLambda0);

    const double sinHalfDb = std::sin((b - kRdB0) / 2.0);
    const double sinHalfDl = std::sin(dl / 2.0);
    const double h = sinHalfDb * sinHalfDb + std::cos(b) * std::cos(kRdB0) * sinHalfDl * sinHalfDl;
    const double sinHalfPsi = std::sqrt(h);
    const double cosHalfPsi = std::sqrt(1.0 - h);
    const double sinPsi = 2.0 * sinHalfPsi * cosHalfPsi;
    const double cosPsi = 1.0 - 2.0 * h;
    if (sinPsi == 0.0) { // the origin itself
        x = kRdX0;
        y = kRdY0;
        return;
    }
    const double sinAlpha = std::sin(dl) * std::cos(b) / sinPsi;
    const double cosAlpha = (std::sin(b) - std::sin(kRdB0) * cosPsi) / (std::cos(kRdB0) * sinPsi);
    const double r = 2.0 * kRdK * kRdR * sinHalfPsi / cosHalfPsi;
    x = kRdX0 + r * sinAlpha;
    y = kRdY0 + r * cosAlpha;
}

void RDToSemicircle(TSemicircle& point, double x, double y) {
    const double dx = x - kRdX0;
    const double dy = y - kRdY0;
    const double r = std::sqrt(dx * dx + dy * dy);
    const double sinAlpha = r == 0.0 ? 0.0 : dx / r;
    const double cosAlpha = r == 0.0 ? 0.0 : dy / r;
    const double psi = 2.0 * std::atan2(r, 2.0 * kRdK * kRdR);
    const double sinB = std::cos(kRdB0) * cosAlpha * std::sin(psi) + std::sin(kRdB0) * std::cos(psi);
    const double cosB = std::sqrt(1.0 - sinB * sinB);
    const double b = std::acos(cosB);
    const double dl = std::asin(sinAlpha * std::sin(psi) / cosB);
    const double lambda = dl / kRdN + kRdLambda0;
    const double q = (std::log(std::tan(b / 2.0 + std::numbers::pi / 4.0)) - kRdM) / kRdN;
    double phi;
    LatitudeFromConformalT(phi, Eccentricity(), std::exp(q));
    LatLonToSemicircle(point, -phi / kDegToRad, lambda / kDegToRad, DatumRD);
}
