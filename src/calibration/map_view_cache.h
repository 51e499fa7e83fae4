#pragma once
// The map picture as the view draws it: zoomed out, from the halving of the
// picture closest above the zoom; true colour, with the calibration's
// brightness applied. A scanned map is large and a paint shows a small part of
// it, so the brightness is applied to the level in use tile by tile where paints
// need it, once per brightness and level, and never per paint: its cost
// follows the pixels shown.
#include "calibration/map_pyramid.h"

#include <QImage>
#include <QRect>
#include <QRectF>

#include <cstdint>
#include <vector>

// Each of red, green and blue moved by brightness percent (-100..100) of full
// scale, clamped to 0..255.
QRgb Brightened(QRgb colour, int brightness);

// A true-colour copy of part of a picture with the brightness applied.
QImage BrightenedCopy(const QImage& picture, const QRect& part, int brightness);

// What a view draws: `part` of `image`.
struct TMapViewSource {
    const QImage* image = nullptr;
    QRectF part;
};

class TMapViewCache {
public:
    // Where to draw the `part` of the picture (picture pixels) from at the
    // zoom: the picture or its halving for the zoom, or their brightened copy.
    // A null image when memory ran out.
    TMapViewSource Prepare(const QImage& picture, const QRect& part, double zoom, int brightness);

private:
    static constexpr int Tile = 256;

    // The image to draw from, valid at least over `part` (pixels of `level`):
    // the level itself when it is true colour at brightness 0, else the cache.
    const QImage& Brighten(const QImage& level, const QRect& part, int brightness);

    void Restart(const QImage& picture, int brightness);
    void FillTile(const QImage& picture, int column, int row);

    qint64 key_ = 0;
    int brightness_ = 0;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<bool> done_;
    QImage image_;
    TMapPyramid pyramid_;
};
