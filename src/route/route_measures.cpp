// The route's distances, durations and statistics.
#include "foundation/distance.h"
#include "foundation/distance_units.h"
#include "foundation/options.h"
#include "foundation/pixel.h"
#include "route/route.h"
#include "route/route_visitors.h"
#include "route/slope_speeds.h"

#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

namespace {

double AltitudeMetres(const TWayPoint& p, bool feet) {
    return UnitToMeters(p.Altitude, feet ? duFeet : duMeters);
}

// The measures of one ComputeDistances pass, with the units looked up once.
class TSegmentMeasure {
public:
    // The units are read here and kept for the object's life, so an instance should not outlive a
    // change of the unit options.
    TSegmentMeasure()
        : shownMetres_(UnitToMeters(1.0, TDistance().GetUnit())),
          altitudeMetres_(UnitToMeters(1.0, TAltitude::IsFeet() ? duFeet : duMeters)) {}

    // The metres into the distance, in its own unit or the one shown.
    void Store(TDistance& d, double metres) const {
        // A negative Unit means the distance follows the unit shown. If that is the kilometre,
        // 1500 m are stored as 1.5.
        d.Value = d.Unit < 0 ? metres / shownMetres_ : MetersToUnit(metres, d.Unit);
    }
    // TPos::Distance and TWayPoint::Distance3D; positions set straight from map
    // coordinates (no cached GPS point, so on the grid) are measured here directly.
    static double Distance2D(const TWayPoint& a, const TWayPoint& b) {
        // Both ends must qualify for the plane formula; one cached or geographic point sends the
        // pair to TPos::Distance.
        if (OnGrid(a) && OnGrid(b)) return std::sqrt(Square(a.Pos.x - b.Pos.x) + Square(a.Pos.y - b.Pos.y));
        return a.Pos.Distance(b.Pos);
    }
    double Distance3D(const TWayPoint& a, const TWayPoint& b) const {
        if (!OnGrid(a) || !OnGrid(b)) return a.Distance3D(b);
        // Altitudes are scaled to metres before they meet the plane distances, which are in metres
        // already.
        const double dz = static_cast<float>(a.Altitude) * altitudeMetres_ -
                          static_cast<float>(b.Altitude) * altitudeMetres_;
        return std::sqrt(Square(a.Pos.x - b.Pos.x) + Square(a.Pos.y - b.Pos.y) + dz * dz);
    }

private:
    static bool OnGrid(const TWayPoint& p) { return !p.Pos.cached && !p.Pos.IsGeographic(); }
    static double Square(double v) { return v * v; }
    double shownMetres_;
    double altitudeMetres_;
};

} // namespace

