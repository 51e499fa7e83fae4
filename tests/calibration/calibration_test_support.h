#pragma once
// Shared by the calibration tests: the options at their defaults for each
// test, and small builders of calibrations.
#include "calibration/scaler.h"
#include "foundation/options.h"

#include <gtest/gtest.h>

// Puts the options to their defaults for a test and back afterwards.
class CalibrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = GetOptions();
        GetOptions().SetDefault();
        GetOptions().UseMapPlugin = false;
        GetOptions().MapPlugin.clear();
        GetOptions().ShowSubGrid = false;
    }
    void TearDown() override { GetOptions() = saved_; }

private:
    TOptions saved_;
};

inline TCalPoint CalPoint(double px, double py, double gx, double gy, TGridType type = GridUTM) {
    TCalPoint p;
    p.first = TPixelPos{px, py};
    p.second.x = gx;
    p.second.y = gy;
    p.second.gridType = type;
    return p;
}

// A UTM axis-frame calibration (default frame) in the given zone.
inline void MakeUtmFrame(TScaler& scaler, double originX, double originY, double axisMetres,
                         int16_t zone = 31) {
    scaler.origin.gridType = GridUTM;
    scaler.origin.x = originX;
    scaler.origin.y = originY;
    scaler.zone = zone;
    scaler.southern = false;
    scaler.datum = DatumWGS84;
    scaler.axisLength.angular = false;
    scaler.axisLength.distance = TDistance(axisMetres, duMeters);
    scaler.Recalculate();
}
