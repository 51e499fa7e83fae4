#pragma once
// Plane geometry of the hit tests and of grid and curve drawing. Points are
// pairs of doubles, screen and map coordinates alike.

namespace qorUtil {

// The line a·x + b·y + c = 0.
struct TLine {
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
};

// The line through (x1, y1) and (x2, y2): a = y2 - y1, b = x1 - x2, c = -a·x1 - b·y1.
void LineThroughPoints(double x1, double y1, double x2, double y2, TLine& line);
// The line through (x, y) and (x + dx, y + dy).
void LineThroughPointDir(double x, double y, double dx, double dy, TLine& line);

// False for parallel (or nearly parallel) lines, and x, y are then left untouched.
bool IntersectLines(const TLine& l1, const TLine& l2, double& x, double& y);

// The foot of the perpendicular from (px, py) to the line. A degenerate line
// (a and b both about 0) leaves x, y untouched and gives false.
bool PerpendicularFoot(const TLine& line, double px, double py, double& x, double& y);

// Whether the box of the two corners (in any order), grown by t on every side,
// holds (px, py), bounds included.
bool IsInBox(double x1, double y1, double x2, double y2, double px, double py, double t);

// Whether (px, py) lies within t of the segment. Segments not longer than 0.1·t
// never match; the foot of the perpendicular must lie in the segment's box grown by t.
bool IsNearSegment(double x1, double y1, double x2, double y2, double px, double py, double t);

// The intersection of the lines of both segments, true when it lies in the box
// of each segment grown by t. x, y are written whenever the lines intersect.
bool IntersectSegments(double ax1, double ay1, double ax2, double ay2, double bx1, double by1, double bx2,
                       double by2, double& x, double& y, double t);

double Distance2D(double x1, double y1, double x2, double y2);
double Distance3D(double x1, double y1, double z1, double x2, double y2, double z2);

} // namespace qorUtil
