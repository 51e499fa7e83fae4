// What lies under the mouse: the nearest point, label, releve, mobile or beacon.
#include "foundation/geometry.h"
#include "foundation/options.h"
#include "route/canvas.h"
#include "route/route.h"

#include <cmath>
#include <iterator>
#include <numbers>

namespace {

// Metres per degree of latitude on the sphere of radius 6378137 m.
constexpr double kMetresPerDegree = 6378137.0 * std::numbers::pi / 180.0;

// Map x and y in metres: degrees of a calibration that keeps geographic
// coordinates are spread around the latitude of the position looked at.
struct TLocalMetres {
    // LonScale shrinks a degree of longitude by the cosine of the latitude of the position looked
    // at: at 60 degrees the cosine is 0.5, so a degree of longitude counts about 55660 m against
    // 111319 m for one of latitude. For a position in metres the scale is computed too, but X and
    // Y ignore it.
    explicit TLocalMetres(const TPos& around)
        : Geographic(around.IsGeographic()),
          LonScale(kMetresPerDegree * std::cos(around.y * std::numbers::pi / 180.0)) {}
    double X(const TPos& p) const { return Geographic ? p.x * LonScale : p.x; }
    double Y(const TPos& p) const { return Geographic ? p.y * kMetresPerDegree : p.y; }
    bool Geographic;
    double LonScale;
};

} // namespace

double TRoute::HitTolerance() {
    return 8.0 * Scaler.ScreenDistance(nullptr, nullptr);
}

// Points come first, then the segments if asked for, then the trips: a point within the tolerance
// wins even over a segment that passes nearer. A tolerance of zero or less stands for
// HitTolerance().
TWayPoint* TRoute::NearestPoint(const TPos& pos, bool searchTrips, bool onSegments, double tolerance) {
    const double t = tolerance > 0.0 ? tolerance : HitTolerance();
    if (!Points.empty()) {
        double best = 1e25;
        TWayPoint* found = nullptr;
        for (TWayPoint& point : Points) {
            const double d = point.Pos.Distance(pos);
            // Both comparisons are strict, so the first of two equally distant points is kept.
            if (d < t && d < best) {
                best = d;
                found = &point;
            }
        }
        if (found) return found;
    }
    // The segment test reads x and y directly instead of going through TPos::Distance, so an
    // off-grid position must not reach it.
    if (onSegments && !pos.IsOffGrid()) {
        for (auto it = Points.begin(); it != Points.end() && std::next(it) != Points.end(); ++it) {
            TWayPoint& a = *it;
            TWayPoint& b = *std::next(it);
            // No segment leads into a section start: the gap between two sections cannot be hit.
            if (b.SectionStart) continue;
            if (!qorUtil::IsNearSegment(a.Pos.x, a.Pos.y, b.Pos.x, b.Pos.y, pos.x, pos.y, t)) continue;
            const double da = qorUtil::Distance2D(a.Pos.x, a.Pos.y, pos.x, pos.y);
            const double db = qorUtil::Distance2D(b.Pos.x, b.Pos.y, pos.x, pos.y);
            // The first segment near enough ends the search, even if a later one is nearer. Its
            // closer end is returned, and b when both are equally far.
            return da < db ? &a : &b;
        }
    }
    // The trips get the resolved t, so they are searched with this route's tolerance and not their
    // own. Passing false keeps the search one level deep, and the first trip with a hit wins.
    if (searchTrips)
        for (TRoute& trip : Trips)
            if (TWayPoint* found = trip.NearestPoint(pos, false, onSegments, t)) return found;
    return nullptr;
}

// The first label containing the pixel is returned, in the order route points, releves, balises,
// so overlapping labels resolve by that order.
TWayPoint* TRoute::LabelHitTest(TCanvas* canvas, int x, int y) {
    if (!canvas) return nullptr;
    const TPoint pixel{x, y};
    TRect rect;
    for (auto it = Points.begin(); it != Points.end(); ++it) {
        it->GetLabelRect(*canvas, it == Current, false, rect);
        if (rect.Contains(pixel)) return &*it;
    }
    for (std::size_t i = 0; i < Releves.size(); ++i)
        for (TWayPoint& point : Releves[i].Points) {
            point.GetLabelRect(*canvas, static_cast<std::int32_t>(i) == CurrentReleve, false, rect);
            if (rect.Contains(pixel)) return &point;
        }
    for (TBaliseSet& set : BaliseSets) {
        // Balise sets that carry a file name are left out of the label test.
        if (!set.FileName.empty()) continue;
        for (TWayPoint& point : set.Points) {
            point.GetLabelRect(*canvas, false, true, rect);
            if (rect.Contains(pixel)) return &point;
        }
    }
    return nullptr;
}

// Returns an index into Releves, or -1. Points within the tolerance compete for the smallest
// distance, while a segment hit returns its releve at once. A segment is tested when its end point
// is itself out of tolerance.
int TRoute::ReleveNear(const TPos& pos) {
    if (Releves.empty()) return -1;
    const double t = HitTolerance();
    const TLocalMetres metres(pos);
    double best = 1e38;
    int candidate = -1;
    for (std::size_t r = 0; r < Releves.size(); ++r) {
        const std::vector<TWayPoint>& points = Releves[r].Points;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const double d = points[i].Pos.Distance(pos);
            if (d < t) {
                if (d < best) {
                    best = d;
                    candidate = static_cast<int>(r);
                }
            } else if (i > 0) {
                const TPos& a = points[i - 1].Pos;
                const TPos& b = points[i].Pos;
                // Both ends and the position go through the same scales, so that t, which is
                // compared with TPos::Distance above, can be applied to the segment as well.
                if (qorUtil::IsNearSegment(metres.X(a), metres.Y(a), metres.X(b), metres.Y(b), metres.X(pos),
                                           metres.Y(pos), t))
                    return static_cast<int>(r);
            }
        }
    }
    return candidate;
}

int TRoute::MobileNear(const TPos& pos) {
    const double t = 2.0 * HitTolerance();
    double best = 1e25;
    int found = -1;
    for (std::size_t i = 0; i < Mobiles.size(); ++i) {
        const double d = Mobiles[i].Pos.Distance(pos);
        if (d < t && d < best) {
            best = d;
            found = static_cast<int>(i);
        }
    }
    return found;
}

TWayPoint* TRoute::BaliseNear(const TPos& pos, bool bySymbolSize) {
    const TOptions& options = GetOptions();
    const double base = 0.4 * HitTolerance();
    double best = 1e25;
    TWayPoint* found = nullptr;
    for (TBaliseSet& set : BaliseSets)
        for (TWayPoint& point : set.Points) {
            // The limit belongs to the point, not to the search. With a base of 8, a size of 1
            // gives 8 and a size of 2 gives 16: an unselected point at 10 is then missed while a
            // selected one at 12 is found.
            const double t = bySymbolSize
                                 ? base * (point.Selected ? options.CurrentBaliseSize : options.BaliseSize)
                                 : base / Scaler.zoom;
            const double d = point.Pos.Distance(pos);
            if (d < t && d < best) {
                best = d;
                found = &point;
            }
        }
    return found;
}

// Compares addresses, so a copy of a balise is not recognised, and the pointer is not
// dereferenced.
bool TRoute::IsBalisePoint(const TWayPoint* point) const {
    if (!point) return false;
    for (const TBaliseSet& set : BaliseSets)
        for (const TWayPoint& beacon : set.Points)
            if (&beacon == point) return true;
    return false;
}
