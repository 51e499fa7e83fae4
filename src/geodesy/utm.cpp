/*
 * Converts between latitude/longitude and grid coordinates, on transverse Mercator within -80..84
 * degrees and on the polar stereographic grid beyond. Going forward, LatLonToUTM settles zone and
 * hemisphere and LatLonToUTMInZone then picks the grid by latitude; going back, UTMToLatLon picks
 * it by zone 0 instead. The semicircle functions pass through degrees in the given datum and add
 * no arithmetic of their own. No state is kept between calls, and the conversions hand their
 * results back through reference parameters.
 */
#include "geodesy/utm.h"

#include "geodesy/datums.h"
#include "geodesy/radians.h"
#include "geodesy/transverse_mercator.h"

#include <cmath>
#include <numbers>

namespace {

// The factor sqrt((1+e)^(1+e) (1-e)^(1-e)) of the polar stereographic radius.
double PolarFactor(double e) {
    return std::sqrt(std::pow(1.0 + e, 1.0 + e) * std::pow(1.0 - e, 1.0 - e));
}

} // namespace

// Zone 31 gives 6 * 31 - 183 = 3 degrees east, the middle of its span 0..6.
double GetUTMCentralMeridian(int16_t zone) {
    return 6.0 * zone - 183.0;
}

void LatLonToUPS(double lat, double lon, double& x, double& y, int16_t datum) {
    double a, e2;
    GetEllipsoidParams(datum, a, e2);
    const double e = std::sqrt(e2);
    // Both poles share one formula: the latitude enters without its sign, and only the direction
    // of y tells the hemispheres apart.
    const double phi = std::fabs(lat) * kDegToRad;
    const double lambda = lon * kDegToRad;
    const double es = e * std::sin(phi);
    // t shrinks to 0 at the pole, so rho does too and the pole itself lands on the false origin
    // (2000000, 2000000).
    const double t =
        std::tan(std::numbers::pi / 4.0 - phi / 2.0) / std::pow((1.0 - es) / (1.0 + es), e / 2.0);
    const double rho = 2.0 * a * UPSScale * t / PolarFactor(e);
    x = UPSFalseOrigin + rho * std::sin(lambda);
    y = lat > 0.0 ? UPSFalseOrigin - rho * std::cos(lambda) : UPSFalseOrigin + rho * std::cos(lambda);
}

void UPSToLatLon(bool southern, double x, double y, double& lat, double& lon, int16_t datum) {
    double a, e2;
    GetEllipsoidParams(datum, a, e2);
    const double e = std::sqrt(e2);
    const double dx = x - UPSFalseOrigin;
    const double dy = y - UPSFalseOrigin;
    const double rho = std::sqrt(dx * dx + dy * dy);
    const double t = rho * PolarFactor(e) / (2.0 * a * UPSScale);
    double phi;
    // Undoes the conformal t of LatLonToUPS; phi comes back unsigned in meaning, and the sign is
    // put on from the southern flag.
    LatitudeFromConformalT(phi, e, t);
    lat = southern ? -phi / kDegToRad : phi / kDegToRad;
    // With dy zero the point lies due east or west of the pole, which is 90 or -90 degrees in
    // either hemisphere. Elsewhere the sign of dy has to mirror the one LatLonToUPS used.
    if (dy == 0.0 && dx != 0.0)
        lon = dx > 0.0 ? 90.0 : -90.0;
    else
        lon = (southern ? std::atan2(dx, dy) : std::atan2(dx, -dy)) / kDegToRad;
}

void LatLonToUTMInZone(double lat, double lon, double& easting, double& northing, int16_t zone, bool southern,
                       int16_t datum) {
    if (lat < UTMMinLatitude || lat > UTMMaxLatitude) {
        LatLonToUPS(lat, lon, easting, northing, datum);
        return;
    }
    LatLonToTM(lat, lon, 0.0, GetUTMCentralMeridian(zone), UTMScale, easting, northing, datum);
    easting += UTMFalseEasting;
    // Keeps southern northings positive: a point 1000 km south of the equator gets about 9000000.
    // UTMToLatLon takes the same amount off again.
    if (southern) northing += UTMFalseNorthingSouth;
}

int16_t UTMZoneOf(double lon) {
    // Clamped so that a broken longitude gives a wrong zone, never an undefined cast.
    const double z = std::floor(lon / 6.0) + 31.0;
    return static_cast<int16_t>(z >= -32000.0 && z <= 32000.0 ? z : 0.0);
}

void LatLonToUTM(double lat, double lon, double& easting, double& northing, int16_t& zone, bool& southern,
                 int16_t datum) {
    // The equator itself counts as northern.
    southern = lat < 0.0;
    zone = UTMZoneOf(lon);
    LatLonToUTMInZone(lat, lon, easting, northing, zone, southern, datum);
}

void UTMToLatLon(int16_t zone, bool southern, double easting, double northing, double& lat, double& lon,
                 int16_t datum) {
    if (zone == 0) {
        UPSToLatLon(southern, easting, northing, lat, lon, datum);
        return;
    }
    if (southern) northing -= UTMFalseNorthingSouth;
    TMToLatLon(easting - UTMFalseEasting, northing, 0.0, GetUTMCentralMeridian(zone), UTMScale, lat, lon,
               datum);
}

void SemicircleToUTM(const TSemicircle& point, double& easting, double& northing, int16_t& zone,
                     bool& southern, int16_t datum) {
    double lat, lon;
    SemicircleToLatLon(point, lat, lon, datum);
    LatLonToUTM(lat, lon, easting, northing, zone, southern, datum);
}

void SemicircleToUTMInZone(const TSemicircle& point, double& easting, double& northing, int16_t zone,
                           bool southern, int16_t datum) {
    double lat, lon;
    SemicircleToLatLon(point, lat, lon, datum);
    LatLonToUTMInZone(lat, lon, easting, northing, zone, southern, datum);
}

void UTMToSemicircle(TSemicircle& point, double easting, double northing, int16_t zone, bool southern,
                     int16_t datum) {
    double lat, lon;
    UTMToLatLon(zone, southern, easting, northing, lat, lon, datum);
    LatLonToSemicircle(point, lat, lon, datum);
}

char GetUTMBandLetter(const TSemicircle& point, int16_t datum) {
    double lat, lon;
    SemicircleToLatLon(point, lat, lon, datum);
    if (lat > UTMMaxLatitude) return lon < 0.0 ? 'Y' : 'Z';
    if (lat < UTMMinLatitude) return lon < 0.0 ? 'A' : 'B';
    const double band = std::floor((lat + 80.0) / 8.0);
    const int k = band >= 0.0 && band <= 19.0 ? static_cast<int>(band) : 19; // band X stretches to 84 degrees
    char letter = static_cast<char>('C' + k);
    if (letter > 'H') ++letter;
    if (letter > 'N') ++letter;
    return letter;
}

// Compares capitals only; the polar letters A and B give false.
bool IsSouthernBand(char letter) {
    return letter >= 'C' && letter <= 'M';
}
