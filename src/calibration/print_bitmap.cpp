/*
 * Draws part of a picture onto a painter, scaled to a destination rectangle. Unless bands are
 * asked for, one drawing of the whole part is tried first; if it fails, control falls through to
 * the band loop, which covers the whole destination again, row by row. The painter's state is
 * saved before the first change and restored on each way out after that.
 */
#include "calibration/print_bitmap.h"

#include "calibration/map_view_cache.h"
#include "foundation/pixel.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr int Band = 32;

// A printer whose engine failed leaves its painter inactive.
bool Stretch(QPainter& canvas, const QRect& dest, const QImage& bitmap, const QRect& src) {
    canvas.drawImage(dest, bitmap, src);
    return canvas.isActive();
}

} // namespace

bool PrintBitmap(QPainter& canvas, const QRect& dest, const QRect& src, const QImage& bitmap, bool clustered,
                 std::int16_t brightness, platform::TProgress& progress) {
    if (src.isEmpty() || dest.isEmpty()) return false;
    canvas.save();
    if (!clustered) {
        bool ok = false;
        if (brightness == 0) {
            canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
            ok = Stretch(canvas, dest, bitmap, src);
        } else {
            canvas.setRenderHint(QPainter::SmoothPixmapTransform, true);
            // The copy holds just the src part, so it is drawn from its own rectangle and not from
            // src.
            const QImage part = BrightenedCopy(bitmap, src, brightness);
            ok = !part.isNull() && Stretch(canvas, dest, part, part.rect());
        }
        if (ok) {
            canvas.restore();
            return true;
        }
    }

    canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const int nx = src.width() / Band;
    const int ny = src.height() / Band;
    // What the full bands leave over: a width of 100 gives 3 bands of 32 and a last one of 4.
    const int rx = src.width() - Band * nx;
    const int ry = src.height() - Band * ny;
    const double kx = static_cast<double>(dest.width()) / src.width();
    const double ky = static_cast<double>(dest.height()) / src.height();
    const double bx = Band * kx;
    const double by = Band * ky;
    // Counts a leftover row and column even when they are empty. A width of 64 counts 3 columns
    // but draws 2, so the closing report is what brings the progress to its total.
    const int total = (nx + 1) * (ny + 1);
    int count = 0;
    bool ok = false;
    progress.Report(0, total);
    for (int row = 0; row <= ny; ++row) {
        // Rounded up so that neighbouring bands overlap instead of leaving gaps: bands 10.4 pixels
        // apart are drawn 11 high.
        double dh = std::ceil(by);
        int sh = Band;
        if (row == ny) {
            if (ry < 1) break;
            dh = ry * ky;
            sh = ry;
        }
        for (int col = 0; col <= nx; ++col) {
            double dw = std::ceil(bx);
            int sw = Band;
            if (col == nx) {
                if (rx < 1) break;
                dw = rx * kx;
                sw = rx;
            }
            const QRect from(src.left() + Band * col, src.top() + Band * row, sw, sh);
            const QRect to(ToPixel(dest.left() + col * bx), ToPixel(dest.top() + row * by), ToPixel(dw),
                           ToPixel(dh));
            ok = Stretch(canvas, to, bitmap, from);
            progress.Report(++count, total);
            if (progress.Cancelled()) {
                canvas.restore();
                return false;
            }
        }
    }
    progress.Report(total, total);
    canvas.restore();
    return ok;
}
