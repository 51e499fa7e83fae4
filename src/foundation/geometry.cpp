/*
 * Turns pairs of points into lines a·x + b·y + c = 0 and answers hit tests and intersections from
 * those coefficients. They are not normalised: (a, b) is as long as the two points are apart, so
 * the cut-offs for parallel and degenerate lines depend on the scale of the coordinates. The
 * segment tests work on the endless line first and then use IsInBox to hold the result to the
 * segment.
 */
#include "foundation/geometry.h"

#include <algorithm>
#include <cmath>

namespace qorUtil {

void LineThroughPoints(double x1, double y1, double x2, double y2, TLine& line) {
    line.a = y2 - y1;
    line.b = x1 - x2;
    line.c = -line.a * x1 - line.b * y1;
}

void LineThroughPointDir(double x, double y, double dx, double dy, TLine& line) {
    LineThroughPoints(x, y, x + dx, y + dy, line);
}

bool IntersectLines(const TLine& l1, const TLine& l2, double& x, double& y) {
    // In size, the product of both lengths and the sine of the angle between them: (0, 0)-(4, 0)
    // and (1, -1)-(1, 1) give 8 and meet at (1, 0).
    const double det = l1.a * l2.b - l2.a * l1.b;
    if (std::fabs(det) < 1e-6) return false;
    x = (l1.b * l2.c - l1.c * l2.b) / det;
    y = (l2.a * l1.c - l1.a * l2.c) / det;
    return true;
}

bool PerpendicularFoot(const TLine& line, double px, double py, double& x, double& y) {
    const double n = line.a * line.a + line.b * line.b;
    // Negated so that NaN coefficients are refused too, before the divisions by n.
    if (!(std::sqrt(n) >= 1e-4)) return false;
    const double k = line.b * px - line.a * py;
    x = (line.b * k - line.a * line.c) / n;
    y = -(line.a * k + line.b * line.c) / n;
    return true;
}

bool IsInBox(double x1, double y1, double x2, double y2, double px, double py, double t) {
    return px >= std::min(x1, x2) - t && px <= std::max(x1, x2) + t && py >= std::min(y1, y2) - t &&
           py <= std::max(y1, y2) + t;
}

bool IsNearSegment(double x1, double y1, double x2, double y2, double px, double py, double t) {
    if (!(Distance2D(x1, y1, x2, y2) > 0.1 * t)) return false;
    TLine line;
    LineThroughPoints(x1, y1, x2, y2, line);
    double fx = 0.0;
    double fy = 0.0;
    if (!PerpendicularFoot(line, px, py, fx, fy)) return false;
    // The foot may lie past an end: with t = 2, (11, 1) matches (0, 0)-(10, 0), as its foot (11,
    // 0) is within the box's limit of 12.
    if (!IsInBox(x1, y1, x2, y2, fx, fy, t)) return false;
    const double dx = px - fx;
    const double dy = py - fy;
    return dx * dx + dy * dy <= t * t;
}

bool IntersectSegments(double ax1, double ay1, double ax2, double ay2, double bx1, double by1, double bx2,
                       double by2, double& x, double& y, double t) {
    TLine a;
    TLine b;
    LineThroughPoints(ax1, ay1, ax2, ay2, a);
    LineThroughPoints(bx1, by1, bx2, by2, b);
    if (!IntersectLines(a, b, x, y)) return false;
    return IsInBox(ax1, ay1, ax2, ay2, x, y, t) && IsInBox(bx1, by1, bx2, by2, x, y, t);
}

double Distance2D(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

double Distance3D(double x1, double y1, double z1, double x2, double y2, double z2) {
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double dz = z2 - z1;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace qorUtil
