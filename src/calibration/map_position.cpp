/*
 * Converts map positions between grid coordinates, GPS points and text, and computes distances,
 * bearings and destinations. A TPos holds x and y and may also hold the GPS point they stand for;
 * conversions fill that cache, and code that changes x or y directly has to clear it.
 * SetSemicircle and GetSemicircle also assign their scaler to the thread's current one. Distance
 * and the non-metric calculations read the calibration from there, so it must already hold the
 * right one when they run.
 */
#include "calibration/map_position.h"

#include "calibration/scaler.h"
#include "foundation/c_format.h"
#include "foundation/distance_units.h"
#include "foundation/geometry.h"
#include "foundation/number_format.h"
#include "foundation/options.h"
#include "geodesy/angle_text.h"
#include "geodesy/national_grids.h"
#include "geodesy/utm.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Distances, bearings and destinations between non-metric positions are
// computed on a sphere of the WGS 84 equatorial radius.
constexpr double EarthRadius = 6378137.0;
constexpr double Pi = std::numbers::pi;
constexpr double DegToRad = Pi / 180.0;

// Limits of the metric box of a cached position.
constexpr double MaxEasting = 1350000.0;
constexpr double MaxNorthing = 10000000.0;

// Rounding can push a sine or cosine slightly past 1, for which asin and acos return NaN.
double Clamp1(double v) {
    return std::clamp(v, -1.0, 1.0);
}

// The grid position a map position of the scaler stands for: a latitude/longitude
// calibration stores UTM metres unless the position is geographic.
TGridPos GridOf(const TScaler& scaler, bool geographic) {
    // Works on a copy, so the scaler keeps its grid type while the copy carries over the other
    // origin fields, such as the square. The geographic flag is applied last and wins over any
    // grid.
    TGridPos g = scaler.origin;
    if (g.gridType == GridLatLon) g.gridType = GridUTM;
    if (geographic) g.gridType = GridLatLon;
    return g;
}

// Latitude and longitude (radians) of a position through the current calibration.
void LatLonRadians(const TPos& pos, double& lat, double& lon) {
    // The thread's scaler is passed to GetSemicircle, which assigns it to the very same object, so
    // Assign has to cope with self-assignment.
    const TScaler& current = CurrentPositionScaler();
    TSemicircle point;
    pos.GetSemicircle(point, current);
    SemicircleToLatLon(point, lat, lon, current.datum);
    lat *= DegToRad;
    lon *= DegToRad;
}

// Angle (radians, clockwise from +y) of the direction from one position to another.
double GridAngle(const TPos& from, const TPos& to) {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double r = std::sqrt(dx * dx + dy * dy);
    // Coincident points have no direction; the test also keeps the division below from dividing by
    // zero.
    if (r < 0.0001) return 0.0;
    const double a = std::fabs(std::asin(Clamp1(dx / r)));
    // The result lies between -pi/2 and 3pi/2, not in one full positive turn, so callers must
    // normalise it. For dx = 1, dy = -1, a is pi/4 and the result 3pi/4, or 135 degrees; for dx =
    // -1, dy = 1 it is -45 degrees.
    if (dy < 0) return dx > 0 ? Pi - a : Pi + a;
    return dx < 0 ? -a : a;
}

// A position a little north of pos: grid north when the scaler is not calibrated.
TPos NorthPoint(const TPos& pos, const TScaler& scaler) {
    TPos north;
    if (!scaler.IsCalibrated()) {
        north.x = pos.x;
        north.y = pos.y + scaler.axisLength.distance.Value;
        return north;
    }
    TSemicircle point;
    pos.GetSemicircle(point, scaler);
    double lat = 0.0;
    double lon = 0.0;
    SemicircleToLatLon(point, lat, lon, scaler.datum);
    // A step of 0.01 degree along the meridian, about 1.1 km, is projected back into the scaler's
    // grid; the direction to that point shows how far true north leans from the y axis.
    LatLonToSemicircle(point, lat + 0.01, lon, scaler.datum);
    north.SetSemicircle(point, scaler);
    return north;
}

} // namespace

// The object keeps what the last conversion on this thread assigned, and callers may change it
// through the reference. The reference must not be handed to another thread.
TScaler& CurrentPositionScaler() {
    // One per thread: tiles are rendered on every core, each thread converting its own positions.
    thread_local TScaler current{TScaler::WithoutPlugin{}};
    return current;
}

