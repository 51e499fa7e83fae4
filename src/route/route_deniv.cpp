// The route's side of its elevation profile: what the windows and the printing
// code ask of the curve, and picking a point on it.
#include "route/canvas.h"
#include "route/route.h"

#include <cmath>

void TRoute::ComputeDenivTransform(const TRect& rect, const TPrintParams* params) {
    Curve.ComputeTransform(this, rect, params);
}

void TRoute::DrawDeniv(TCanvas& canvas, bool preview) {
    Curve.Draw(canvas, preview);
}

bool TRoute::DrawDenivPage(TCanvas& canvas, const TPrintParams& params) {
    return Curve.DrawPage(canvas, params);
}

// One job: the printer makes the copies it is asked for.
bool TRoute::PrintDeniv(QPagedPaintDevice& printer, TPrintParams& params) {
    Curve.Route = this;
    return Curve.PrintPage(printer, params);
}

void TRoute::GetDenivMarkerRects(TRect& newRect, TRect& oldRect) {
    Curve.GetMarkerRects(newRect, oldRect);
}

TRoute::iterator TRoute::NearestProfilePoint(int x, int y) {
    double metres = 0.0, altitude = 0.0;
    Curve.CurveToValues(x, y, metres, altitude);
    auto near = [&](const TWayPoint& p, double distanceTolerance, double altitudeTolerance) {
        const double d = UnitToMeters(p.Dist2D.Value, p.Dist2D.GetUnit());
        return std::fabs(d - metres) < distanceTolerance &&
               std::fabs(p.Altitude - altitude) < altitudeTolerance;
    };
    for (auto it = Points.end(); it != Points.begin();) {
        --it;
        if (!it->Name.empty() && near(*it, 100.0, 20.0)) return it;
    }
    for (auto it = Points.begin(); it != Points.end(); ++it)
        if (near(*it, 50.0, 10.0)) return it;
    return Points.end();
}
