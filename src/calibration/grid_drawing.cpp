// The coordinate grid of any grid system over the map: lines of constant x and
// y drawn as polylines of short pieces through the view calibration, each
// piece as thick as the calibration's two directions disagree there, then the
// labels along the top and left edges and the grid's name in the corner.
#include "calibration/clip_box.h"
#include "calibration/grid_label.h"
#include "calibration/scaler.h"

#include "foundation/bgr_color.h"
#include "foundation/color_math.h"
#include "foundation/device_metrics.h"
#include "foundation/number_format.h"
#include "foundation/options.h"
#include "foundation/pixel.h"
#include "foundation/raster_operations.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double MaxLinesPerDirection = 300.0;
// Labels follow the lines' bounds; the cap only guards against damaged numbers.
constexpr int MaxLabels = 10000;
// Steps add up with rounding errors: the last line or label is kept all the same.
constexpr double Tolerance = 1e-6;

bool IsDrawablePixel(const TPixelPos& p) {
    return p.x > 0.0 && p.x < 32000.0 && p.y > 0.0 && p.y < 32000.0;
}

bool IsAngleGrid(const TScaler& grid) {
    return grid.GridType() == GridLatLon && grid.keepsGeographic;
}

// Degrees for an angle grid, else the kilometre text in metres; no number is 0.
double GridStep(const TScaler& grid) {
    if (IsAngleGrid(grid)) {
        TGridLen length;
        length.angular = true;
        length.Parse(grid.gridStep);
        return length.angle;
    }
    return qorUtil::ParseDouble(grid.gridStep) * 1000.0;
}

// Where the sampled view lies in the grid's coordinates.
struct TGridExtent {
    double minX = 1e38, maxX = -1e38, minY = 1e38, maxY = -1e38;
    double sumX = 0.0, sumY = 0.0;
    int count = 0;
};

TGridExtent SampleView(const TScaler& view, const TScaler& grid, const TRect& r, int q) {
    TGridExtent e;
    for (int x = r.left; x <= r.right + q; x += q) {
        for (int y = r.top; y <= r.bottom + q; y += q) {
            TPos pos;
            view.ScreenToMap(TPixelPos{static_cast<double>(x), static_cast<double>(y)}, pos);
            if (!pos.IsInGridArea(view, view) || !pos.IsInGridArea(view, grid)) continue;
            double gx = 0.0, gy = 0.0;
            view.PosToGridXY(pos, gx, gy, grid);
            e.minX = std::min(e.minX, gx);
            e.maxX = std::max(e.maxX, gx);
            e.minY = std::min(e.minY, gy);
            e.maxY = std::max(e.maxY, gy);
            e.sumX += gx;
            e.sumY += gy;
            ++e.count;
        }
    }
    return e;
}

TPixelPos GridPointOnView(const TScaler& view, const TScaler& grid, double x, double y) {
    TPos pos;
    view.GridXYToPos(pos, x, y, grid);
    TPixelPos pixel;
    view.MapToScreen(pos, pixel);
    return pixel;
}

// One line of constant c (x when alongY, else y), sampled every step/8 of the other coordinate.
void DrawGridLine(QPainter& canvas, const TScaler& view, const TScaler& grid, double c, bool alongY,
                  double from, double to, double step, std::uint32_t colour, int baseWidth) {
    // A piece wholly beyond one side of the painter's clip, even at the widest
    // pen, draws nothing: its thickness is not worth the round trip through the calibration.
    const bool clipped = canvas.hasClipping();
    const TRect shown = clipped ? ClipBox(canvas) : TRect{};
    const int reach = std::abs(baseWidth) * 15 + 2;
    const auto hidden = [&](const QPoint& a, const QPoint& b) {
        return clipped && ((a.x() < shown.left - reach && b.x() < shown.left - reach) ||
                           (a.x() > shown.right + reach && b.x() > shown.right + reach) ||
                           (a.y() < shown.top - reach && b.y() < shown.top - reach) ||
                           (a.y() > shown.bottom + reach && b.y() > shown.bottom + reach));
    };
    bool started = false;
    QPoint last;
    bool penSet = false;
    bool lastBeyond = false;
    int lastK = 0;
    for (int j = 0;; ++j) {
        const double o = from + j * step / 8.0;
        if (o > to) break;
        TPos pos;
        if (alongY)
            view.GridXYToPos(pos, c, o, grid);
        else
            view.GridXYToPos(pos, o, c, grid);
        if (!pos.IsInGridArea(view, grid)) continue;
        TPixelPos pixel;
        view.MapToScreen(pos, pixel);
        if (!IsDrawablePixel(pixel)) continue;
        const QPoint point(ToPixel(pixel.x), ToPixel(pixel.y));
        if (!started) {
            started = true;
            last = point;
            continue;
        }
        if (hidden(last, point)) {
            last = point;
            continue;
        }
        // How far a round trip through the calibration moves the pixel.
        TPos back;
        view.ScreenToMap(pixel, back);
        TPixelPos again;
        view.MapToScreen(back, again);
        const double drift = std::hypot(again.x - pixel.x, again.y - pixel.y) / view.zoom;
        const double whole = std::trunc(drift);
        const int k = std::isfinite(whole) ? static_cast<int>(std::clamp(whole, 1.0, 15.0)) : 15;
        const bool beyond = !(whole <= 15.0);
        // Pieces of one line mostly share a pen: a new one only when it changes.
        if (!penSet || beyond != lastBeyond || k != lastK) {
            QPen pen(ToQColor(beyond ? qorUtil::InverseColor(colour) : colour));
            pen.setWidth(baseWidth * k);
            canvas.setPen(pen);
            penSet = true;
            lastBeyond = beyond;
            lastK = k;
        }
        canvas.drawLine(last, point);
        last = point;
    }
}

