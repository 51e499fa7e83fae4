/*
 * Averages blocks of pixels into smaller pictures and keeps the halvings of one picture at a time.
 * The level number chosen by LevelFor goes to Level, which calls ReducedPicture for a halving it
 * does not hold yet. The reference Level returns is good only until its next call, which may clear
 * or grow the list.
 */
#include "calibration/map_pyramid.h"

#include <algorithm>
#include <cstdint>

namespace {

// Rounds up so that a cut block still gets a pixel: 1001 pixels at factor 4 make 251 columns, the
// last from a single pixel.
int Ceil(int value, int factor) {
    return (value + factor - 1) / factor;
}

} // namespace

QImage ReducedPicture(const QImage& picture, int factor) {
    if (picture.isNull() || factor < 1) return {};
    const int width = Ceil(picture.width(), factor);
    const int height = Ceil(picture.height(), factor);
    QImage reduced(width, height, QImage::Format_RGB32);
    if (reduced.isNull()) return reduced;
    // Three running totals per output column, so that the source is read row by row.
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        const int top = y * factor;
        const int rows = std::min(factor, picture.height() - top);
        // Other formats are converted one band of rows at a time.
        const QImage band =
            IsTrueColour(picture)
                ? QImage()
                : picture.copy(0, top, picture.width(), rows).convertToFormat(QImage::Format_RGB32);
        const QImage& source = band.isNull() ? picture : band;
        // A converted band starts at its own row 0, the picture itself at row top.
        const int first = band.isNull() ? top : 0;
        std::fill(sums.begin(), sums.end(), 0);
        for (int r = 0; r < rows; ++r) {
            const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(first + r));
            for (int x = 0, column = 0; x < picture.width(); x += factor, ++column) {
                const int end = std::min(x + factor, picture.width());
                std::uint64_t red = 0, green = 0, blue = 0;
                for (int i = x; i < end; ++i) {
                    red += qRed(in[i]);
                    green += qGreen(in[i]);
                    blue += qBlue(in[i]);
                }
                sums[3 * column] += red;
                sums[3 * column + 1] += green;
                sums[3 * column + 2] += blue;
            }
        }
        auto* out = reinterpret_cast<QRgb*>(reduced.scanLine(y));
        for (int column = 0; column < width; ++column) {
            // Counts only the pixels really summed, so cut edge blocks do not turn dark.
            const std::uint64_t count = static_cast<std::uint64_t>(rows) *
                                        (std::min(factor * (column + 1), picture.width()) - factor * column);
            // Half the count rounds to nearest: a sum of 7 over 4 pixels gives 2, not 1.
            auto mean = [&](std::uint64_t sum) { return static_cast<int>((sum + count / 2) / count); };
            out[column] =
                qRgb(mean(sums[3 * column]), mean(sums[3 * column + 1]), mean(sums[3 * column + 2]));
        }
    }
    return reduced;
}

// At zoom 0.2 the scale goes 1, 0.5, 0.25 and stops, since 0.2 is above 0.125: level 2. A zoom of
// zero or less gives 0.
int TMapPyramid::LevelFor(double zoom, QSize picture) {
    int level = 0;
    double scale = 1.0;
    // No halving below one pixel.
    while (zoom > 0.0 && zoom <= scale / 2 && (picture.width() >> (level + 1)) > 0 &&
           (picture.height() >> (level + 1)) > 0) {
        scale /= 2;
        ++level;
    }
    return level;
}

const QImage& TMapPyramid::Level(const QImage& picture, int level) {
    if (level <= 0) return picture;
    if (picture.cacheKey() != key_ || picture.size() != size_) {
        key_ = picture.cacheKey();
        size_ = picture.size();
        halvings_.clear();
    }
    // Only grows, with null images for levels skipped; it must come before the reference into the
    // list is taken.
    if (halvings_.size() < static_cast<std::size_t>(level)) halvings_.resize(level);
    QImage& wanted = halvings_[level - 1];
    if (wanted.isNull()) {
        // From the nearest finer level already built: the fewer pixels to read.
        int from = level - 1;
        while (from > 0 && halvings_[from - 1].isNull())
            --from;
        // Level 3 from level 1 is a reduction by 1 << 2 = 4. A failed one stays null and is tried
        // again at the next call.
        wanted = ReducedPicture(from == 0 ? picture : halvings_[from - 1], 1 << (level - from));
    }
    return wanted;
}