TPosDisplayMode TPos::GetDisplayMode(const TPos* pos) {
    if (pos && pos->IsGeographic()) return PosDisplayDegrees;
    return static_cast<TPosDisplayMode>(GetOptions().PositionUnit);
}

// Const conversions write these fields, so even reading one TPos from two threads at once needs
// care.
void TPos::Cache(const TSemicircle& point) const {
    cacheLat = point.lat;
    cacheLon = point.lon;
    cacheDate = point.date;
    cacheAlt = point.alt;
    cached = true;
}

bool TPos::SetSemicircle(const TSemicircle& point, const TScaler& scaler) {
    CurrentPositionScaler().Assign(scaler);
    const bool degrees = scaler.origin.gridType == GridLatLon && scaler.keepsGeographic;
    TGridPos g = GridOf(scaler, degrees);
    // The other grids are projected through TGridPos below; here x and y are written directly.
    if (g.gridType == GridBNG) {
        // Measured from the calibration's own 100 km square.
        SemicircleToBNGInSquare(point, x, y, scaler.origin.square);
    } else {
        g.SetSemicircle(point, scaler.GridSystem());
        x = g.x;
        y = g.y;
    }
    // Keeping the point means that a later GetSemicircle returns exactly what was set, without the
    // rounding of a projection there and back.
    Cache(point);
    geographic = degrees;
    return degrees;
}

bool TPos::GetSemicircle(TSemicircle& point, const TScaler& scaler) const {
    CurrentPositionScaler().Assign(scaler);
    // A cached point is returned whatever scaler is given, which is why every direct change of x
    // or y must be followed by ClearCache.
    if (cached) {
        point = TSemicircle{cacheLat, cacheLon, cacheDate, cacheAlt, geographic};
        return true;
    }
    TGridPos g = GridOf(scaler, IsGeographic());
    g.x = x;
    g.y = y;
    // A failed conversion is not cached, so the next call tries again.
    if (!g.GetSemicircle(point, scaler.GridSystem())) return false;
    Cache(point);
    geographic = scaler.origin.gridType == GridLatLon && scaler.keepsGeographic;
    return true;
}

void TPos::Parse(const std::string& xText, const std::string& yText, const TScaler& scaler) {
    switch (GetDisplayMode(this)) {
    case PosDisplayDegrees: {
        TSemicircle point;
        // Latitude comes first in this call, and y holds the latitude, so the texts are passed in
        // swapped order.
        TextToSemicircle(point, yText, xText, scaler.datum);
        SetSemicircle(point, scaler);
        break;
    }
    case PosDisplayMiles:
        // x and y are kept in metres whatever unit is displayed; Format converts them back.
        x = UnitToMeters(qorUtil::ParseDouble(xText), duMiles);
        y = UnitToMeters(qorUtil::ParseDouble(yText), duMiles);
        ClearCache();
        break;
    default:
        x = qorUtil::ParseDouble(xText);
        y = qorUtil::ParseDouble(yText);
        ClearCache();
        break;
    }
}

void TPos::Format(std::string& xText, std::string& yText, const TScaler& scaler, TPosDisplayMode mode) const {
    // The order matters: the position's own mode is settled first, then a geographic position is
    // forced to degrees, since its x and y are not metres.
    if (mode == PosDisplayOwn) mode = GetDisplayMode(this);
    if (IsGeographic()) mode = PosDisplayDegrees;
    switch (mode) {
    case PosDisplayMeters:
        xText = qorUtil::FormatC("%.0lf", x);
        yText = qorUtil::FormatC("%.0lf", y);
        break;
    case PosDisplayDegrees: {
        TSemicircle point;
        GetSemicircle(point, scaler);
        SemicircleToText(point, yText, xText, scaler.datum, static_cast<uint8_t>(GetOptions().DegreeUnit));
        break;
    }
    case PosDisplayMiles:
        xText = qorUtil::FormatC("%.3lf", MetersToUnit(x, duMiles));
        yText = qorUtil::FormatC("%.3lf", MetersToUnit(y, duMiles));
        break;
    // An unknown mode leaves both texts as the caller passed them.
    default:
        break;
    }
}

std::string TPos::GetXName() {
    return GetOptions().PositionUnit == PosDisplayDegrees ? "lon" : "x";
}

std::string TPos::GetYName() {
    return GetOptions().PositionUnit == PosDisplayDegrees ? "lat" : "y";
}