// Fills Dist2D, the interpolated altitudes and Dist3D, in that order. The 2D pass has to finish
// first, because interpolating a point needs the Dist2D of a measured point further on.
void TRoute::ComputeDistances() {
    const TSegmentMeasure measure;
    // 2D pass: the running sum leaves out the jump into every section start.
    double sum = 0.0;
    const TWayPoint* previous = nullptr;
    for (TWayPoint& p : Points) {
        // A section start repeats the distance of the point before it: segments of 100 and 150, a
        // section start, then one of 50 give 0, 100, 250, 250, 300.
        if (previous && !p.SectionStart) sum += TSegmentMeasure::Distance2D(p, *previous);
        measure.Store(p.Dist2D, sum);
        previous = &p;
    }

    // Interpolation pass, with the 3D distances of the altitudes just found. The
    // lower anchor of a point is the nearest point at or before it that is
    // measured, opens a section or is the first point; the upper anchor the
    // nearest measured point after it, none when a section start or the end
    // comes first (and none for a point that opens a section). The upper anchor
    // is shared by a run of interpolated points, so it is looked for once a run.
    const TWayPoint* lower = nullptr;
    const TWayPoint* runUpper = nullptr;
    bool runKnown = false;
    double sum3D = 0.0;
    previous = nullptr;
    for (iterator it = Points.begin(); it != Points.end(); ++it) {
        TWayPoint& p = *it;
        // A new lower anchor also ends the run, so the upper anchor found for the previous run
        // must be forgotten.
        if (!previous || !p.Interp || p.SectionStart) {
            lower = &p;
            runKnown = false;
        }
        if (p.Interp) {
            if (!p.SectionStart && !runKnown) {
                iterator next = std::next(it);
                // The scan covers a run once and runKnown keeps its result, so the pass stays
                // linear even on long interpolated stretches.
                while (next != Points.end() && next->Interp && !next->SectionStart)
                    ++next;
                runUpper = next != Points.end() && !next->SectionStart ? &*next : nullptr;
                runKnown = true;
            }
            const TWayPoint* a = lower;
            const TWayPoint* upper = p.SectionStart ? nullptr : runUpper;
            // Without an upper anchor the point is its own upper anchor, and both branches below
            // then leave it with its own altitude.
            const TWayPoint* b = upper ? upper : &p;
            const double d1 = p.Dist2D.Value - a->Dist2D.Value;
            const double d2 = b->Dist2D.Value - a->Dist2D.Value;
            // Guards the division when the anchors practically coincide; the point then takes the
            // upper altitude. Otherwise, with 100 at distance 0 and 200 at distance 10, a point at
            // 4 gets 100 + 100 * 4 / 10 = 140.
            if (std::fabs(d2) > 0.01) {
                const long double za = a->Altitude;
                const long double zb = b->Altitude;
                p.Altitude = static_cast<float>(za + (zb - za) * d1 / d2);
            } else {
                p.Altitude = b->Altitude;
            }
        }
        // Must follow the interpolation: by now the altitudes of both p and the previous point are
        // final.
        if (previous && !p.SectionStart) sum3D += measure.Distance3D(p, *previous);
        measure.Store(p.Dist3D, sum3D);
        previous = &p;
    }
    StatsDirty = true;
}

bool TRoute::ComputeDeniv(TAltitude& gain, TAltitude& loss, TAltitude& net, iterator first, iterator last) {
    TVisitorComputeDeniv v;
    AcceptRange(v, first, last);
    gain = v.Gain;
    loss = v.Loss;
    net = v.Net;
    return true;
}

// Gives seconds for speeds in km/h: 1000 m at 4 km/h is 1000 * 3.6 / 4 = 900. It reads the stored
// Dist3D, so ComputeDistances has to have run on the current points. No profile or an empty range
// gives 0.
double TRoute::ComputeDuration(iterator first, iterator last, const TSlopeSpeeds* profile) {
    double total = 0.0;
    if (!profile || first == last) return total;
    for (iterator p = first, q = std::next(first); q != last; p = q, ++q) {
        // The jump between two sections takes no time.
        if (q->SectionStart) continue;
        const double speed = profile->SpeedBetween(*q, *p);
        // A speed of zero or less adds nothing, which also avoids dividing by zero.
        if (speed > 0.0) total += (q->Dist3D.Metres() - p->Dist3D.Metres()) * 3.6 / speed;
    }
    return total;
}

// Dates count days, with the time of day as the fraction, hence the division of the seconds by
// 86400 below. Each point builds on the date of the one before, so the points must be handled in
// order.
void TRoute::SetTimes(const TSlopeSpeeds* profile, double start, bool nextDayPerSection) {
    if (!profile) return;
    // The absolute value keeps the time of day positive when the date itself is negative.
    const double startTime = std::fabs(start - std::trunc(start));
    const TWayPoint* previous = nullptr;
    for (TWayPoint& p : Points) {
        if (!previous) {
            p.Date = start;
        } else {
            p.Date = previous->Date;
            if (p.SectionStart) {
                // Moves to the following day at the starting hour: with a start of 100.375, a
                // section that ends at 100.7 is followed by trunc(101.7) + 0.375 = 101.375.
                // Without the option the new section goes on from the previous point's time.
                if (nextDayPerSection) p.Date = std::trunc(p.Date + 1.0) + startTime;
            } else {
                const double speed = profile->SpeedBetween(p, *previous);
                if (speed > 0.0)
                    p.Date += (p.Dist3D.Metres() - previous->Dist3D.Metres()) * 3.6 / speed / 86400.0;
            }
        }
        previous = &p;
    }
}

