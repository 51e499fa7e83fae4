#pragma once
// Smoothly reduced copies of the map picture for zoomed-out views. Dropping
// pixels breaks up the thin lines of a scan (paths, contours, the grid) at 10 %
// and below; a view drawn from the halving closest above its zoom keeps them,
// since each pixel of a halving is the mean of the picture pixels it covers.
// Halvings are built when a view first needs them, from the finest one already
// built, and kept until the picture changes.
#include <QImage>
#include <QSize>

#include <vector>

// Each pixel the mean of a factor x factor block of the picture (true colour);
// the blocks of the right and bottom edges may be cut short. Pictures of any
// format are read in bands, never converted whole.
QImage ReducedPicture(const QImage& picture, int factor);

// 32-bit RGB or ARGB: read in place, without a conversion.
inline bool IsTrueColour(const QImage& picture) {
    return picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32;
}

class TMapPyramid {
public:
    // The halving to draw a zoom from: the coarsest whose scale is still at
    // least the zoom (0, the picture itself, from a zoom of more than 50 %).
    static int LevelFor(double zoom, QSize picture);
    // The picture halved `level` times (0: the picture itself).
    const QImage& Level(const QImage& picture, int level);

private:
    qint64 key_ = 0;
    QSize size_;
    std::vector<QImage> halvings_; // halvings_[k - 1] is level k; null until built
};
