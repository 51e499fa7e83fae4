#include "route/segment_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// A segment's reach along the rows: the pixels whose centres lie within a
// radius of it form, on each row, one run (the shape is convex), the union of
// where the row crosses the discs around both ends and the band between them.
class TCapsule {
public:
    // `half` holds, for the rows k - reach .. reach - 1 from an end's, how far
    // the disc around the end reaches across the row on either side (negative
    // where it does not reach the row).
    TCapsule(QPoint from, QPoint to, double radius, const std::vector<double>& half)
        : From(from), To(to), Half(half) {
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
    const std::vector<double>& Half;
    double Dx, Dy, Length2, Reach;
};

int ReachOf(double radius) {
    return static_cast<int>(std::ceil(radius)) + 1;
}

// How far the disc of `radius` reaches across the rows around its centre's.
std::vector<double> HalfWidths(double radius) {
    const int reach = ReachOf(radius);
    std::vector<double> half(2 * static_cast<std::size_t>(reach));
    for (int k = -reach; k < reach; ++k) {
        const double dy = k + 0.5;
        half[static_cast<std::size_t>(k + reach)] =
            std::fabs(dy) > radius ? -1.0 : std::sqrt(radius * radius - dy * dy);
    }
    return half;
}

// The runs of rows top..bottom-1, relative to from.x().
void WorkOut(const TCapsule& capsule, int fromX, int top, int bottom, TRowRun* runs) {
    for (int y = top; y < bottom; ++y, ++runs) {
        int first = 0, last = 0;
        *runs = capsule.Row(y, first, last) ? TRowRun{first - fromX, last - fromX} : TRowRun{};
    }
}

} // namespace

bool CoveredSpan(QPoint from, QPoint to, double radius, int y, int& first, int& last) {
    return TCapsule(from, to, radius, HalfWidths(radius)).Row(y, first, last);
}

TSegmentRows::TSegmentRows(int penWidth)
    : Width(penWidth), Radius(penWidth / 2.0), Reach(ReachOf(Radius)), Half(HalfWidths(Radius)),
      Kept(static_cast<std::size_t>((2 * Short + 1) * (2 * Short + 1)), -1) {}

const TRowRun* TSegmentRows::Rows(QPoint from, QPoint to, int& top, int& bottom) {
    const int first = std::min(from.y(), to.y()) - Reach;
    const int end = std::max(from.y(), to.y()) + Reach;
    const int dx = to.x() - from.x(), dy = to.y() - from.y();
    const int clippedTop = std::max(top, first);
    bottom = std::min(bottom, end);
    top = clippedTop;
    if (top >= bottom) return nullptr;
    if (std::abs(dx) > Short || std::abs(dy) > Short) {
        Scratch.resize(static_cast<std::size_t>(bottom - top));
        WorkOut(TCapsule(from, to, Radius, Half), from.x(), top, bottom, Scratch.data());
        return Scratch.data();
    }
    int& kept = Kept[static_cast<std::size_t>((dy + Short) * (2 * Short + 1) + dx + Short)];
    if (kept < 0) {
        kept = static_cast<int>(KeptRuns.size());
        KeptRuns.resize(KeptRuns.size() + static_cast<std::size_t>(end - first));
        const QPoint origin(0, 0);
        WorkOut(TCapsule(origin, QPoint(dx, dy), Radius, Half), 0, first - from.y(), end - from.y(),
                KeptRuns.data() + kept);
    }
    return KeptRuns.data() + kept + (top - first);
}
