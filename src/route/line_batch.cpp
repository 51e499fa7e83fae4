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

// What a fill works in, kept from one fill (and one frame) to the next, so
// that once the rows of a view and the shapes of the pens have been seen a
// fill allocates nothing.
struct TFillScratch {
    std::vector<TSegmentRows> pens;                     // the last few pen widths' rows
    std::vector<std::vector<std::pair<int, int>>> rows; // covered runs of each row
    std::vector<QRect> spans;
    std::vector<std::size_t> above, here; // rectangles of two rows, as indices into spans
};

TFillScratch& Scratch() {
    thread_local TFillScratch scratch;
    return scratch;
}

TSegmentRows& RowsOfPen(TFillScratch& scratch, int width) {
    auto& pens = scratch.pens;
    const auto kept = std::find_if(pens.begin(), pens.end(),
                                   [width](const TSegmentRows& rows) { return rows.PenWidth() == width; });
    if (kept != pens.end()) return *kept;
    constexpr std::size_t Pens = 4;
    if (pens.size() >= Pens) pens.erase(pens.begin());
    return pens.emplace_back(width);
}

} // namespace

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
        // A translucent pen strokes the lines as one path: where they overlap (the
        // round ends at every point) the map is not covered twice, and darker.
        if (Canvas.Painter.opacity() < 1.0) {
            if (Path.isEmpty() || Path.currentPosition() != QPointF(from)) Path.moveTo(from);
            Path.lineTo(to);
            return;
        }
        Canvas.Painter.drawLine(from, to);
        return;
    }
    if (Lines.empty()) Lines.reserve(GroupSize);
    Lines.emplace_back(from, to);
    if (Lines.size() >= GroupSize) Flush();
}

void TLineBatch::Flush() {
    if (!Path.isEmpty()) {
        Canvas.Painter.strokePath(Path, Canvas.Painter.pen());
        Path = QPainterPath();
    }
    if (Lines.empty()) return;
    QPainter& painter = Canvas.Painter;
    TFillScratch& scratch = Scratch();
    TSegmentRows& shape = RowsOfPen(scratch, painter.pen().width());
    const int reach = painter.pen().width() / 2 + 1;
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
    auto& rows = scratch.rows;
    if (rows.size() < static_cast<std::size_t>(bottom - top))
        rows.resize(static_cast<std::size_t>(bottom - top));
    for (const QLine& line : Lines) {
        int from = top, to = bottom;
        const TRowRun* runs = shape.Rows(line.p1(), line.p2(), from, to);
        const int x = line.x1();
        for (int y = from; y < to; ++y, ++runs) {
            if (runs->first > runs->last) continue;
            const int first = x + runs->first, last = x + runs->last;
            // The lines of a route follow one another: a run mostly meets the
            // row's last one, and taking it in there keeps the rows short.
            auto& row = rows[static_cast<std::size_t>(y - top)];
            if (!row.empty() && first <= row.back().second + 1 && last >= row.back().first - 1) {
                row.back().first = std::min(row.back().first, first);
                row.back().second = std::max(row.back().second, last);
            } else {
                row.emplace_back(first, last);
            }
        }
    }
    Lines.clear();
    // A run that repeats one of the row above makes that one's rectangle a row
    // taller: a steep stretch of the route is a few rectangles, not a row each.
    auto& spans = scratch.spans;
    auto& above = scratch.above; // the rectangles ending on the row above, left to right
    auto& here = scratch.here;
    spans.clear();
    above.clear();
    for (int y = top; y < bottom; ++y) {
        auto& row = rows[static_cast<std::size_t>(y - top)];
        if (row.empty()) {
            above.clear();
            continue;
        }
        std::sort(row.begin(), row.end());
        here.clear();
        std::size_t next = 0;
        const auto take = [&](int first, int last) {
            while (next < above.size() && spans[above[next]].left() < first)
                ++next;
            if (next < above.size() && spans[above[next]].left() == first &&
                spans[above[next]].right() == last) {
                spans[above[next]].setBottom(y);
                here.push_back(above[next]);
            } else {
                here.push_back(spans.size());
                spans.emplace_back(first, y, last - first + 1, 1);
            }
        };
        int first = row.front().first, last = row.front().second;
        for (const auto& [f, l] : row) {
            if (f > last + 1) {
                take(first, last);
                first = f;
            }
            last = std::max(last, l);
        }
        take(first, last);
        row.clear();
        std::swap(above, here);
    }
    const QPen pen = painter.pen();
    const QBrush brush = painter.brush();
    painter.setPen(Qt::NoPen);
    painter.setBrush(pen.color());
    painter.drawRects(spans.data(), static_cast<int>(spans.size()));
    painter.setPen(pen);
    painter.setBrush(brush);
}
