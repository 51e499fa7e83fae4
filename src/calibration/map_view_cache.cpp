/*
 * Supplies the pixels a paint needs with the brightness applied. Prepare picks the pyramid level,
 * scales the wanted part to it and has Brighten fill the 256-pixel tiles under that part which are
 * not done yet. One brightened image is kept, for one level and brightness; a change of either
 * starts it again through Restart.
 */
#include "calibration/map_view_cache.h"

#include <algorithm>
#include <array>

namespace {

// The shift is cut to a whole number: brightness 10 gives 2550 / 100 = 25, so 100 becomes 125 and
// 240 stops at 255.
std::array<std::uint8_t, 256> LevelTable(int brightness) {
    std::array<std::uint8_t, 256> table{};
    const int shift = brightness * 255 / 100;
    for (int v = 0; v < 256; ++v)
        table[v] = static_cast<std::uint8_t>(std::clamp(v + shift, 0, 255));
    return table;
}

// Copies `part` of a picture into `target` at (x, y) with the brightness applied.
void CopyBrightened(const QImage& picture, const QRect& part, int brightness, QImage& target, int x, int y) {
    // Only the part is converted, so a picture in another format costs no full-size copy. The part
    // must lie inside both images, as the rows are addressed unchecked.
    const QImage source =
        IsTrueColour(picture) ? picture : picture.copy(part).convertToFormat(QImage::Format_RGB32);
    const QPoint from = IsTrueColour(picture) ? part.topLeft() : QPoint(0, 0);
    const std::array<std::uint8_t, 256> level = LevelTable(brightness);
    for (int r = 0; r < part.height(); ++r) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(from.y() + r)) + from.x();
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(y + r)) + x;
        for (int c = 0; c < part.width(); ++c)
            out[c] = qRgb(level[qRed(in[c])], level[qGreen(in[c])], level[qBlue(in[c])]);
    }
}

} // namespace

QRgb Brightened(QRgb colour, int brightness) {
    const std::array<std::uint8_t, 256> level = LevelTable(brightness);
    return qRgb(level[qRed(colour)], level[qGreen(colour)], level[qBlue(colour)]);
}

// The part is clipped to the picture, so the copy can be smaller than asked, and null when nothing
// overlaps.
QImage BrightenedCopy(const QImage& picture, const QRect& part, int brightness) {
    const QRect inside = part.intersected(picture.rect());
    QImage copy(inside.size(), QImage::Format_RGB32);
    if (copy.isNull() || inside.isEmpty()) return copy;
    CopyBrightened(picture, inside, brightness, copy, 0, 0);
    return copy;
}

// The result points at the caller's picture or at an image held here: use it before the next
// Prepare and while the picture lives.
TMapViewSource TMapViewCache::Prepare(const QImage& picture, const QRect& part, double zoom, int brightness) {
    const int level = TMapPyramid::LevelFor(zoom, picture.size());
    const QImage& image = pyramid_.Level(picture, level);
    if (image.isNull()) return {};
    const double scale = 1.0 / (1 << level);
    // At level 2 the scale is 0.25, so x 100 and width 50 become 25 and 12.5; fractions are kept
    // for exact placing.
    const QRectF shown(part.x() * scale, part.y() * scale, part.width() * scale, part.height() * scale);
    // Smooth drawing reads one pixel around the part shown.
    const QRect needed = shown.toAlignedRect().adjusted(-1, -1, 1, 1);
    const QImage& drawn = Brighten(image, needed, brightness);
    if (drawn.isNull()) return {};
    return {&drawn, shown};
}

const QImage& TMapViewCache::Brighten(const QImage& picture, const QRect& part, int brightness) {
    if (brightness == 0 && IsTrueColour(picture)) {
        // The empty image also differs in size from a later picture, which forces a Restart when
        // brightness is needed again.
        image_ = QImage(); // no longer needed: give the memory back
        done_.clear();
        key_ = 0;
        return picture;
    }
    if (picture.cacheKey() != key_ || brightness != brightness_ || image_.size() != picture.size())
        Restart(picture, brightness);
    // Without an image the tile flags are empty too, and must not be indexed.
    if (image_.isNull()) return image_;
    // The margin added for smooth drawing can reach past the edges, where there are no tiles.
    const QRect inside = part.intersected(picture.rect());
    if (inside.isEmpty()) return image_;
    // QRect's bottom and right are inclusive, hence <=: rows 250 to 260 touch tile rows 0 and 1.
    for (int row = inside.top() / Tile; row <= inside.bottom() / Tile; ++row)
        for (int column = inside.left() / Tile; column <= inside.right() / Tile; ++column)
            if (!done_[static_cast<std::size_t>(row) * columns_ + column]) FillTile(picture, column, row);
    return image_;
}

void TMapViewCache::Restart(const QImage& picture, int brightness) {
    key_ = picture.cacheKey();
    brightness_ = brightness;
    // The memory of tiles that are never filled is not touched; a picture of
    // the same size reuses the memory already touched.
    if (image_.size() != picture.size()) image_ = QImage(picture.size(), QImage::Format_RGB32);
    // Rounded up: a width of 1000 takes 4 columns, the last 232 pixels wide.
    columns_ = (picture.width() + Tile - 1) / Tile;
    rows_ = (picture.height() + Tile - 1) / Tile;
    // Every flag is cleared even when the memory is reused, as its pixels belong to the former
    // level or brightness.
    done_.assign(image_.isNull() ? 0 : static_cast<std::size_t>(columns_) * rows_, false);
}

void TMapViewCache::FillTile(const QImage& picture, int column, int row) {
    const QRect tile = QRect(column * Tile, row * Tile, Tile, Tile).intersected(picture.rect());
    CopyBrightened(picture, tile, brightness_, image_, tile.left(), tile.top());
    done_[static_cast<std::size_t>(row) * columns_ + column] = true;
}
