// Belgian Lambert 72 on the BD72 datum.
#include "geodesy/datums.h"
#include "geodesy/national_grids.h"
#include "geodesy/radians.h"
#include "geodesy/transverse_mercator.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kBeN = 0.771642192814133;
constexpr double kBeF = 1.81329762470176;
constexpr double kBeX0 = 150000.013;
constexpr double kBeY0 = 5400088.438;
constexpr double kBeLambda0 = 0.0762270223702854; // radians

} // namespace

void SemicircleToBL72(const TSemicircle& point, double& x, double& y) {
    double lat, lon, a, e2;
    SemicircleToLatLon(point, lat, lon, DatumBD72);
    GetEllipsoidParams(DatumBD72, a, e2);
    const double e = std::sqrt(e2);
    const double phi = lat * kDegToRad;
    const double es = e * std::sin(phi);
    const double t =
        std::tan(std::numbers::pi / 4.0 - phi / 2.0) / std::pow((1.0 - es) / (1.0 + es), e / 2.0);
    const double rho = a * kBeF * std::pow(t, kBeN);
    const double theta = kBeN * (lon * kDegToRad - kBeLambda0);
    x = kBeX0 + rho * std::sin(theta);
    y = kBeY0 - rho * std::cos(theta);
}

void BL72ToSemicircle(TSemicircle& point, double x, double y) {
    double a, e2;
    GetEllipsoidParams(DatumBD72, a, e2);
    const double e = std::sqrt(e2);
    const double dx = x - kBeX0;
    const double dy = kBeY0 - y;
    const double rho = std::sqrt(dx * dx + dy * dy);
    const double t = std::pow(rho / (a * kBeF), 1.0 / kBeN);
    double phi;
    LatitudeFromConformalT(phi, e, t);
    const double lambda = std::atan(dx / dy) / kBeN + kBeLambda0;
    LatLonToSemicircle(point, phi / kDegToRad, lambda / kDegToRad, DatumBD72);
}
