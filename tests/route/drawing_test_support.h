#pragma once
// Drawing into a picture for the drawing tests: what a routine paints, and the
// check that the rectangles it collects cover every pixel it paints.
#include "route/canvas.h"
#include "route_test_support.h"

#include <QImage>

#include <functional>
#include <vector>

inline constexpr QRgb kBackground = 0xFF123456; // a colour no drawing uses

struct Painted {
    QImage image;
    int ChangedPixels() const {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != kBackground) ++n;
        return n;
    }
    bool Changed(int x, int y) const { return image.pixel(x, y) != kBackground; }
    QColor At(int x, int y) const { return image.pixelColor(x, y); }
};

// Runs draw on a fresh canvas over a 400 x 300 picture.
inline Painted Paint(const std::function<void(TCanvas&)>& draw, const TScaler* scaler = nullptr) {
    Painted result{QImage(400, 300, QImage::Format_RGB32)};
    result.image.fill(kBackground);
    QPainter painter(&result.image);
    TCanvas canvas(painter, scaler);
    draw(canvas);
    return result;
}

inline std::vector<TRect> Collect(const std::function<void(TCanvas&, std::vector<TRect>*)>& draw,
                                  const TScaler* scaler = nullptr) {
    std::vector<TRect> rects;
    Paint([&](TCanvas& canvas) { draw(canvas, &rects); }, scaler);
    return rects;
}

// Every pixel the routine paints lies in one of the rectangles it collects, and
// collecting paints nothing.
inline ::testing::AssertionResult
CollectedRectsCoverPainting(const std::function<void(TCanvas&, std::vector<TRect>*)>& draw,
                            const TScaler* scaler = nullptr) {
    std::vector<TRect> rects;
    const Painted collecting = Paint([&](TCanvas& canvas) { draw(canvas, &rects); }, scaler);
    if (collecting.ChangedPixels() != 0) return ::testing::AssertionFailure() << "collecting painted pixels";
    const Painted painted = Paint([&](TCanvas& canvas) { draw(canvas, nullptr); }, scaler);
    if (painted.ChangedPixels() == 0) return ::testing::AssertionFailure() << "nothing painted";
    for (int y = 0; y < painted.image.height(); ++y)
        for (int x = 0; x < painted.image.width(); ++x) {
            if (!painted.Changed(x, y)) continue;
            bool covered = false;
            for (const TRect& r : rects)
                covered = covered || r.Contains(TPoint{x, y});
            if (!covered)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") not collected";
        }
    return ::testing::AssertionSuccess();
}

// A point on the screen at (x, y).
inline TWayPoint ScreenAt(double x, double y, const std::string& name = {}) {
    TWayPoint p;
    p.Screen = TPixelPos{x, y};
    p.Name = name;
    p.Interp = false;
    return p;
}
