/*
 * Draws the layers of a map document and its elevation curve by visiting their points one at a
 * time. A constructor puts pen, brush and palette ranges in place, Visit draws a point or the
 * piece that ends at it, and a destructor or Finish closes the layer, so a visitor has to live for
 * one whole pass. Where a piece joins two points, TVisitor::Visit runs last, since it replaces the
 * previous point. Route lines and plain point markers are collected in batches that the
 * destructors flush, while the curve keeps its straight runs for CrossesCurve.
 */
#include "route/trace_visitors.h"

#include "foundation/geometry.h"
#include "foundation/options.h"
#include "foundation/pixel.h"
#include "route/range_palette.h"
#include "route/route.h"
#include "route/segment_measures.h"

#include <cmath>

bool SegmentCrossesRect(const TRect& rect, int x1, int y1, int x2, int y2, double tolerance) {
    const double l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    // A crossing lies within the tolerance of both boxes: a segment whose box is
    // farther than twice the tolerance from the rectangle has none. Most
    // segments of a long route are, and the five intersections cost more.
    const double margin = 2.0 * tolerance + 1.0;
    // Both ends must lie beyond the same side. With left at 100 and a tolerance of 1 the margin is
    // 3, so a segment with both x below 97 is dropped, while one from 90 to 110 goes on to the
    // full test.
    if ((x1 < l - margin && x2 < l - margin) || (x1 > r + margin && x2 > r + margin) ||
        (y1 < t - margin && y2 < t - margin) || (y1 > b + margin && y2 > b + margin))
        return false;
    const double edges[5][4] = {{l, t, r, t}, {l, t, l, b}, {l, b, r, b}, {r, t, r, b}, {l, t, r, b}};
    for (const auto& e : edges) {
        double x = 0, y = 0;
        if (qorUtil::IntersectSegments(e[0], e[1], e[2], e[3], x1, y1, x2, y2, x, y, tolerance)) return true;
    }
    return false;
}

// The ends are tested first because a short segment inside the clip can cross neither a side nor
// the diagonal, and SegmentCrossesRect alone would miss it.
bool SegmentVisible(const TRect& clip, int x1, int y1, int x2, int y2, double tolerance) {
    return clip.Contains(TPoint{x1, y1}) || clip.Contains(TPoint{x2, y2}) ||
           SegmentCrossesRect(clip, x1, y1, x2, y2, tolerance);
}

// ---- Route lines ----

TVisitorTraceRoute::TVisitorTraceRoute(TCanvas& canvas, TColor colour, TRoute* route, std::int16_t penWidth)
    : Canvas(canvas), Clip(canvas), SavedPenMode(canvas.PenMode()), Colour(colour), Lines(canvas) {
    const TOptions& o = GetOptions();
    Canvas.SetPenWidth(penWidth);
    QFont font = Canvas.Painter.font();
    font.setFamily(QString::fromStdString(o.FontName));
    Canvas.Painter.setFont(font);
    Canvas.SetFontSize(std::max<int>(o.FontSize, 2));
    Canvas.SetPenColor(colour);
    // Releve legs pass a null route and trips are excluded, so for both the palette flags stay
    // false and the layer's plain colour applies.
    if (route && !route->IsTrip) {
        PaletteMode = o.RoutePalette;
        if (PaletteMode == pmRelativeAltitudes || PaletteMode == pmAbsoluteAltitudes) {
            AltitudePalette = true;
            TAltitude min, max;
            route->ZExtent(min, max);
            GetAltitudePalette()->SetRange(min, max);
        }
        SlopePalette = PaletteMode == pmSlopes;
        if (PaletteMode == pmRelativeSpeeds) {
            SpeedPalette = true;
            GetSpeedPalette()->SetRange(0.0, route->MaxSpeed());
        }
    }
    Canvas.SetPenMode(o.RouteTransparent ? TPenMode::Mask : TPenMode::Copy);
}

// The lines are flushed before the pen mode goes back, or they would be drawn in the caller's
// mode. When no segment was added, LastPenColour is empty and the pen colour stays as it is.
TVisitorTraceRoute::~TVisitorTraceRoute() {
    Lines.Flush();
    if (LastPenColour) Canvas.SetPenColor(*LastPenColour);
    Canvas.SetPenMode(SavedPenMode);
}

