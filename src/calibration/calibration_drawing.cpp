// Drawing of the calibration marks (axis frame, calibration points, the frame
// tool's grid) and the view rectangles they cover.
#include "calibration/clip_box.h"
#include "calibration/scaler.h"

#include "foundation/bgr_color.h"
#include "foundation/geometry.h"
#include "foundation/options.h"
#include "foundation/pixel.h"
#include "foundation/raster_operations.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace {

// Set by DrawCalibration: the marks of the calibration being drawn look faded
// (grey, thin, no labels). It keeps the value of the last drawing.
bool fadedDrawing = false;

// Colours are written blue, green, red from the high byte down, so red is the lowest byte.
constexpr std::uint32_t FadedColor = 0xC8C8C8;
constexpr std::uint32_t Red = 0x0000FF;
constexpr std::uint32_t Green = 0x00FF00;
constexpr std::uint32_t DarkGreen = 0x008000;
constexpr std::uint32_t Blue = 0xFF0000;

void SetPen(QPainter& canvas, std::uint32_t colour, int width) {
    QPen pen(ToQColor(colour));
    pen.setWidth(width);
    canvas.setPen(pen);
}

int Crosses() {
    return GetOptions().ScalerCrosses;
}

} // namespace

// After a drawing this equals what picking was at the time: with editing on, the second assignment
// in DrawCalibration sets it so, and without editing the first one comes to the same. A call that
// returns early for the plug-in leaves the older value.
bool CalibrationDrawnFaded() {
    return fadedDrawing;
}

// Draws this calibration first and the one being edited over it. While faded, a fitted calibration
// that has an editCopy is left out, so its points do not show beneath those of the copy.
void TScaler::DrawCalibration(QPainter& canvas) {
    if (PluginInUse()) return;
    fadedDrawing = picking || editing;
    if (!(fadedDrawing && fitted && editCopy)) DrawCalibrationFrame(canvas);
    if (editing) {
        // The calibration being edited, in full colour unless a point is being picked.
        fadedDrawing = picking;
        TScaler* edit = GetEditScaler();
        // Makes DrawCalibrationFrame choose green for the copy's axes instead of red. The flag
        // stays set on the copy afterwards.
        edit->editing = true;
        edit->DrawCalibrationFrame(canvas);
    }
}

// A fitted calibration shows its points, another one its two axes with a mark at the origin and at
// each end. The grid goes first so that the marks lie on top, and save and restore keep the pens
// and modes set here from the caller.
void TScaler::DrawCalibrationFrame(QPainter& canvas) {
    canvas.save();
    if (frameAdjusting && !fitted) DrawFrameGrid(canvas);
    if (frameAdjusting && fitted) DrawOwnGrid(canvas);
    if (fitted) {
        fit.DrawPoints(canvas, zoom);
    } else {
        SetMaskPenMode(canvas, fadedDrawing);
        SetPen(canvas, fadedDrawing ? FadedColor : editing ? Green : Red, 1);
        const QPoint o(ToPixel(frame[0].x * zoom), ToPixel(frame[0].y * zoom));
        const QPoint xEnd(ToPixel(frame[1].x * zoom), ToPixel(frame[1].y * zoom));
        const QPoint yEnd(ToPixel(frame[2].x * zoom), ToPixel(frame[2].y * zoom));
        canvas.drawLine(yEnd, o);
        canvas.drawLine(o, xEnd);
        for (int i = 0; i < 3; ++i)
            DrawCalibrationMark(canvas, i, frame[i], zoom);
    }
    canvas.restore();
}

void TScaler::DrawOwnGrid(QPainter& canvas) {
    // A latitude/longitude map shows lines of latitude and longitude.
    const TScaler* grid = this;
    // Declared outside the block because grid points into it until DrawGridLines has returned. The
    // flag is set on a copy, so this scaler keeps its own.
    std::unique_ptr<TScaler> geographic;
    if (GridType() == GridLatLon && !keepsGeographic) {
        geographic = std::make_unique<TScaler>(TScaler::WithoutPlugin{});
        geographic->Assign(*this);
        geographic->keepsGeographic = true;
        grid = geographic.get();
    }
    std::string ignored;
    DrawGridLines(ignored, *this, canvas, *grid, nullptr, GetOptions().GeoGridColor, true, nullptr);
}

