// Conversions of a TScaler between map positions and view pixels (picture
// pixels times the zoom), in the three calibration modes, and between the
// map coordinates of two calibrations.
#include "calibration/map_plugin.h"
#include "calibration/scaler.h"

#include "foundation/distance_units.h"
#include "foundation/geometry.h"
#include "foundation/number_format.h"
#include "foundation/pixel.h"

#include <cmath>

namespace {

// An axis length that cannot scale the frame: the conversions then treat the
// frame as degenerate instead of dividing by it.
bool IsUsableLength(double length) {
    return length != 0.0 && std::isfinite(length);
}

// The fraction along an axis of a point known to lie on the axis line, taken
// from the axis's larger component so that a vertical or horizontal axis works.
double FractionAlong(double px, double py, const TPixelPos& start, double ax, double ay) {
    // Dividing by the larger component avoids a zero divisor for any axis that has a length. With
    // an axis of (0, -200), a point 50 pixels above the start gives -50 / -200 = 0.25.
    return std::fabs(ax) >= std::fabs(ay) ? (px - start.x) / ax : (py - start.y) / ay;
}

} // namespace

// One length serves both axes: degrees on a latitude/longitude grid, metres on the others,
// whatever unit the distance was entered in.
double TScaler::AxisLengthInGridUnits() const {
    if (origin.gridType == GridLatLon) return axisLength.angle;
    return UnitToMeters(axisLength.distance.Value, axisLength.distance.GetUnit());
}

// The plug-in takes precedence over the fit, and the fit over the three-point frame. ScreenToMap
// tests them in the same order, so both directions use the same mode.
void TScaler::MapToScreen(const TPos& pos, TPixelPos& screen) const {
    if (PluginInUse()) {
        mapPlugin::MapToScreen(pos.x, pos.y, screen.x, screen.y);
        return;
    }
    if (fitted) {
        fit.MapToPixel(pos, screen, *this);
        return;
    }
    // The frame holds unzoomed picture pixels: the origin, the end of the X axis and the end of
    // the Y axis. Zoom is applied only to the final result.
    const TPixelPos& p0 = frame[0];
    const double axX = frame[1].x - p0.x;
    const double axY = frame[1].y - p0.y;
    const double ayX = frame[2].x - p0.x;
    const double ayY = frame[2].y - p0.y;
    double gx = pos.x;
    double gy = pos.y;
    double length = AxisLengthInGridUnits();
    if (origin.gridType == GridLatLon && !keepsGeographic) {
        // The position is in UTM metres while the frame is in degrees.
        TSemicircle point;
        pos.GetSemicircle(point, *this);
        // Latitude comes out first, so gy is passed before gx.
        SemicircleToLatLon(point, gy, gx, datum);
        // A tiny, zero or negative length is replaced here by a hundredth of a degree, so the
        // division below still has a usable divisor.
        if (length < 1e-5) length = 0.01;
    }
    double ix = 0.0;
    double iy = 0.0;
    bool crossed = false;
    if (IsUsableLength(length)) {
        // With origin 500000 and length 1000, position 500250 gives 0.25. On an X axis running 400
        // pixels right from pixel 100, that is pixel 200, or 400 at zoom 2.
        const double fx = (gx - origin.x) / length;
        const double fy = (gy - origin.y) / length;
        qorUtil::TLine line1;
        qorUtil::TLine line2;
        // Each line passes through the point reached on one axis and runs parallel to the other.
        // Their crossing is the position, so the axes need not be perpendicular, only not
        // parallel.
        qorUtil::LineThroughPointDir(p0.x + fx * axX, p0.y + fx * axY, ayX, ayY, line1);
        qorUtil::LineThroughPointDir(p0.x + fy * ayX, p0.y + fy * ayY, axX, axY, line2);
        crossed = qorUtil::IntersectLines(line1, line2, ix, iy);
    }
    if (crossed) {
        screen.x = ix * zoom;
        screen.y = iy * zoom;
    } else {
        // A degenerate frame.
        screen.x = pos.x * zoom;
        screen.y = pos.y * zoom;
    }
}