void TVisitorTraceRoute::Visit(TWayPoint& point) {
    // The first point and a section start draw nothing but still become the previous point below,
    // so the next segment begins at them.
    if (!FirstPoint && !point.SectionStart) {
        const int x1 = ToPixel(Previous->Screen.x), y1 = ToPixel(Previous->Screen.y);
        const int x2 = ToPixel(point.Screen.x), y2 = ToPixel(point.Screen.y);
        // A metafile takes segments outside the clip rectangle too; on other canvases those are
        // skipped before any colour is worked out.
        if (Canvas.Metafile || SegmentVisible(Canvas.ClipRect(), x1, y1, x2, y2, GetOptions().PenWidth)) {
            TColor colour = Colour;
            if (point.Color != clDefaultColor)
                colour = point.Color;
            else if (SlopePalette)
                colour = GetSlopePalette()->GetSegmentColor(point, *Previous);
            else if (AltitudePalette)
                colour =
                    GetAltitudePalette()->GetAltitudeColor(point.Altitude, static_cast<char>(PaletteMode));
            else if (SpeedPalette)
                colour = GetSpeedPalette()->GetSegmentColor(point, *Previous);
            // A point's own colour is for its segment alone: the pen takes the route's back.
            LastPenColour = point.Color == clDefaultColor ? colour : Colour;
            Lines.Add(colour, QPoint(x1, y1), QPoint(x2, y2));
        }
    }
    TVisitor::Visit(point);
}

void TVisitorTraceReleve::Visit(TWayPoint& point) {
    // The leg is drawn at once and does not go through Lines, so the base destructor finds
    // LastPenColour empty.
    if (!FirstPoint && !point.SectionStart) point.DrawReleveLeg(Canvas, &Previous->Screen, Colour, nullptr);
    TVisitor::Visit(point);
}

// ---- Points ----

TVisitorTracePoints::TVisitorTracePoints(TCanvas& canvas, const TWayPoint* current)
    : Canvas(canvas), Clip(canvas), Current(current) {
    Canvas.SetBrushClear(false);
    Canvas.SetBrushColor(GetOptions().PointColor);
    Canvas.SetBold(false);
    Canvas.Painter.setBackgroundMode(Qt::TransparentMode);
}

// The batched markers go out first so that the current point, drawn without a batch, lies on top
// of them. The derived visitors pass a null current point and draw nothing here.
TVisitorTracePoints::~TVisitorTracePoints() {
    Markers.Flush();
    Canvas.SetBrushClear(false);
    Canvas.SetBrushColor(GetOptions().CurrentPointColor);
    Canvas.SetBold(true);
    Canvas.Painter.setBackgroundMode(Qt::TransparentMode);
    if (Current) Current->DrawPoint(Canvas, true);
}

void TVisitorTracePoints::Visit(TWayPoint& point) {
    if (&point != Current) point.DrawPoint(Canvas, false, nullptr, nullptr, &Markers);
}

TVisitorTraceBalises::TVisitorTraceBalises(TCanvas& canvas, bool selectedPass)
    : TVisitorTracePoints(canvas, nullptr), SelectedPass(selectedPass) {
    const TOptions& o = GetOptions();
    // These settings replace those of the base constructor, which has already run with bold off.
    Canvas.SetPenColor(selectedPass ? o.CurrentBaliseColor : o.BaliseColor);
    Canvas.SetBold(selectedPass);
    Canvas.SetPenMode(o.RouteTransparent && !selectedPass ? TPenMode::Mask : TPenMode::Copy);
    Canvas.Painter.setBackgroundMode(Qt::TransparentMode);
}

void TVisitorTraceBalises::Visit(TWayPoint& point) {
    if (point.Selected == SelectedPass) point.DrawBalise(Canvas, NamesVisible, nullptr, false);
}

TVisitorTraceMobiles::TVisitorTraceMobiles(TCanvas& canvas, bool selectedPass)
    : TVisitorTracePoints(canvas, nullptr), SelectedPass(selectedPass) {
    const TOptions& o = GetOptions();
    Canvas.SetPenColor(0xFF0000);
    Canvas.SetPenMode(o.RouteTransparent && !selectedPass ? TPenMode::Mask : TPenMode::Copy);
    // DrawMobile takes the label colour from the canvas, so it has to be set for each pass before
    // the first station.
    Canvas.FontColor = selectedPass ? o.CurrentMobileTextColor : o.MobileTextColor;
}