std::string TPos::GetText(const TScaler& scaler) const {
    std::string xText;
    std::string yText;
    Format(xText, yText, scaler, PosDisplayOwn);
    return GetXName() + " = " + xText + ", " + GetYName() + " = " + yText;
}

std::string TPos::GetDisplayModeName(TPosDisplayMode mode) {
    switch (mode) {
    case PosDisplayMeters:
        return DistanceUnitLongName(duMeters);
    case PosDisplayDegrees:
        return GetDegreeFormatName(static_cast<TDegreeFormat>(GetOptions().DegreeUnit));
    case PosDisplayMiles:
        return DistanceUnitLongName(duMiles);
    default:
        return "?";
    }
}

// Appends without clearing, in rising order from 0, so in a list that starts empty the index of a
// name is its mode value.
void TPos::FillDisplayModeList(std::vector<std::string>& list) {
    for (TPosDisplayMode mode = 0; mode <= PosDisplayMiles; ++mode)
        list.push_back(GetDisplayModeName(mode));
}

// Only the numbers are compared, not the cached point or whether they are degrees or metres.
bool TPos::IsSameXY(const TPos& other) const {
    return qorUtil::IsZero(x - other.x) && qorUtil::IsZero(y - other.y);
}

bool TPos::IsOffGrid() const {
    // Without a cached point the position counts as on the grid, whatever its coordinates.
    if (!cached) return false;
    if (IsGeographic()) return true;
    return x < 0 || y < 0 || y > MaxNorthing || x > MaxEasting;
}

// The separate geographic test matters for a position without a cache, which IsOffGrid reports as
// false. When neither test holds, point is left untouched.
bool TPos::StoredByGpsPoint(TSemicircle& point, const TScaler& scaler) const {
    return (IsOffGrid() || IsGeographic()) && GetSemicircle(point, scaler);
}

