/*
 * Moves points between WGS 84 semicircles and degrees or angle texts in a chosen datum. The text
 * and radian functions go through SemicircleToLatLon and LatLonToSemicircle, where the datum shift
 * and the scaling are done.
 */
#include "geodesy/semicircle.h"

#include "geodesy/angle_text.h"
#include "geodesy/datums.h"

#include <numbers>

void SemicircleToLatLon(const TSemicircle& point, double& lat, double& lon, int16_t datum) {
    // The scaling comes first because ShiftDatum is given degrees: 536870912 semicircles become 45
    // degrees.
    lat = point.lat / SemicirclesPerDegree;
    lon = point.lon / SemicirclesPerDegree;
    ShiftDatum(true, lat, lon, datum);
}

void LatLonToSemicircle(TSemicircle& point, double lat, double lon, int16_t datum) {
    // Shifts the by-value copies in place, so the caller's degrees stay as they were; scaling
    // follows once they are on WGS 84.
    ShiftDatum(false, lat, lon, datum);
    point.lat = lat * SemicirclesPerDegree;
    point.lon = lon * SemicirclesPerDegree;
}

void LatLonRadToSemicircle(TSemicircle& point, double latRad, double lonRad, int16_t datum) {
    constexpr double kDegToRad = std::numbers::pi / 180.0;
    LatLonToSemicircle(point, latRad / kDegToRad, lonRad / kDegToRad, datum);
}

void SemicircleToText(const TSemicircle& point, std::string& latText, std::string& lonText, int16_t datum,
                      uint8_t degreeFormat) {
    double lat, lon;
    SemicircleToLatLon(point, lat, lon, datum);
    latText = AngleToText(lat, degreeFormat);
    lonText = AngleToText(lon, degreeFormat);
}

void TextToSemicircle(TSemicircle& point, const std::string& latText, const std::string& lonText,
                      int16_t datum) {
    LatLonToSemicircle(point, TextToAngle(latText), TextToAngle(lonText), datum);
}
