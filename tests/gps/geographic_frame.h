#pragma once
// A calibration that keeps longitudes and latitudes (map positions in degrees),
// its frame origin at (lon, lat) and each axis 0.01 degree long.
#include "calibration/scaler.h"
#include "geodesy/datums.h"

inline void MakeGeographicFrame(TScaler& scaler, double lon, double lat) {
    scaler.origin.gridType = GridLatLon;
    scaler.keepsGeographic = true;
    scaler.axisLength.angular = true;
    scaler.axisLength.angle = 0.01;
    scaler.origin.x = lon;
    scaler.origin.y = lat;
    scaler.datum = DatumWGS84;
    scaler.Recalculate();
}
