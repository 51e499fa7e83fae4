#pragma once
// Shared by the printing tests: a document on a calibrated map picture of
// 1000 x 800 pixels, one metre per pixel, whose pixel (px, py) is the UTM
// position (400000 + px, 5001000 - py), with a recognisable pattern so that
// the printed picture can be told from the paper.
#include "../route/route_test_support.h"
#include "foundation/print_params.h"
#include "route/route.h"
#include "route/symbol_images.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <stdexcept>

inline QImage MapPattern(int width, int height) {
    QImage p(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.setPixel(x, y, qRgb(40 + (x / 50 % 2) * 80, 90 + (y / 50 % 2) * 60, 200));
    return p;
}

// Symbols' pictures of 16 x 16, each of its own colour, for the road book's symbols.
inline TImageList ColouredSymbols() {
    TImageList symbols;
    symbols.Width = symbols.Height = 16;
    for (int i = 0; i < 400; ++i) {
        QImage symbol(16, 16, QImage::Format_ARGB32);
        symbol.fill(QColor::fromHsv(i % 360, 255, 255));
        symbols.Images.push_back(symbol);
    }
    return symbols;
}

// Print settings framing in a fit mode, with part i of n and section s.
inline TPrintParams FitParams(std::uint8_t mode, int part, int parts, int section) {
    TPrintParams params;
    params.FitMode = mode;
    params.PartIndex = part;
    params.PartCount = parts;
    params.SectionIndex = section;
    return params;
}

// Throws from the first progress report: a drawing that fails part-way.
class ThrowingProgress : public platform::TProgress {
public:
    void Report(std::int64_t, std::int64_t) override { throw std::runtime_error("band failed"); }
};

class OutputTest : public RouteTest {
protected:
    void SetUp() override {
        RouteTest::SetUp();
        MakeUtmFrame(route.Scaler, 400000, 5000000, 1000);
        route.Scaler.frame[0] = {0, 1000};
        route.Scaler.frame[1] = {1000, 1000};
        route.Scaler.frame[2] = {0, 0};
        route.Scaler.Recalculate();
        *route.Scaler.picture = MapPattern(1000, 800);
        route.Name = "Col de la Croix";
        GetOptions().ShowRef = false; // no calibration marks over the printed map
    }

    // A route point on picture pixel (px, py).
    void AddPoint(double px, double py, float altitude = 0.0f, bool sectionStart = false) {
        TWayPoint p = PointAt(400000 + px, 5001000 - py, altitude);
        p.SectionStart = sectionStart;
        route.Points.push_back(p);
        route.RecalcScreen();
        route.ComputeDistances();
    }

    TRoute route;
};
