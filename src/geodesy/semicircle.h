#pragma once
// GPS points: latitude and longitude on WGS 84 in semicircles (2^31 units make
// 180 degrees), and their conversion to and from latitude/longitude in any datum.
#include "geodesy/datums.h"

#include <cstdint>
#include <string>

inline constexpr double SemicirclesPerDegree = 11930464.711111112; // 2^31 / 180
inline constexpr float UnknownAltitude = 1e25f;

struct TSemicircle {
    double lat = 0.0;            // semicircles on WGS 84, positive north
    double lon = 0.0;            // semicircles on WGS 84, positive east
    double date = 0.0;           // days since 1899-12-30, local time
    float alt = UnknownAltitude; // metres
    bool newSegment = false;
};

inline double SemicirclesToDegrees(double s) {
    return s / SemicirclesPerDegree;
}
inline double DegreesToSemicircles(double d) {
    return d * SemicirclesPerDegree;
}

// Degrees in the datum of the point's WGS 84 position.
void SemicircleToLatLon(const TSemicircle& point, double& lat, double& lon, int16_t datum);
// Sets latitude and longitude of the point from degrees in the datum; the
// date, altitude and segment flag keep their values.
void LatLonToSemicircle(TSemicircle& point, double lat, double lon, int16_t datum);
void LatLonRadToSemicircle(TSemicircle& point, double latRad, double lonRad, int16_t datum);

// Angle texts of the point in the datum, in a degree format (angle_text.h).
void SemicircleToText(const TSemicircle& point, std::string& latText, std::string& lonText, int16_t datum,
                      uint8_t degreeFormat);
void TextToSemicircle(TSemicircle& point, const std::string& latText, const std::string& lonText,
                      int16_t datum);
