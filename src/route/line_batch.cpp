#include "route/line_batch.h"

#include <QPaintEngine>

#include <algorithm>
#include <cmath>

namespace {

// Filling the lines as one shape gives what stroking them one by one gives: a
// pixel is covered or not, covering it again changes nothing, and painter
// coordinates are device pixels moved by whole pixels. An odd width puts the
// edges of a straight line through pixel centres, which the painter's strokes
// take or leave by their own rule.
bool OneShapeFits(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster) return false;
    const QPainter::CompositionMode mode = painter.compositionMode();
    const QPen pen = painter.pen();
    const QTransform t = painter.deviceTransform();
    return !painter.testRenderHint(QPainter::Antialiasing) && painter.opacity() == 1.0 &&
           (mode == QPainter::CompositionMode_SourceOver ||
            mode == QPainter::RasterOp_SourceAndDestination) &&
           pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern &&
           pen.color().alpha() == 255 && !pen.isCosmetic() && pen.width() >= 2 && pen.width() % 2 == 0 &&
           pen.capStyle() == Qt::RoundCap && pen.joinStyle() == Qt::RoundJoin &&
           t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) &&
           t.dy() == std::floor(t.dy());
}

// Lines gathered before a fill: a long route's lines in a few fills.
constexpr std::size_t GroupSize = 4096;

// A segment's reach along the rows: the pixels whose centres lie within a
// radius of it form, on each row, one run (the shape is convex), the union of
// where the row crosses the discs around both ends and the band between them.
class TCapsule {
public:
    // `half` holds, for the rows k - reach .. reach - 1 from an end's, how far
    // the disc around the end reaches across the row on either side (negative
    // where it does not reach the row).
    TCapsule(QPoint from, QPoint to, double radius, const std::vector<double>& half)
        : From(from), To(to), Radius(radius), Half(half) {
        Dx = to.x() - from.x();
        Dy = to.y() - from.y();
        Length2 = Dx * Dx + Dy * Dy;
        Reach = radius * std::sqrt(Length2);
    }

    bool Row(int y, int& first, int& last) const {
        const double yc = y + 0.5;
        double low = HUGE_VAL, high = -HUGE_VAL;
        Disc(From, y, low, high);
        Disc(To, y, low, high);
        if (Length2 > 0) {
            // (X - from) . d within [0, |d|^2], and |(X - from) x d| at most radius * |d|.
            const double ry = yc - From.y();
            double bandLow = -HUGE_VAL, bandHigh = HUGE_VAL;
            Within(Dx, ry * Dy - From.x() * Dx, 0, Length2, bandLow, bandHigh);
            Within(Dy, -From.x() * Dy - ry * Dx, -Reach, Reach, bandLow, bandHigh);
            if (bandLow <= bandHigh) {
                low = std::min(low, bandLow);
                high = std::max(high, bandHigh);
            }
        }
        if (low > high) return false;
        // Pixel x is covered when its centre x + 0.5 is.
        first = static_cast<int>(std::ceil(low - 0.5));
        last = static_cast<int>(std::floor(high - 0.5));
        return first <= last;
    }

private:
    void Disc(QPoint p, int y, double& low, double& high) const {
        const std::size_t row = static_cast<std::size_t>(y - p.y() + static_cast<int>(Half.size() / 2));
        if (row >= Half.size()) return;
        const double h = Half[row];
        if (h < 0) return;
        low = std::min(low, p.x() - h);
        high = std::max(high, p.x() + h);
    }

    // Narrows [low, high] to the x where a * x + b lies within [from, to]; to
    // nothing when a is 0 and b lies outside.
    static void Within(double a, double b, double from, double to, double& low, double& high) {
        if (a == 0) {
            if (b < from || b > to) high = -HUGE_VAL;
            return;
        }
        double x1 = (from - b) / a, x2 = (to - b) / a;
        if (x1 > x2) std::swap(x1, x2);
        low = std::max(low, x1);
        high = std::min(high, x2);
    }

    QPoint From, To;
    double Radius;
    const std::vector<double>& Half;
    double Dx, Dy, Length2, Reach;
};

