#include "route/line_batch.h"

#include "drawing_test_support.h"

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// A wandering route of steps under two pixels, as a long route is at a small
// zoom, with points repeated and steps back.
std::vector<QPoint> Wander(unsigned seed, int count) {
    std::mt19937 random(seed);
    std::normal_distribution<double> turn(0.0, 0.4);
    std::uniform_real_distribution<double> step(0.0, 1.8);
    std::vector<QPoint> points;
    double x = 200, y = 150, heading = 0;
    for (int i = 0; i < count; ++i) {
        heading += turn(random);
        x = std::clamp(x + step(random) * std::cos(heading), -20.0, 420.0);
        y = std::clamp(y + step(random) * std::sin(heading), -20.0, 320.0);
        points.emplace_back(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    }
    return points;
}

// The lines between the points, every fourth in a second colour, through the
// batch or one drawLine each, onto a painter set up by `setUp`.
QImage Lines(const std::vector<QPoint>& points, int width, bool batched,
             const std::function<void(QPainter&)>& setUp = nullptr) {
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(kBackground);
    QPainter painter(&image);
    TCanvas canvas(painter, nullptr);
    canvas.SetPenWidth(width);
    if (setUp) setUp(painter);
    TLineBatch batch(canvas);
    for (std::size_t i = 1; i < points.size(); ++i) {
        const TColor colour = (i / 40) % 4 == 3 ? 0x00C000 : 0x0000FF;
        if (batched) {
            batch.Add(colour, points[i - 1], points[i]);
        } else {
            canvas.SetPenColor(colour);
            painter.drawLine(points[i - 1], points[i]);
        }
    }
    return image;
}

int Differing(const QImage& a, const QImage& b, const QRect& within) {
    int n = 0;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++n;
    return n;
}

class LineBatchTest : public RouteTest {};

// The lines filled as one shape cover the pixels the painter's strokes cover,
// in the pen modes a route is drawn in.
TEST_F(LineBatchTest, FilledTogetherTheLinesGiveThePixelsOfTheirStrokes) {
    for (const bool mask : {false, true})
        for (const int width : {2, 3, 4, 5, 8, 12})
            for (const unsigned seed : {1u, 2u, 3u}) {
                const std::vector<QPoint> points = Wander(seed, 3000);
                const auto mode = [mask](QPainter& p) {
                    if (mask) p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
                };
                const QImage stroked = Lines(points, width, false, mode);
                const QImage filled = Lines(points, width, true, mode);
                EXPECT_EQ(Differing(stroked, filled, stroked.rect()), 0)
                    << "width " << width << " seed " << seed << (mask ? " masked" : "");
            }
}

// A repaint of part of the view gives there what the whole drawing gives: a
// pixel's colour depends on the lines near it, not on which others are drawn.
TEST_F(LineBatchTest, APartDrawnAgainMatchesTheWholeDrawing) {
    const std::vector<QPoint> points = Wander(7, 3000);
    const QImage whole = Lines(points, 8, true);
    const QRect part(130, 90, 57, 41);
    const QImage again = Lines(points, 8, true, [&](QPainter& p) { p.setClipRect(part); });
    EXPECT_EQ(Differing(whole, again, part), 0);
    EXPECT_GT(Differing(again, QImage(400, 300, QImage::Format_RGB32), part), 0);
}

// Where the pixels would not be those of the strokes (antialiasing, a pen one
// pixel wide, a scaled painter), each line is stroked as it comes.
TEST_F(LineBatchTest, ElsewhereEachLineIsStroked) {
    const std::vector<QPoint> points = Wander(11, 600);
    const std::function<void(QPainter&)> cases[] = {
        [](QPainter& p) { p.setRenderHint(QPainter::Antialiasing); },
        [](QPainter& p) { p.scale(1.5, 1.5); },
        [](QPainter& p) { p.translate(0.5, 0); },
    };
    for (const auto& setUp : cases)
        EXPECT_EQ(
            Differing(Lines(points, 5, false, setUp), Lines(points, 5, true, setUp), QRect(0, 0, 400, 300)),
            0);
    EXPECT_EQ(Differing(Lines(points, 1, false), Lines(points, 1, true), QRect(0, 0, 400, 300)), 0);
}

// Points far beyond any view, as a hostile document gives, draw as their strokes do.
TEST_F(LineBatchTest, LinesFromFarBeyondTheViewAreStrokedAsTheyCome) {
    const int far = std::numeric_limits<int>::max();
    const std::vector<QPoint> points = {{100, 100}, {-far - 1, 150}, {200, 200},           {250, far},
                                        {300, 120}, {320, 140},      {(1 << 20) + 1, 160}, {150, 250}};
    EXPECT_EQ(Differing(Lines(points, 8, false), Lines(points, 8, true), QRect(0, 0, 400, 300)), 0);
}

// The pixels of a row whose centres lie within the radius: the band along the
// segment between the discs around its ends.
TEST_F(LineBatchTest, CoveredSpanOfARow) {
    struct Case {
        QPoint from, to;
        double radius;
        int y;
        bool covered;
        int first, last;
    } const cases[] = {
        {{10, 10}, {20, 10}, 4, 10, true, 6, 23}, // through the middle: both discs
        {{10, 10}, {20, 10}, 4, 13, true, 8, 21}, // centre 3.5 below: discs reach 1.94 beyond the ends
        {{10, 10}, {20, 10}, 4, 14, false, 0, 0}, // 4.5 below
        {{10, 10}, {10, 10}, 4, 10, true, 6, 13}, // a dot
        {{0, 0}, {8, 8}, 4, 4, true, -1, 9},      // the band beyond both discs' reach on the row
        {{0, 0}, {8, 8}, 1.5, 8, true, 6, 8},
    };
    for (const Case& c : cases) {
        int first = 0, last = 0;
        const bool covered = CoveredSpan(c.from, c.to, c.radius, c.y, first, last);
        EXPECT_EQ(covered, c.covered) << c.y;
        if (covered && c.covered) {
            EXPECT_EQ(first, c.first) << c.y;
            EXPECT_EQ(last, c.last) << c.y;
        }
    }
}

// The rows of a short segment, worked out once from the origin and moved, are
// those worked out where it lies: for every short shape (and the longer ones,
// worked out in place), near the origin and as far out as the batch takes
// points, over all its rows and over rows cut by the fill's bounds.
TEST_F(LineBatchTest, MovedRowsOfAShortSegmentAreThoseWorkedOutInPlace) {
    const QPoint places[] = {
        {0, 0}, {37, -5}, {-(1 << 20), 1 << 20}, {(1 << 20) - 3, -1000001}, {123457, 98765}};
    for (const int width : {2, 4, 8, 12, 20}) {
        TSegmentRows shapes(width);
        const int reach = width / 2 + 1;
        int compared = 0;
        for (const QPoint& from : places)
            for (int dy = -18; dy <= 18; ++dy)
                for (int dx = -18; dx <= 18; ++dx) {
                    const QPoint to = from + QPoint(dx, dy);
                    const int rowsTop = std::min(from.y(), to.y()) - reach;
                    const int rowsEnd = std::max(from.y(), to.y()) + reach;
                    const int cut = (dx + dy) % 3 == 0 ? 2 : 0; // some with rows cut at both ends
                    int top = rowsTop + cut, bottom = rowsEnd - cut;
                    const TRowRun* runs = shapes.Rows(from, to, top, bottom);
                    ASSERT_EQ(top, rowsTop + cut);
                    ASSERT_EQ(bottom, rowsEnd - cut);
                    for (int y = rowsTop - 1; y <= rowsEnd; ++y) {
                        int first = 0, last = 0;
                        const bool covered = CoveredSpan(from, to, width / 2.0, y, first, last);
                        if (y < top || y >= bottom) {
                            // No row beyond those given is covered.
                            if (y < rowsTop || y >= rowsEnd) {
                                ASSERT_FALSE(covered) << width << " " << y;
                            }
                            continue;
                        }
                        const TRowRun& run = runs[y - top];
                        ASSERT_EQ(run.first <= run.last, covered)
                            << "width " << width << " from " << from.x() << "," << from.y() << " by " << dx
                            << "," << dy << " row " << y;
                        if (!covered) continue;
                        ASSERT_EQ(from.x() + run.first, first) << width << " " << dx << "," << dy << " " << y;
                        ASSERT_EQ(from.x() + run.last, last) << width << " " << dx << "," << dy << " " << y;
                        ++compared;
                    }
                }
        EXPECT_GT(compared, 5 * 37 * 37 * width);
    }
}

// A route drawn far from the origin, and moved back by the painter, gives the
// pixels it gives near the origin and those of its strokes.
TEST_F(LineBatchTest, LinesFarFromTheOriginGiveThePixelsOfTheirStrokes) {
    const std::vector<QPoint> near = Wander(5, 2000);
    const QPoint shift(-(1 << 20) + 500, 987654);
    std::vector<QPoint> far;
    for (const QPoint& p : near)
        far.push_back(p + shift);
    const auto back = [shift](QPainter& p) { p.translate(-shift.x(), -shift.y()); };
    const QImage atOrigin = Lines(near, 8, true);
    EXPECT_EQ(Differing(Lines(far, 8, true, back), atOrigin, atOrigin.rect()), 0);
    EXPECT_EQ(Differing(Lines(far, 8, false, back), atOrigin, atOrigin.rect()), 0);
}

} // namespace