void TScaler::ScreenToMap(const TPixelPos& screen, TPos& pos) const {
    // Set before the modes branch, because the plug-in path fills in only x and y.
    pos.SetGeographic(origin.gridType == GridLatLon && keepsGeographic);
    if (PluginInUse()) {
        mapPlugin::ScreenToMap(screen.x, screen.y, pos.x, pos.y);
        pos.ClearCache();
        return;
    }
    if (fitted) {
        fit.PixelToMap(screen, pos, *this);
        return;
    }
    const double qx = screen.x / zoom;
    const double qy = screen.y / zoom;
    const TPixelPos& p0 = frame[0];
    const double axX = frame[1].x - p0.x;
    const double axY = frame[1].y - p0.y;
    const double ayX = frame[2].x - p0.x;
    const double ayY = frame[2].y - p0.y;
    const double length = AxisLengthInGridUnits();
    // The counterpart of MapToScreen's fallback: the unzoomed pixel itself becomes the position,
    // and multiplying by zoom there gives the same pixel back.
    auto degenerate = [&] {
        pos.x = qx;
        pos.y = qy;
        pos.ClearCache();
    };
    if (!IsUsableLength(length)) return degenerate();

    qorUtil::TLine through;
    qorUtil::TLine axis;
    double ix = 0.0;
    double iy = 0.0;
    // Sliding the point parallel to the Y axis onto the X axis leaves its X fraction unchanged;
    // the second pair of lines does the same for Y.
    qorUtil::LineThroughPointDir(qx, qy, ayX, ayY, through);
    qorUtil::LineThroughPoints(p0.x, p0.y, frame[1].x, frame[1].y, axis);
    if (!qorUtil::IntersectLines(through, axis, ix, iy)) return degenerate();
    const double u = FractionAlong(ix, iy, p0, axX, axY) * length;

    double jx = 0.0;
    double jy = 0.0;
    qorUtil::LineThroughPointDir(qx, qy, axX, axY, through);
    qorUtil::LineThroughPoints(p0.x, p0.y, frame[2].x, frame[2].y, axis);
    if (!qorUtil::IntersectLines(through, axis, jx, jy)) return degenerate();
    const double v = FractionAlong(jx, jy, p0, ayX, ayY) * length;

    // Here u and v are degrees, so the sum is a latitude and longitude that must go through a
    // semicircle point to become this calibration's own coordinates.
    if (origin.gridType == GridLatLon && !keepsGeographic) {
        TSemicircle point;
        LatLonToSemicircle(point, origin.y + v, origin.x + u, datum);
        pos.SetSemicircle(point, *this);
    } else {
        pos.x = origin.x + u;
        pos.y = origin.y + v;
        pos.ClearCache();
    }
}

bool TScaler::IsUnzoomed() const {
    return qorUtil::IsZero(zoom - 1.0);
}

double TScaler::ScreenDistance(const TPixelPos* a, const TPixelPos* b) const {
    // Without both points the answer is the ground size of one view pixel: 5 metres per picture
    // pixel at zoom 2 gives 2.5.
    if (!a || !b) return metersPerPixel / zoom;
    TPos pa;
    TPos pb;
    ScreenToMap(*a, pa);
    ScreenToMap(*b, pb);
    return pa.Distance(pb);
}

// Turns the X axis a quarter turn about the origin, keeping its length. As pixel y grows
// downwards, an axis of (100, 0) yields a Y end 100 pixels above the origin.
void TScaler::GetOrthogonalYAxis(double& x, double& y) const {
    x = frame[0].x + (frame[1].y - frame[0].y);
    y = frame[0].y - (frame[1].x - frame[0].x);
}

bool TScaler::IsMapAvailable(const TPos& pos) const {
    if (PluginInUse()) return mapPlugin::IsMapAvailable(pos.x, pos.y);
    // With no picture there are no bounds to test, so every position counts as available.
    if (!picture || picture->isNull()) return true;
    TPixelPos screen;
    MapToScreen(pos, screen);
    const TRect area{0, 0, ToPixel(picture->width() * zoom), ToPixel(picture->height() * zoom)};
    return area.Contains(TPoint{ToPixel(screen.x), ToPixel(screen.y)});
}

void TScaler::PosToGridXY(const TPos& pos, double& x, double& y, const TScaler& other) const {
    // On the same grid the numbers are copied unchanged, which spares them the rounding of a trip
    // through semicircles.
    if (&other == this || IsSameGrid(other)) {
        x = pos.x;
        y = pos.y;
        return;
    }
    TSemicircle point;
    pos.GetSemicircle(point, *this);
    TPos there;
    there.SetSemicircle(point, other);
    x = there.x;
    y = there.y;
}

// The reverse of PosToGridXY: x and y are in the other calibration's grid, and pos receives this
// one's coordinates.
void TScaler::GridXYToPos(TPos& pos, double x, double y, const TScaler& other) const {
    if (&other == this || IsSameGrid(other)) {
        pos.x = x;
        pos.y = y;
        pos.ClearCache();
        pos.SetGeographic(origin.gridType == GridLatLon && keepsGeographic);
        return;
    }
    TPos there;
    there.x = x;
    there.y = y;
    // The flag must describe the other calibration, whose coordinates these are, before they are
    // converted.
    there.SetGeographic(other.origin.gridType == GridLatLon && other.keepsGeographic);
    TSemicircle point;
    there.GetSemicircle(point, other);
    pos.SetSemicircle(point, *this);
}