// Sums the cross products of a fan of triangles around the first point and halves the length of
// the total. For a flat square of side 10 the triangles give 100 + 100, hence an area of 100.
// Altitudes count, so a tilted outline has a larger area than its plan.
double TRoute::ComputeArea(iterator first, iterator last) {
    if (first == last || std::next(first) == last) return 0.0;
    const bool feet = GetOptions().Feet;
    // Positions in degrees are projected first, so that the area comes out in square metres.
    auto vertex = [&](const TWayPoint& p, double& x, double& y, double& z) {
        x = p.Pos.x;
        y = p.Pos.y;
        if (p.Pos.IsGeographic() || Scaler.keepsGeographic) TScaler::ProjectToFitUTM(x, y, Scaler);
        z = AltitudeMetres(p, feet);
    };
    double x0, y0, z0;
    vertex(*first, x0, y0, z0);
    double sx = 0.0, sy = 0.0, sz = 0.0;
    for (iterator c = std::next(first); c != last; ++c) {
        iterator next = std::next(c);
        if (next == last) next = first; // the polygon is closed
        // The edge into a section start is left out, but the closing edge back to the first point
        // is exempt from this test.
        if (next != first && next->SectionStart) continue;
        double cx, cy, cz, nx, ny, nz;
        vertex(*c, cx, cy, cz);
        vertex(*next, nx, ny, nz);
        const double ux = cx - x0, uy = cy - y0, uz = cz - z0;
        const double vx = nx - x0, vy = ny - y0, vz = nz - z0;
        sx += uy * vz - uz * vy;
        sy += uz * vx - ux * vz;
        sz += ux * vy - uy * vx;
    }
    return 0.5 * std::sqrt(sx * sx + sy * sy + sz * sz);
}

double TRoute::MaxSpeed() {
    return MaxSpeedInRange(Points.begin(), Points.end());
}

double TRoute::MaxSpeedInRange(iterator first, iterator last) {
    TVisitorMaxSpeed v;
    AcceptRange(v, first, last);
    return v.MaxSpeed;
}

void TRoute::ZExtent(TAltitude& min, TAltitude& max) {
    TAltitude firstZ, lastZ, mean;
    ZExtentInRange(min, max, firstZ, lastZ, mean, Points.begin(), Points.end());
}

// On an empty range firstZ and lastZ keep what the caller put in them, since there is no point to
// read.
void TRoute::ZExtentInRange(TAltitude& min, TAltitude& max, TAltitude& firstZ, TAltitude& lastZ,
                            TAltitude& mean, iterator first, iterator last) {
    TVisitorZExtent v;
    AcceptRange(v, first, last);
    v.GetResult(min, max, mean);
    if (first == last) return;
    firstZ = first->Altitude;
    lastZ = std::prev(last)->Altitude;
}

void TRoute::InflateExtent(TRect& rect, const TScaler& scaler) const {
    // The margin grows with the zoom: 60 pixels on every side at a zoom of 2.
    const int margin = ToPixel(30.0 * scaler.zoom);
    rect.left = AddPixels(rect.left, -static_cast<std::int64_t>(margin));
    rect.top = AddPixels(rect.top, -static_cast<std::int64_t>(margin));
    rect.right = AddPixels(rect.right, margin);
    rect.bottom = AddPixels(rect.bottom, margin);
}

// Releves and balises serve as fallbacks when the route has no points: releves first, balises if
// there are none. In that case an empty rectangle is not inflated, so it does not turn into a
// rectangle of bare margin.
void TRoute::PixelExtent(TRect& rect, bool selectionOnly) {
    TVisitorPixelExtent v(rect);
    if (!Points.empty()) {
        if (selectionOnly) {
            AcceptSelection(v);
        } else {
            Accept(v);
            AcceptReleves(v, 0, false);
        }
        InflateExtent(rect, Scaler);
        return;
    }
    if (!Releves.empty())
        AcceptReleves(v, 0, false);
    else if (HasBalises())
        AcceptBaliseSets(v, true);
    if (!rect.IsEmpty()) InflateExtent(rect, Scaler);
}

