#pragma once
// The calibration the benchmarks' documents share: UTM zone 31 on WGS 84, the
// origin and the axis length given.
#include "calibration/scaler.h"

inline void BenchUtmFrame(TScaler& s, double originX, double originY, double axisMetres) {
    s.origin.gridType = GridUTM;
    s.origin.x = originX;
    s.origin.y = originY;
    s.zone = 31;
    s.datum = DatumWGS84;
    s.axisLength.angular = false;
    s.axisLength.distance = TDistance(axisMetres, duMeters);
    s.Recalculate();
}
