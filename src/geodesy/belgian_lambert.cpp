// Belgian Lambert 72 on the BD72 datum.
#include "geodesy/datums.h"
#include "geodesy/national_grids.h"
#include "geodesy/radians.h"
#include "geodesy/transverse_mercator.h"

#include <cmath>
#include <numbers>

// The grid's constants in a namespace of their own: unity batches compile this
// source together with the other grids, which have constants of the same names.
namespace bl72 {
namespace {

constexpr double kConeConstant = 0.771642192814133; // n
constexpr double kConeFactor = 1.81329762470176;    // F
constexpr double kFalseEasting = 150000.013;
constexpr double kFalseNorthing = 5400088.438;
constexpr double kOriginLongitude = 0.0762270223702854; // radians

} // namespace
} // namespace bl72

void SemicircleToBL72(const TSemicircle& point, double& x, double& y) {
    double lat, lon, a, e2;
    SemicircleToLatLon(point, lat, lon, DatumBD72);
    GetEllipsoidParams(DatumBD72, a, e2);
    const double e = std::sqrt(e2);
    const double phi = lat * kDegToRad;
    const double es = e * std::sin(phi);
    const double t =
        std::tan(std::numbers::pi / 4.0 - phi / 2.0) / std::pow((1.0 - es) / (1.0 + es), e / 2.0);
    const double rho = a * bl72::kConeFactor * std::pow(t, bl72::kConeConstant);
    const double theta = bl72::kConeConstant * (lon * kDegToRad - bl72::kOriginLongitude);
    x = bl72::kFalseEasting + rho * std::sin(theta);
    y = bl72::kFalseNorthing - rho * std::cos(theta);
}

void BL72ToSemicircle(TSemicircle& point, double x, double y) {
    double a, e2;
    GetEllipsoidParams(DatumBD72, a, e2);
    const double e = std::sqrt(e2);
    const double dx = x - bl72::kFalseEasting;
    const double dy = bl72::kFalseNorthing - y;
    const double rho = std::sqrt(dx * dx + dy * dy);
    const double t = std::pow(rho / (a * bl72::kConeFactor), 1.0 / bl72::kConeConstant);
    double phi;
    LatitudeFromConformalT(phi, e, t);
    const double lambda = std::atan(dx / dy) / bl72::kConeConstant + bl72::kOriginLongitude;
    LatLonToSemicircle(point, phi / kDegToRad, lambda / kDegToRad, DatumBD72);
}
