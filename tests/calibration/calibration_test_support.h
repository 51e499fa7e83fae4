#pragma once
// Shared by the calibration tests: the options at their defaults for each
// test, and small builders of calibrations.
#include "calibration/scaler.h"
#include "foundation/options.h"

#include <QImage>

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

// A map position (grid units of the calibration).
inline TPos Map(double x, double y) {
    TPos pos;
    pos.x = x;
    pos.y = y;
    return pos;
}

inline const QRgb White = qRgb(255, 255, 255);

// Every pixel different: x in red and the low bits of blue, y in green and the high bits.
inline QRgb PatternAt(int x, int y) {
    return qRgb(x & 0xFF, y & 0xFF, ((x >> 8) & 0x0F) | (((y >> 8) & 0x0F) << 4));
}

inline QImage Pattern(int width, int height) {
    QImage p(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(p.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = PatternAt(x, y);
    }
    return p;
}
