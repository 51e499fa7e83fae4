#pragma once
// The elevation profile of a route: cumulative 2D distance along x, altitude
// along y. Each route holds one; it lays the curve out for a window or a printed
// page, draws it with its grid, graduations and point labels, gives the marker
// rectangles of the current point for a quick repaint and maps pixels back to
// distance and altitude. The curve itself is drawn by TVisitorTraceDeniv.
#include "foundation/rect.h"
#include "route/curve_layout.h"

#include <cstdint>
#include <string>

class QPagedPaintDevice;
class TCanvas;
class TPrintParams;
class TVisitorTraceDeniv;

class TDenivCurve : public TCurveLayout {
public:
    // Stores the route and lays the curve out in rect: for a screen without params,
    // for a printed page at the scales of params otherwise.
    void ComputeTransform(TRoute* route, const TRect& rect, const TPrintParams* params);
    // Grid, graduations, curve, markers and labels. Preview draws markers only and
    // records no runs. Without showCurrent the current point gets no marker of its
    // own (a named one is labelled as any other) and the marked point is kept.
    void Draw(TCanvas& canvas, bool preview, bool showCurrent = true);
    // The printable page: title block, curve, palette legend and notes as params ask.
    // True when the curve's left edge and top lie on the page.
    bool DrawPage(TCanvas& canvas, const TPrintParams& params);
    // One print job of one landscape page on the device; false when it cannot be opened.
    bool PrintPage(QPagedPaintDevice& printer, TPrintParams& params);
    // The print job's title: the application title, " - " and the route name.
    std::string JobTitle() const;
    // The marker rectangles of the current point and of the point marked at the last
    // drawing (empty when there is none); the current point becomes the marked one.
    void GetMarkerRects(TRect& newRect, TRect& oldRect);
    // The inverse of CurvePosition: metres along the route and altitude.
    void CurveToValues(int x, int y, double& metres, double& altitude) const;
    // The route's notes, centred under the curve: measured into rect (its bottom set)
    // or drawn there. Returns the height of the text.
    int DrawNotes(TCanvas& canvas, TRect& rect, bool measureOnly);
    // The profile shows another route or its points went: no point is marked.
    void ForgetMarkedPoint() { MarkedPoint = nullptr; }

    static constexpr int kMinMargin = 45;
    // No axis gets more graduation lines than this, whatever its range.
    static constexpr int kMaxGraduations = 10000;

    double FirstDistance = 0.0; // metres
    double LastDistance = 0.0;
    TWayPoint* MarkedPoint = nullptr;
    double DistanceSteps[3] = {5.0, 1.0, 0.5};
    double AltitudeSteps[3] = {100.0, 50.0, 25.0};
    std::int32_t SpaceWidth = 0;
    std::int32_t TextHeight = 0;

private:
    void SetSteps();
    int MinGraduationSpacing(TCanvas& canvas) const;
    static bool IsMultiple(double value, double step);
    TRect MarkerRect(const TWayPoint& point) const;
    // The marked point when it is still one of the route's points.
    TWayPoint* LiveMarkedPoint() const;
    void DrawDistanceAxis(TCanvas& canvas, int yLow, int yHigh, int spacing, int& xLast);
    void DrawAltitudeAxis(TCanvas& canvas, int xLeft, int xRight, int spacing);
    void PlaceLabel(TCanvas& canvas, TWayPoint& point, bool current, TVisitorTraceDeniv& visitor);
};
