// The route's distances, durations and statistics.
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

double Metres(const TDistance& d) {
    return UnitToMeters(d.Value, d.GetUnit());
}

void StoreMetres(TDistance& d, double metres) {
    d.Value = MetersToUnit(metres, d.GetUnit());
}

double AltitudeMetres(const TWayPoint& p, bool feet) {
    return UnitToMeters(p.Altitude, feet ? duFeet : duMeters);
}

} // namespace

void TRoute::ComputeDistances() {
    // 2D pass: the running sum leaves out the jump into every section start.
    double sum = 0.0;
    const TWayPoint* previous = nullptr;
    for (TWayPoint& p : Points) {
        if (previous && !p.SectionStart) sum += p.Pos.Distance(previous->Pos);
        StoreMetres(p.Dist2D, sum);
        previous = &p;
    }

    // Interpolation pass. The lower anchor of a point is the nearest point at or
    // before it that is measured, opens a section or is the first point; the upper
    // anchor the nearest measured point at or after it, none when a section start
    // or the end comes first. Both are found in one sweep each way.
    std::vector<TWayPoint*> order;
    order.reserve(Points.size());
    for (TWayPoint& p : Points)
        order.push_back(&p);
    const std::size_t n = order.size();
    std::vector<TWayPoint*> upper(n, nullptr);
    for (std::size_t i = n; i-- > 0;) {
        const TWayPoint* p = order[i];
        if (p->SectionStart)
            upper[i] = nullptr;
        else if (!p->Interp)
            upper[i] = order[i];
        else
            upper[i] = i + 1 < n ? upper[i + 1] : nullptr;
    }
    TWayPoint* lower = nullptr;
    for (std::size_t i = 0; i < n; ++i) {
        TWayPoint* p = order[i];
        if (i == 0 || !p->Interp || p->SectionStart) lower = p;
        if (!p->Interp) continue;
        const TWayPoint* a = lower;
        const TWayPoint* b = upper[i] ? upper[i] : p;
        const double d1 = p->Dist2D.Value - a->Dist2D.Value;
        const double d2 = b->Dist2D.Value - a->Dist2D.Value;
        if (std::fabs(d2) > 0.01) {
            const long double za = a->Altitude;
            const long double zb = b->Altitude;
            p->Altitude = static_cast<float>(za + (zb - za) * d1 / d2);
        } else {
            p->Altitude = b->Altitude;
        }
    }

    // 3D pass with the altitudes just interpolated.
    sum = 0.0;
    previous = nullptr;
    for (TWayPoint& p : Points) {
        if (previous && !p.SectionStart) sum += p.Distance3D(*previous);
        StoreMetres(p.Dist3D, sum);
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

double TRoute::ComputeDuration(iterator first, iterator last, const TSlopeSpeeds* profile) {
    double total = 0.0;
    if (!profile || first == last) return total;
    for (iterator p = first, q = std::next(first); q != last; p = q, ++q) {
        if (q->SectionStart) continue;
        const double speed = profile->SpeedBetween(*q, *p);
        if (speed > 0.0) total += (Metres(q->Dist3D) - Metres(p->Dist3D)) * 3.6 / speed;
    }
    return total;
}

void TRoute::SetTimes(const TSlopeSpeeds* profile, double start, bool nextDayPerSection) {
    if (!profile) return;
    const double startTime = std::fabs(start - std::trunc(start));
    const TWayPoint* previous = nullptr;
    for (TWayPoint& p : Points) {
        if (!previous) {
            p.Date = start;
        } else {
            p.Date = previous->Date;
            if (p.SectionStart) {
                if (nextDayPerSection) p.Date = std::trunc(p.Date + 1.0) + startTime;
            } else {
                const double speed = profile->SpeedBetween(p, *previous);
                if (speed > 0.0)
                    p.Date += (Metres(p.Dist3D) - Metres(previous->Dist3D)) * 3.6 / speed / 86400.0;
            }
        }
        previous = &p;
    }
}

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
    const int margin = ToPixel(30.0 * scaler.zoom);
    rect.left = AddPixels(rect.left, -static_cast<std::int64_t>(margin));
    rect.top = AddPixels(rect.top, -static_cast<std::int64_t>(margin));
    rect.right = AddPixels(rect.right, margin);
    rect.bottom = AddPixels(rect.bottom, margin);
}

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
    const double total = Points.empty() ? 0.0 : Metres(Points.back().Dist3D);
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
        TVisitorMapExtent v(topLeft, bottomRight);
        Accept(v);
        AcceptReleves(v, 0, false);
        AcceptInlineBaliseSets(v);
    }
    if (std::fabs(topLeft.x - bottomRight.x) < 1e-5 || std::fabs(topLeft.y - bottomRight.y) < 1e-5) {
        TRect rect;
        PixelExtent(rect, false);
        Scaler.ScreenToMap(TPixelPos{double(rect.left), double(rect.top)}, topLeft);
        Scaler.ScreenToMap(TPixelPos{double(rect.right), double(rect.bottom)}, bottomRight);
    }
    const double mx = 0.05 * std::fabs(bottomRight.x - topLeft.x);
    const double my = 0.05 * std::fabs(topLeft.y - bottomRight.y);
    topLeft.x -= mx;
    bottomRight.x += mx;
    topLeft.y += my;
    bottomRight.y -= my;
    topLeft.ClearCache();
    bottomRight.ClearCache();
}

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
