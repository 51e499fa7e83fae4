#pragma once
// Points on the picture (TPixelPos) and in one of the eight grid systems
// (TGridPos), with their texts, plausibility and conversion to GPS points.
#include "geodesy/datums.h"
#include "geodesy/grid_type.h"
#include "geodesy/semicircle.h"

#include <cstdint>
#include <string>

struct TPixelPos {
    double x = 0.0;
    double y = 0.0;

    std::string GetXText() const; // "%.3lf"
    std::string GetYText() const;
    void SetXText(const std::string& text); // 0.0 when no number is read
    void SetYText(const std::string& text);
};

// What a calibration supplies to the conversions of a grid position: its UTM
// zone and hemisphere (grid type 0) and its datum (types 0 and 2). The other
// grid types have fixed datums.
struct TGridSystem {
    int16_t zone = 31;
    bool southern = false;
    int16_t datum = DatumWGS84;
};

struct TGridPos {
    double x = 0.0; // easting in metres, or the longitude in degrees (type 2)
    double y = 0.0; // northing in metres, or the latitude in degrees (type 2)
    TGridType gridType = GridUTM;
    char square[3] = {'H', 'P', '\0'}; // British National Grid 100 km square

    // "lon"/"lat" for type 2, else "x"/"y".
    std::string GetXName() const;
    std::string GetYName() const;

    // Whole metres ("%.0lf"), or for type 2 the angles in the datum written in
    // the options' degree format.
    void Format(std::string& xText, std::string& yText, int16_t datum) const;
    // "x=..., y=..." (or "lon=..., lat=...").
    std::string GetText(int16_t datum) const;

    // Reads x and y from texts: angles for type 2 (y the latitude), numbers
    // otherwise.
    void Parse(const std::string& xText, const std::string& yText, int16_t datum);
    // As Parse. When the type is not 0 and the incoming zone is not -2, the UTM
    // zone and hemisphere of the position are written out; otherwise the zone
    // becomes -1 and southern is left alone.
    void ParseWithZone(const std::string& xText, const std::string& yText, int16_t datum, int16_t& zone,
                       bool& southern);

    // Position of the GPS point in the grid of this position's type (type 5
    // also sets the square letters). An unknown type changes nothing.
    void SetSemicircle(const TSemicircle& point, const TGridSystem& system);
    // The GPS point of this position. False, point untouched, when the position
    // names no place of its grid (a Lambert northing whose first digit is no
    // zone); an unknown type leaves the point unchanged and gives true.
    bool GetSemicircle(TSemicircle& point, const TGridSystem& system) const;

    // Whether x and y lie in the box of real coordinates of the grid type.
    bool IsPlausible() const;
};
