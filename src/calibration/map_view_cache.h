#pragma once
// The map picture as the view draws it: true colour, with the calibration's
// brightness applied. A scanned map is large and a paint shows a small part of
// it, so the cache is filled tile by tile where paints need it, once per
// brightness, and never per paint.
#include <QImage>
#include <QRect>

#include <cstdint>
#include <vector>

// Each of red, green and blue moved by brightness percent (-100..100) of full
// scale, clamped to 0..255.
QRgb Brightened(QRgb colour, int brightness);

// A true-colour copy of part of a picture with the brightness applied.
QImage BrightenedCopy(const QImage& picture, const QRect& part, int brightness);

class TMapViewCache {
public:
    // The image to draw from, valid at least over `part` (picture pixels): the
    // picture itself when it is true colour at brightness 0, else the cache.
    const QImage& Prepare(const QImage& picture, const QRect& part, int brightness);

private:
    static constexpr int Tile = 256;

    void Restart(const QImage& picture, int brightness);
    void FillTile(const QImage& picture, int column, int row);

    qint64 key_ = 0;
    int brightness_ = 0;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<bool> done_;
    QImage image_;
};