void TRoute::PixelExtentInBitmap(TRect& rect) {
    TVisitorPixelExtentInBitmap v(rect, Scaler);
    if (Points.empty()) return;
    Accept(v);
    AcceptReleves(v, 0, false);
    if (!rect.IsEmpty()) InflateExtent(rect, Scaler);
}

void TRoute::PixelExtentInPart(TRect& rect, int part, int partCount) {
    // Dist3D is a running sum, so the last point holds the length of the whole route, provided
    // ComputeDistances is up to date.
    const double total = Points.empty() ? 0.0 : Points.back().Dist3D.Metres();
    TVisitorPixelExtentInPart v(rect, part, partCount, total);
    if (!Points.empty()) {
        Accept(v);
        AcceptReleves(v, 0, false);
    }
    InflateExtent(rect, Scaler);
}

void TRoute::SectionPixelExtent(TRect& rect, int section) {
    iterator first, last;
    GetSection(section, first, last);
    TVisitorPixelExtent v(rect);
    AcceptRange(v, first, last);
    InflateExtent(rect, Scaler);
}

void TRoute::MapExtent(TPos& topLeft, TPos& bottomRight) {
    {
        // The inner block ends the visitor's life before the corners are read below.
        TVisitorMapExtent v(topLeft, bottomRight);
        Accept(v);
        AcceptReleves(v, 0, false);
        AcceptInlineBaliseSets(v);
    }
    // A single point, or a line straight along an axis, has no usable width or height. The pixel
    // extent, which includes its margin, is converted to map coordinates instead.
    if (std::fabs(topLeft.x - bottomRight.x) < 1e-5 || std::fabs(topLeft.y - bottomRight.y) < 1e-5) {
        TRect rect;
        PixelExtent(rect, false);
        Scaler.ScreenToMap(TPixelPos{double(rect.left), double(rect.top)}, topLeft);
        Scaler.ScreenToMap(TPixelPos{double(rect.right), double(rect.bottom)}, bottomRight);
    }
    // Both margins are taken before a corner moves; computed later, they would include the
    // widening. A width of 1000 gains 50 on the left and 50 on the right.
    const double mx = 0.05 * std::fabs(bottomRight.x - topLeft.x);
    const double my = 0.05 * std::fabs(topLeft.y - bottomRight.y);
    topLeft.x -= mx;
    bottomRight.x += mx;
    topLeft.y += my;
    bottomRight.y -= my;
    // x and y were changed directly, so a GPS point cached for the old corner no longer fits.
    topLeft.ClearCache();
    bottomRight.ClearCache();
}

// Averages up to half a window on either side: 5 takes two neighbours each way, and an even 4
// takes one, like 3. Near the ends fewer points are summed and count follows. A window of 2 or
// less gives the point's own altitude. Section starts do not stop the walk, and point must not be
// the end iterator.
TAltitude TRoute::MovingAverageAltitude(iterator point, iterator end, int window) {
    const int half = (window - 1) / 2;
    float sum = point->Altitude;
    int count = 1;
    iterator it = point;
    for (int i = 0; i < half; ++i) {
        ++it;
        if (it == end) break;
        sum += it->Altitude;
        ++count;
    }
    // Backwards the walk stops at the first point: nothing lies before it.
    it = point;
    for (int i = 0; i < half && it != Points.begin(); ++i) {
        --it;
        sum += it->Altitude;
        ++count;
    }
    return TAltitude(sum / static_cast<float>(count));
}

bool TRoute::SmoothAltitudes(int window) {
    // The averages are collected before one is written back; otherwise a point would be averaged
    // with neighbours already smoothed.
    std::vector<float> smoothed;
    smoothed.reserve(Points.size());
    for (iterator it = Points.begin(); it != Points.end(); ++it)
        smoothed.push_back(MovingAverageAltitude(it, Points.end(), window));
    std::size_t i = 0;
    for (TWayPoint& p : Points)
        p.Altitude = smoothed[i++];
    StatsDirty = true;
    return true;
}
