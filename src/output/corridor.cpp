/*
 * Builds the corridor as a union of shapes in drawing pixels: a four-cornered band for each
 * segment inside a section and a disc on each point. The discs close the gaps that the straight
 * bands leave at bends.
 */
#include "output/corridor.h"

#include "foundation/number_format.h"
#include "foundation/pixel.h"
#include "route/route.h"

#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <iterator>

bool CorridorOffset(const TPixelPos& a, const TPixelPos& b, int radius, QPoint& offset) {
    const double dx = static_cast<double>(ToPixel(b.x)) - ToPixel(a.x);
    const double dy = static_cast<double>(ToPixel(b.y)) - ToPixel(a.y);
    const double length = std::sqrt(dx * dx + dy * dy);
    if (qorUtil::IsZero(length)) return false;
    // The offset is the segment's direction turned by a quarter and scaled to radius. From (0, 0)
    // to (30, 40) with radius 10, length is 50 and k is 0.2, which gives (-8, 6).
    const double k = radius / length;
    offset = QPoint(ToPixel(-k * dy), ToPixel(k * dx));
    return true;
}

bool CorridorSegment(const TPixelPos& a, const TPixelPos& b, int radius, std::vector<QPoint>& polygon) {
    QPoint o;
    if (!CorridorOffset(a, b, radius, o)) return false;
    const QPoint pa(ToDrawPixel(a.x), ToDrawPixel(a.y));
    const QPoint pb(ToDrawPixel(b.x), ToDrawPixel(b.y));
    // The corners run along one side and back along the other, so the outline does not cross
    // itself.
    polygon = {pa + o, pb + o, pb - o, pa - o};
    return true;
}

QRegion BuildCorridorRegion(const TRoute& route, int radius) {
    // 32768 pixels is 69 cm at 1200 dpi, beyond any page; a larger disc would be
    // empty (the region's ellipses stop there), and its corners could overflow.
    radius = std::clamp(radius, 0, 1 << 15);
    QRegion region;
    std::vector<QPoint> band;
    for (auto it = route.Points.begin(); it != route.Points.end(); ++it) {
        const auto next = std::next(it);
        // SectionStart on the next point means a break before it, so no band joins the two; both
        // still get their discs.
        if (next != route.Points.end() && !next->SectionStart &&
            CorridorSegment(it->Screen, next->Screen, radius, band))
            region += QRegion(QPolygon(band.begin(), band.end()), Qt::WindingFill);
        const int x = ToDrawPixel(it->Screen.x), y = ToDrawPixel(it->Screen.y);
        region += QRegion(x - radius, y - radius, 2 * radius, 2 * radius, QRegion::Ellipse);
    }
    return region;
}