// The sign of index tells the two kinds of mark apart: 0, 1 and 2 are the frame's origin and axis
// ends, and a negative index is a numbered point, -3 being labelled "3". Zero belongs to the
// origin, so point numbers start at 1.
void TScaler::DrawCalibrationMark(QPainter& canvas, int index, const TPixelPos& pixel, double zoom) {
    const std::string label = index == 0 ? "0" : index == 1 ? "X" : index == 2 ? "Y" : std::to_string(-index);
    const int sx = ToDrawPixel(pixel.x * zoom);
    const int sy = ToDrawPixel(pixel.y * zoom);
    SetPen(canvas, fadedDrawing ? FadedColor : index > 0 ? Blue : DarkGreen, 1);
    const int t = Crosses();
    canvas.drawLine(sx, sy + t, sx, sy - t);
    canvas.drawLine(sx - t, sy, sx + t, sy);
    if (fadedDrawing) return;

    int x = sx + 3;
    int y = sy;
    // A numbered point has a circle of radius t around it, so its label moves clear: with t = 6 it
    // starts 9 pixels right of the centre and 3 below, against 3 and 0 for a frame mark.
    if (index < 0) {
        x += t;
        y += t / 2;
    }
    canvas.save();
    QFont font = canvas.font();
    font.setBold(true);
    canvas.setFont(font);
    canvas.setPen(Qt::black);
    canvas.setBackgroundMode(Qt::TransparentMode);
    // The rectangle is empty and gives only the top left corner; TextDontClip lets the text run
    // beyond it.
    canvas.drawText(QRect(x, y, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                    QString::fromStdString(label));
    canvas.restore();
}

void TMatScaler::DrawPoints(QPainter& canvas, double zoom) const {
    SetMaskPenMode(canvas, GetOptions().RouteTransparent);
    const int t = Crosses();
    canvas.setBrush(Qt::NoBrush);
    for (size_t i = 0; i < points.size(); ++i) {
        const int cx = ToPixel(points[i].first.x * zoom);
        const int cy = ToPixel(points[i].first.y * zoom);
        const bool isSelected = static_cast<int>(i) == selected;
        // Set anew for each point, since DrawCalibrationMark leaves its own thin pen on the
        // canvas.
        SetPen(canvas,
               fadedDrawing ? FadedColor
               : isSelected ? Red
                            : Blue,
               fadedDrawing ? 1
               : isSelected ? 3
                            : 2);
        canvas.drawEllipse(QRectF(cx - t, cy - t, 2.0 * t, 2.0 * t));
        // In a faded drawing the selected point keeps its circle but gets no cross. The index is
        // shifted by one because -0 would mean the origin.
        if (!(fadedDrawing && isSelected))
            TScaler::DrawCalibrationMark(canvas, -static_cast<int>(i + 1), points[i].first, zoom);
    }
}

void TScaler::DrawFrameGrid(QPainter& canvas) const {
    const TOptions& options = GetOptions();
    SetMaskPenMode(canvas, false);
    SetPen(canvas, options.GeoGridColor, options.GeoGridPenWidth);

    const double xAxisX = frame[1].x - frame[0].x;
    const double xAxisY = frame[1].y - frame[0].y;
    const double yAxisX = frame[2].x - frame[0].x;
    const double yAxisY = frame[2].y - frame[0].y;
    // Without an X axis on the view the spacing can never grow past 8 pixels.
    const double axisOnView = std::hypot(xAxisX, xAxisY) * zoom;
    // Written as a negated comparison so that a NaN length returns here too.
    if (!(axisOnView > 0.0) || !std::isfinite(axisOnView)) return;

    // Lines at fractions of the axes, spaced more than 8 view pixels apart.
    double f = options.ShowSubGrid ? 0.01 : 1.0;
    // With an X axis of 500 view pixels and the sub-grid on, 0.01 gives 5 pixels, too close, and
    // 0.1 gives 50. The spacing is measured on the X axis alone; the Y axis is divided by the same
    // fraction.
    while (axisOnView * f <= 8.0)
        f *= 10.0;
    // The lines reach 15 axis lengths to either side of the origin: f = 1 gives n = 15. Once f
    // exceeds 15, n is 0 and only the axes' own lines remain.
    const int n = static_cast<int>(15.0 / f);
    const double ax = xAxisX * f;
    const double ay = xAxisY * f;
    const double bx = yAxisX * f;
    const double by = yAxisY * f;

    qorUtil::TLine line;
    // Lines parallel to the Y axis, stepped along the X axis; the second loop swaps the two. The
    // lines of one loop share their direction, so when one has no crossing with the box edges the
    // loop can end.
    for (int i = -n; i <= n; ++i) {
        qorUtil::LineThroughPointDir((frame[0].x + i * ax) * zoom, (frame[0].y + i * ay) * zoom, bx, by,
                                     line);
        if (!DrawClippedLine(canvas, line.a, line.b, line.c)) break;
    }
    for (int i = -n; i <= n; ++i) {
        qorUtil::LineThroughPointDir((frame[0].x + i * bx) * zoom, (frame[0].y + i * by) * zoom, ax, ay,
                                     line);
        if (!DrawClippedLine(canvas, line.a, line.b, line.c)) break;
    }
}

// Draws a*x + b*y + c = 0 between two opposite edges of the clip box. Choosing the edges by the
// larger coefficient means the line is never parallel to them, which leaves a line with a and b
// both zero as the case that returns false. A line that passes beside the box still returns true.
bool TScaler::DrawClippedLine(QPainter& canvas, double a, double b, double c) {
    const TRect box = ClipBox(canvas);
    const qorUtil::TLine line{a, b, c};
    qorUtil::TLine edge1;
    qorUtil::TLine edge2;
    // A line closer to horizontal crosses the left and right edges, a steeper
    // one the top and bottom edges: whichever way the line points.
    if (std::fabs(a) <= std::fabs(b)) {
        // The edge x = left in the same form: 1*x + 0*y - left = 0.
        edge1 = {1.0, 0.0, -static_cast<double>(box.left)};
        edge2 = {1.0, 0.0, -static_cast<double>(box.right)};
    } else {
        edge1 = {0.0, 1.0, -static_cast<double>(box.top)};
        edge2 = {0.0, 1.0, -static_cast<double>(box.bottom)};
    }
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    if (!qorUtil::IntersectLines(line, edge1, x1, y1) || !qorUtil::IntersectLines(line, edge2, x2, y2))
        return false;
    canvas.drawLine(ToPixel(x1), ToPixel(y1), ToPixel(x2), ToPixel(y2));
    return true;
}

void TScaler::GetCalibrationRects(std::vector<TRect>& rects) const {
    if (frameAdjusting) rects.push_back(TRect{});
    if (fitted) {
        fit.GetPointRects(rects, zoom);
        return;
    }
    const int t = Crosses();
    // One rectangle for each axis. An axis can point any way, so the corners come from the smaller
    // and larger coordinates; the wider margin at the right and bottom takes in the labels, which
    // are drawn to the right of and below the marks.
    for (int end = 1; end <= 2; ++end) {
        const TPixelPos& a = frame[0];
        const TPixelPos& b = frame[end];
        rects.push_back(TRect{ToPixel(std::min(a.x, b.x) * zoom) - t, ToPixel(std::min(a.y, b.y) * zoom) - t,
                              ToPixel(std::max(a.x, b.x) * zoom) + 4 * t,
                              ToPixel(std::max(a.y, b.y) * zoom) + 4 * t});
    }
}

// Rounds the centres as DrawPoints does, so the rectangles follow the drawn marks. The margin
// beyond the circle makes room for the number: with t = 6 each rectangle reaches 38 pixels to the
// left and right and 22 up and down.
void TMatScaler::GetPointRects(std::vector<TRect>& rects, double zoom) const {
    const int t = GetOptions().ScalerCrosses;
    for (const TCalPoint& p : points) {
        const int cx = ToPixel(p.first.x * zoom);
        const int cy = ToPixel(p.first.y * zoom);
        rects.push_back(TRect{cx - (t + 32), cy - (t + 16), cx + t + 32, cy + t + 16});
    }
}
