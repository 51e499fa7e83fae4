#pragma once
// UTM (zones 1..60, northern/southern hemisphere) and the Universal Polar
// Stereographic grid that takes over outside latitudes -80..84. Zone 0 names
// UPS in the inverse conversions.
#include "geodesy/semicircle.h"

#include <cstdint>

inline constexpr double UTMScale = 0.9996;
inline constexpr double UTMFalseEasting = 500000.0;
inline constexpr double UTMFalseNorthingSouth = 10000000.0;
inline constexpr double UPSScale = 0.994;
inline constexpr double UPSFalseOrigin = 2000000.0;
inline constexpr double UTMMinLatitude = -80.0;
inline constexpr double UTMMaxLatitude = 84.0;

// 6 * zone - 183 degrees.
double GetUTMCentralMeridian(int16_t zone);

void LatLonToUPS(double lat, double lon, double& x, double& y, int16_t datum);
void UPSToLatLon(bool southern, double x, double y, double& lat, double& lon, int16_t datum);

// UTM in the given zone and hemisphere (used unchanged, so a northern point
// forced south gets a northing above 10000000). Outside the validity band the
// UPS coordinates are returned.
void LatLonToUTMInZone(double lat, double lon, double& easting, double& northing, int16_t zone, bool southern,
                       int16_t datum);
// The zone LatLonToUTM picks: floor(lon / 6) + 31, no special regions.
int16_t UTMZoneOf(double lon);
// Zone from UTMZoneOf, southern when lat < 0.
void LatLonToUTM(double lat, double lon, double& easting, double& northing, int16_t& zone, bool& southern,
                 int16_t datum);
void UTMToLatLon(int16_t zone, bool southern, double easting, double northing, double& lat, double& lon,
                 int16_t datum);

void SemicircleToUTM(const TSemicircle& point, double& easting, double& northing, int16_t& zone,
                     bool& southern, int16_t datum);
void SemicircleToUTMInZone(const TSemicircle& point, double& easting, double& northing, int16_t zone,
                           bool southern, int16_t datum);
void UTMToSemicircle(TSemicircle& point, double easting, double northing, int16_t zone, bool southern,
                     int16_t datum);

// Latitude band letter C..X of the point in the datum; Y/Z above 84 degrees,
// A/B below -80 (west/east of Greenwich).
char GetUTMBandLetter(const TSemicircle& point, int16_t datum);
// True for the southern bands 'C' to 'M'.
bool IsSouthernBand(char letter);