void TVisitorTraceMobiles::Visit(TWayPoint& point) {
    if (point.Selected == SelectedPass) point.DrawMobile(Canvas, nullptr);
}

void TVisitorTracePointsXor::Visit(TWayPoint& point) {
    point.DrawXorMarker(Canvas);
    TVisitor::Visit(point);
}

// ---- Elevation curve ----

TVisitorTraceDeniv::TVisitorTraceDeniv(TCanvas& canvas, const TCurveLayout& curve, bool preview)
    : Canvas(canvas), Curve(curve), Preview(preview) {
    const TOptions& o = GetOptions();
    Canvas.SetPenWidth(o.CurveWidth);
    Canvas.SetPenColor(o.CurveColor);
    PaletteMode = o.CurvePalette;
    if (PaletteMode == pmRelativeAltitudes || PaletteMode == pmAbsoluteAltitudes) {
        AltitudePalette = true;
        // The route's own range, as on the map: a flat profile's widened range is for drawing only.
        if (curve.Route) {
            TAltitude low, high;
            curve.Route->ZExtent(low, high);
            GetAltitudePalette()->SetRange(low, high);
        } else {
            GetAltitudePalette()->SetRange(curve.MinAltitude, curve.MaxAltitude);
        }
    }
    SlopePalette = PaletteMode == pmSlopes;
    if (PaletteMode == pmRelativeSpeeds) {
        SpeedPalette = true;
        GetSpeedPalette()->SetRange(0.0, curve.Route ? curve.Route->MaxSpeed() : 0.0);
    }
    // Piece records at most one run per point, which leaves as much room again for runs added
    // through AddRun.
    if (!preview && curve.Route) Runs.reserve(2 * curve.Route->Points.size());
}

void TVisitorTraceDeniv::Visit(TWayPoint& point) {
    Piece(point, false);
}

void TVisitorTraceDeniv::Finish() {
    // Passing the last point a second time closes the run that is still open, ending it at that
    // point. Without any visited point there is nothing to close.
    if (Previous) Piece(*Previous, true);
}

void TVisitorTraceDeniv::Piece(TWayPoint& point, bool closing) {
    int px, py;
    Curve.CurvePosition(point, px, py);
    if (FirstPoint) {
        RunX = px;
        RunY = py;
        // No real slope comes near this value, so the first piece counts as a change and records a
        // run of zero length at the first point.
        RememberedSlope = -9999.0;
    } else if (!point.SectionStart) {
        const double s = SlopeBetween(point, *Previous);
        if (AltitudePalette)
            Canvas.SetPenColor(
                GetAltitudePalette()->GetAltitudeColor(point.Altitude, static_cast<char>(PaletteMode)));
        else if (SlopePalette)
            Canvas.SetPenColor(GetSlopePalette()->GetColor(s));
        else if (SpeedPalette)
            Canvas.SetPenColor(GetSpeedPalette()->GetSegmentColor(point, *Previous));
        Canvas.MoveTo(LastX, LastY);
        Canvas.LineTo(px, py);
        // A run ends at the start of the piece whose slope changes. With slopes of 3.0, 4.5 and
        // 7.0 the first two pieces merge (1.5 apart) and the third closes their run (2.5 apart).
        // Each slope is compared with the one just before it, so a slow drift stays in one run.
        if (!Preview && (closing || std::fabs(RememberedSlope - s) > 2.1)) {
            Runs.push_back(tSegment{RunX, RunY, LastX, LastY});
            RunX = LastX;
            RunY = LastY;
        }
        RememberedSlope = s;
    }
    // A section start updates the last position too, so the next piece is not drawn across the
    // gap.
    LastX = px;
    LastY = py;
    TVisitor::Visit(point);
}

bool TVisitorTraceDeniv::CrossesCurve(const TRect& rect) const {
    for (const tSegment& run : Runs)
        if (SegmentCrossesRect(rect, run.x1, run.y1, run.x2, run.y2, 1.0)) return true;
    return false;
}