// How far the disc of `radius` reaches across the rows around its centre's.
std::vector<double> HalfWidths(double radius) {
    const int reach = static_cast<int>(std::ceil(radius)) + 1;
    std::vector<double> half(2 * static_cast<std::size_t>(reach));
    for (int k = -reach; k < reach; ++k) {
        const double dy = k + 0.5;
        half[static_cast<std::size_t>(k + reach)] =
            std::fabs(dy) > radius ? -1.0 : std::sqrt(radius * radius - dy * dy);
    }
    return half;
}

} // namespace

bool CoveredSpan(QPoint from, QPoint to, double radius, int y, int& first, int& last) {
    return TCapsule(from, to, radius, HalfWidths(radius)).Row(y, first, last);
}

TLineBatch::~TLineBatch() {
    Flush();
}

namespace {

// Far beyond any view (a point of a hostile document): such a line is left to the
// stroker, so that the span arithmetic stays well within int.
constexpr int kFarthest = 1 << 20;

bool Near(QPoint p) {
    return p.x() >= -kFarthest && p.x() <= kFarthest && p.y() >= -kFarthest && p.y() <= kFarthest;
}

} // namespace

void TLineBatch::Add(TColor colour, QPoint from, QPoint to) {
    if (colour != Colour) {
        Flush();
        Canvas.SetPenColor(colour);
        Colour = colour;
    }
    if (!AsOneShape) AsOneShape = OneShapeFits(Canvas.Painter);
    if (!*AsOneShape || !Near(from) || !Near(to)) {
        Canvas.Painter.drawLine(from, to);
        return;
    }
    Lines.emplace_back(from, to);
    if (Lines.size() >= GroupSize) Flush();
}

void TLineBatch::Flush() {
    if (Lines.empty()) return;
    QPainter& painter = Canvas.Painter;
    const double radius = painter.pen().width() / 2.0;
    const int reach = static_cast<int>(std::ceil(radius)) + 1;
    const std::vector<double> half = HalfWidths(radius);
    const TRect clip = Canvas.ClipRect();
    int top = clip.bottom, bottom = clip.top;
    for (const QLine& line : Lines) {
        top = std::min(top, std::min(line.y1(), line.y2()) - reach);
        bottom = std::max(bottom, std::max(line.y1(), line.y2()) + reach);
    }
    top = std::max(top, clip.top - 1);
    bottom = std::min(bottom, clip.bottom + 1);
    if (top >= bottom) {
        Lines.clear();
        return;
    }
    if (Rows.size() < static_cast<std::size_t>(bottom - top))
        Rows.resize(static_cast<std::size_t>(bottom - top));
    for (const QLine& line : Lines) {
        const int from = std::max(top, std::min(line.y1(), line.y2()) - reach);
        const int to = std::min(bottom, std::max(line.y1(), line.y2()) + reach);
        const TCapsule capsule(line.p1(), line.p2(), radius, half);
        for (int y = from; y < to; ++y) {
            int first = 0, last = 0;
            if (capsule.Row(y, first, last))
                Rows[static_cast<std::size_t>(y - top)].emplace_back(first, last);
        }
    }
    Lines.clear();
    Spans.clear();
    for (int y = top; y < bottom; ++y) {
        auto& row = Rows[static_cast<std::size_t>(y - top)];
        if (row.empty()) continue;
        std::sort(row.begin(), row.end());
        int first = row.front().first, last = row.front().second;
        for (const auto& [f, l] : row) {
            if (f > last + 1) {
                Spans.emplace_back(first, y, last - first + 1, 1);
                first = f;
            }
            last = std::max(last, l);
        }
        Spans.emplace_back(first, y, last - first + 1, 1);
        row.clear();
    }
    const QPen pen = painter.pen();
    const QBrush brush = painter.brush();
    painter.setPen(Qt::NoPen);
    painter.setBrush(pen.color());
    painter.drawRects(Spans.data(), static_cast<int>(Spans.size()));
    painter.setPen(pen);
    painter.setBrush(brush);
}