double TPos::Distance(const TPos& other) const {
    if (IsMetric() && other.IsMetric()) return qorUtil::Distance2D(x, y, other.x, other.y);
    // LatLonRadians converts through the current scaler, so that has to treat degrees the way this
    // position does.
    CurrentPositionScaler().keepsGeographic = IsGeographic();
    double lat1, lon1, lat2, lon2;
    LatLonRadians(*this, lat1, lon1);
    LatLonRadians(other, lat2, lon2);
    const double sinLat = std::sin((lat2 - lat1) / 2);
    const double sinLon = std::sin((lon2 - lon1) / 2);
    // The haversine form stays accurate for points close together, where an arc cosine would lose
    // digits. One degree along a meridian gives about 111319.5 m.
    const double h = sinLat * sinLat + std::cos(lat1) * std::cos(lat2) * sinLon * sinLon;
    return 2 * EarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

void TPos::DistanceAndBearing(const TPos& other, const TScaler& scaler, double& bearing,
                              double& distance) const {
    distance = Distance(other);
    if (distance < 0.001) {
        bearing = 0.0;
        return;
    }
    if (IsMetric() && other.IsMetric()) {
        // The angle is measured from grid north; taking off the convergence turns it into a
        // bearing from true north. A grid angle of 92 degrees with a convergence of 2 gives 90.
        bearing = (GridAngle(*this, other) - GridConvergence(scaler)) / DegToRad;
    } else {
        double lat1, lon1, lat2, lon2;
        LatLonRadians(*this, lat1, lon1);
        LatLonRadians(other, lat2, lon2);
        double c = 0.0;
        // At a pole the division by cos(lat1) below would fail. From the north pole c = pi gives a
        // bearing of 180, from the south pole c = 2pi gives 0.
        if (std::cos(lat1) < 1e-8) {
            c = lat1 > 0 ? Pi : 2 * Pi; // at a pole
        } else if (distance > 0.1) {
            const double d = distance / EarthRadius;
            // Rounding puts the cosine just outside [-1, 1] on many due-north or due-south pairs.
            c = std::acos(
                Clamp1((std::sin(lat2) - std::sin(lat1) * std::cos(d)) / (std::sin(d) * std::cos(lat1))));
            // c runs anticlockwise from north, and acos cannot tell east from west. For a target
            // due east, near the equator, c goes from 90 to 270 degrees and the bearing becomes
            // 360 - 270 = 90.
            if (std::sin(lon2 - lon1) >= 0) c = 2 * Pi - c;
        }
        bearing = 360.0 - c / DegToRad;
    }
    // One decimal, in [0, 360).
    bearing = qorUtil::ParseDouble(qorUtil::FormatC("%.1lf", bearing));
    if (qorUtil::IsZero(bearing)) bearing = 0.0;
    if (bearing < 0) bearing += 360.0;
    // Has to follow the rounding: 359.97 is formatted as 360.0 and becomes 0 here.
    bearing = std::fmod(bearing, 360.0);
}

void TPos::Destination(TPos& result, const TScaler& scaler, double bearing, double distance) const {
    result = *this;
    if (IsMetric()) {
        // The reverse of DistanceAndBearing: the convergence is added to get from true north back
        // to the grid's y axis.
        const double theta = GridConvergence(scaler) + bearing * DegToRad;
        result.x = x + distance * std::sin(theta);
        result.y = y + distance * std::cos(theta);
        // result began as a copy of this position, so its cache would still hold the starting
        // point.
        result.ClearCache();
        return;
    }
    TScaler& current = CurrentPositionScaler();
    current.keepsGeographic = IsGeographic();
    double lat1, lon1;
    LatLonRadians(*this, lat1, lon1);
    const double d = distance / EarthRadius;
    // An anticlockwise angle again, which makes dlon positive to the west; that is why it is
    // subtracted from lon1 below.
    const double tc = (360.0 - bearing) * DegToRad;
    const double lat2 =
        std::asin(Clamp1(std::sin(lat1) * std::cos(d) + std::cos(lat1) * std::sin(d) * std::cos(tc)));
    const double dlon = std::atan2(std::sin(tc) * std::sin(d) * std::cos(lat1),
                                   std::cos(d) - std::sin(lat1) * std::sin(lat2));
    // Floor modulo: the longitude lands in [-pi, pi) whichever side it wrapped from.
    const double shifted = lon1 - dlon + Pi;
    // From 179 degrees going 2 degrees east, dlon is -2 and shifted is 361; the modulo leaves 1,
    // and the longitude is -179.
    const double lon2 = shifted - 2 * Pi * std::floor(shifted / (2 * Pi)) - Pi;
    TSemicircle point;
    LatLonToSemicircle(point, lat2 / DegToRad, lon2 / DegToRad, current.datum);
    result.SetSemicircle(point, current);
}

// In radians, as GridAngle returns it, and positive when true north lies clockwise of the y axis.
double TPos::GridConvergence(const TScaler& scaler) const {
    return GridAngle(*this, NorthPoint(*this, scaler));
}

bool TPos::IsInGridArea(const TScaler& own, const TScaler& target) const {
    TSemicircle point;
    GetSemicircle(point, own);
    double lat = 0.0;
    double lon = 0.0;
    // The point is converted with its own calibration but read in the target's datum, as the
    // limits are tested for the target.
    SemicircleToLatLon(point, lat, lon, target.datum);
    if (lat < -90 || lat > 90 || lon < -180 || lon > 180) return false;
    switch (target.origin.gridType) {
    case GridUTM: {
        if (lat < UTMMinLatitude || lat > UTMMaxLatitude) return false;
        // The zone and hemisphere the point would be projected in; the
        // projection itself is not needed.
        const bool southern = lat < 0.0;
        // Up to two zones either side are accepted: a target in zone 32 takes points of zones 30
        // to 34 in the same hemisphere.
        return southern == target.southern && std::abs(UTMZoneOf(lon) - target.zone) < 3;
    }
    case GridLambert:
    case GridLambertIIExt:
        return -5.5 < lon && lon < 10.0 && 41.3 < lat && lat < 51.2;
    case GridSwiss:
        return 5.9 < lon && lon < 10.5 && 45.7 < lat && lat < 47.85;
    case GridBNG:
        // This box is tested in OSGB36 whatever datum the target uses, so latitude and longitude
        // are computed anew.
        SemicircleToLatLon(point, lat, lon, DatumOSGB36);
        return -6.0 < lon && lon < 2.0 && 50.0 < lat && lat < 60.0;
    case GridBelgian:
        return 2.5 < lon && lon < 6.5 && 49.5 < lat && lat < 51.6;
    case GridRD:
        return 3.2 < lon && lon < 8.5 && 50.5 < lat && lat < 54.2;
    // Grid types without a box of their own accept any valid latitude and longitude.
    default:
        return true;
    }
}