class TLabelWriter {
public:
    TLabelWriter(QPainter& canvas, std::uint32_t colour, std::vector<TRect>* rects)
        : canvas_(canvas), colour_(ToQColor(colour)), rects_(rects) {
        QFont font = canvas.font();
        font.setBold(false);
        font.setItalic(false);
        font.setPointSize(std::max(GetOptions().FontSize - 1, 1));
        canvas.setFont(font);
        canvas.setPen(qorUtil::ColorLuminance(colour) > 150 ? Qt::black : Qt::white);
    }

    void Write(const QString& text, double x, double y) {
        const QSize size = DeviceFontMetrics(canvas_).size(Qt::TextSingleLine, text);
        const QRect box(QPoint(ToPixel(x), ToPixel(y)), size);
        if (rects_) {
            rects_->push_back(TRect::FromQRect(box));
            return;
        }
        canvas_.fillRect(box, colour_);
        canvas_.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, text);
    }

private:
    QPainter& canvas_;
    QColor colour_;
    std::vector<TRect>* rects_;
};

} // namespace

void TScaler::DrawGrid(std::string& error, const TScaler& view, QPainter& canvas, const TScaler& grid,
                       const TRect* area, bool labels, std::vector<TRect>* labelRects) {
    DrawGridLines(error, view, canvas, grid, area, GetOptions().SpecialGridColor, labels, labelRects);
}

void TScaler::DrawGridLines(std::string& error, const TScaler& view, QPainter& canvas, const TScaler& grid,
                            const TRect* area, std::uint32_t colour, bool labels,
                            std::vector<TRect>* labelRects) {
    error.clear();
    if (view.fitted && !view.fit.valid) return;
    if (view.picking || CalibrationDrawnFaded()) return;

    TRect r = area ? *area : ClipBox(canvas);
    if (!area) r = TRect{r.left - 10, r.top - 10, r.right + 10, r.bottom + 10};
    const int q = (r.right - r.left) / 10;
    if (q < 1) return;

    const TGridExtent e = SampleView(view, grid, r, q);
    if (e.count == 0) return;
    const double meanX = e.sumX / e.count;
    const double meanY = e.sumY / e.count;

    const double step = GridStep(grid);
    // A step that is not a positive number never spaces lines apart.
    if (!(step > 0.0) || !std::isfinite(step)) {
        error = LoadStr(strid::GridStepTooSmall);
        return;
    }
    const TPixelPos s0 = GridPointOnView(view, grid, meanX, meanY);
    const TPixelPos s1 = GridPointOnView(view, grid, meanX + step, meanY);
    const double d = std::fabs(s1.x - s0.x);
    if (d < 5.0) {
        error = LoadStr(strid::GridStepTooSmall);
        return;
    }
    if (d > 20000.0) {
        error = LoadStr(strid::GridStepTooLarge);
        return;
    }

    const TOptions& options = GetOptions();
    canvas.save();
    SetMaskPenMode(canvas, options.RouteTransparent);
    if (!labelRects) {
        for (const bool alongY : {true, false}) {
            const double minC = alongY ? e.minX : e.minY;
            const double maxC = alongY ? e.maxX : e.maxY;
            const double minO = alongY ? e.minY : e.minX;
            const double maxO = alongY ? e.maxY : e.maxX;
            const double start = qorUtil::RoundToNearestStep(minC - step, step);
            const double end = qorUtil::RoundToNearestStep(maxC + step, step) + step;
            if (std::fabs(end - start) / step > MaxLinesPerDirection) {
                error = LoadStr(strid::GridStepTooSmall);
                canvas.restore();
                return;
            }
            for (int i = 0;; ++i) {
                const double v = start + i * step;
                if (v > end + Tolerance * step) break;
                DrawGridLine(canvas, view, grid, v, alongY, minO - step, maxO + step, step, colour,
                             options.GeoGridPenWidth);
            }
        }
    }
    if (!labels) {
        canvas.restore();
        return;
    }

    SetMaskPenMode(canvas, false);
    const TGridLabel format(grid, step);
    TLabelWriter writer(canvas, colour, labelRects);
    const double labelY = qorUtil::RoundToNearestStep(e.maxY, step);
    const double firstX = qorUtil::RoundToNearestStep(e.minX, step);
    const double lastX = qorUtil::RoundToNearestStep(e.maxX, step);
    for (int i = 0; i < MaxLabels; ++i) {
        const double v = firstX + i * step;
        if (v > lastX + Tolerance * step) break;
        writer.Write(" " + format(v) + " ", GridPointOnView(view, grid, v, labelY).x, r.top);
    }
    const double firstY = qorUtil::RoundToNearestStep(e.minY, step);
    const double lastY = qorUtil::RoundToNearestStep(e.maxY, step);
    for (int i = 0; i < MaxLabels; ++i) {
        const double v = firstY + i * step;
        if (v > lastY + Tolerance * step) break;
        writer.Write(" " + format(v) + " ", r.left, GridPointOnView(view, grid, firstX, v).y);
    }
    writer.Write(QString::fromStdString("  " + grid.GetGridDescription() + "  "), r.left, r.top);
    canvas.restore();
}
