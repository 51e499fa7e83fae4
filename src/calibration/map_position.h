#pragma once
// A place on the map (TPos): x and y in the grid of the map's calibration, with
// the GPS point it stands for, cached once computed. Also the geometry between
// two positions: distance, bearing, destination and grid convergence.
#include "geodesy/semicircle.h"

#include <cstdint>
#include <string>
#include <vector>

class TScaler;

// How positions are shown: 0 metres, 1 latitude/longitude, 2 statute miles.
using TPosDisplayMode = uint8_t;
inline constexpr TPosDisplayMode PosDisplayMeters = 0;
inline constexpr TPosDisplayMode PosDisplayDegrees = 1;
inline constexpr TPosDisplayMode PosDisplayMiles = 2;
inline constexpr TPosDisplayMode PosDisplayOwn = 3; // Format: the position's own mode

class TPos {
public:
    double x = 0.0; // easting in metres, or longitude in degrees when geographic
    double y = 0.0; // northing in metres, or latitude in degrees when geographic
    // The GPS point, valid when cached, field by field so that the flags fill
    // its padding (documents hold millions of positions). The GPS point read
    // back carries the geographic flag as its segment flag: x and y are degrees
    // of a calibration that keeps them.
    mutable double cacheLat = 0.0;
    mutable double cacheLon = 0.0;
    mutable double cacheDate = 0.0;
    mutable float cacheAlt = 0.0f;
    mutable bool geographic = false;
    mutable bool cached = false;

    bool IsGeographic() const { return geographic; }
    void SetGeographic(bool value) { geographic = value; }
    void ClearCache() { cached = false; }

    // 1 for a geographic position, else the options' position unit.
    static TPosDisplayMode GetDisplayMode(const TPos* pos);

    // Sets x, y from the GPS point in the scaler's grid; returns the geographic flag.
    bool SetSemicircle(const TSemicircle& point, const TScaler& scaler);
    // The GPS point of the position, cached. False (point untouched, nothing
    // cached) when x, y name no place of the grid.
    bool GetSemicircle(TSemicircle& point, const TScaler& scaler) const;

    // Reads x and y in the position's display mode; no number reads as 0.
    void Parse(const std::string& xText, const std::string& yText, const TScaler& scaler);
    // Texts of x and y in a display mode (PosDisplayOwn: the position's own);
    // a geographic position is always written in degrees.
    void Format(std::string& xText, std::string& yText, const TScaler& scaler,
                TPosDisplayMode mode = PosDisplayOwn) const;
    // "lon"/"lat" when positions are shown in degrees, else "x"/"y".
    static std::string GetXName();
    static std::string GetYName();
    // "x = ..., y = ...".
    std::string GetText(const TScaler& scaler) const;
    static std::string GetDisplayModeName(TPosDisplayMode mode);
    static void FillDisplayModeList(std::vector<std::string>& list);

    bool IsSameXY(const TPos& other) const;
    // Cached and outside the metric box (or geographic).
    bool IsOffGrid() const;
    // A position that x and y cannot stand for in a file (off the grid's box, or
    // geographic) is stored by its GPS point: true, with that point. False for one
    // stored by x and y.
    bool StoredByGpsPoint(TSemicircle& point, const TScaler& scaler) const;
    bool IsMetric() const { return !IsGeographic() && !IsOffGrid(); }

    // Metres: plane distance between metric positions, otherwise the great
    // circle on a sphere of 6378137 m through the last calibration used.
    double Distance(const TPos& other) const;
    // Bearing in degrees [0, 360) with 0.1 resolution, and distance in metres.
    void DistanceAndBearing(const TPos& other, const TScaler& scaler, double& bearing,
                            double& distance) const;
    // The position at a bearing (degrees) and distance (metres) from this one.
    void Destination(TPos& result, const TScaler& scaler, double bearing, double distance) const;
    // Angle (radians) from grid north to true north at the position.
    double GridConvergence(const TScaler& scaler) const;
    // Whether the position (in its own calibration) lies where the target's grid is defined.
    bool IsInGridArea(const TScaler& own, const TScaler& target) const;

private:
    // Keeps the point's coordinates, date and altitude, and marks them cached.
    void Cache(const TSemicircle& point) const;
};

// The calibration of the calling thread's last SetSemicircle or GetSemicircle call, which the
// distance, bearing and destination of non-metric positions go through.
TScaler& CurrentPositionScaler();
