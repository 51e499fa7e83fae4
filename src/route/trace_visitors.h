#pragma once
// The visitors that draw the layers of a document: route lines, releve legs, point
// markers and labels, beacons, APRS stations and the drag feedback. Each sets the
// canvas up when built, draws in Visit and finishes the layer when destroyed.
#include "route/canvas.h"
#include "route/curve_layout.h"
#include "route/line_batch.h"
#include "route/visitor.h"

#include <cstdint>
#include <optional>
#include <vector>

class TRoute;

// Whether the segment touches the rectangle: an end inside it, or a crossing of
// its top, left, bottom or right edge or of its diagonal within the tolerance.
bool SegmentCrossesRect(const TRect& rect, int x1, int y1, int x2, int y2, double tolerance);
bool SegmentVisible(const TRect& clip, int x1, int y1, int x2, int y2, double tolerance);

class TVisitorTraceRoute : public TVisitor {
public:
    // A route that is not a trip is coloured by the RoutePalette option.
    TVisitorTraceRoute(TCanvas& canvas, TColor colour, TRoute* route, std::int16_t penWidth);
    ~TVisitorTraceRoute() override;
    void Visit(TWayPoint& point) override;

protected:
    TCanvas& Canvas;
    TClipHold Clip;
    TPenMode SavedPenMode;
    TColor Colour;
    TLineBatch Lines;
    std::optional<TColor> LastPenColour; // the pen's colour once the lines are drawn
    int PaletteMode = 0;
    bool AltitudePalette = false;
    bool SlopePalette = false;
    bool SpeedPalette = false;
};

// Releve legs as arrows, each in its point's colour when it has one.
class TVisitorTraceReleve : public TVisitorTraceRoute {
public:
    TVisitorTraceReleve(TCanvas& canvas, TColor colour, std::int16_t penWidth)
        : TVisitorTraceRoute(canvas, colour, nullptr, penWidth) {}
    void Visit(TWayPoint& point) override;
};

// Point markers and labels; the current point is drawn last, when the visitor goes.
class TVisitorTracePoints : public TVisitor {
public:
    TVisitorTracePoints(TCanvas& canvas, const TWayPoint* current);
    ~TVisitorTracePoints() override;
    void Visit(TWayPoint& point) override;

protected:
    TCanvas& Canvas;
    TClipHold Clip;
    const TWayPoint* Current;
    TFillBatch Markers{Canvas}; // of the points that draw nothing else
};

// One pass over the unselected beacons, another over the selected ones.
class TVisitorTraceBalises : public TVisitorTracePoints {
public:
    TVisitorTraceBalises(TCanvas& canvas, bool selectedPass);
    void Visit(TWayPoint& point) override;

    bool SelectedPass;
    bool NamesVisible = true; // set by each beacon set before its points
};

class TVisitorTraceMobiles : public TVisitorTracePoints {
public:
    TVisitorTraceMobiles(TCanvas& canvas, bool selectedPass);
    void Visit(TWayPoint& point) override;

    bool SelectedPass;
};

// The small squares of the selected points while they are dragged (the caller
// sets the XOR mode and the pen).
class TVisitorTracePointsXor : public TVisitor {
public:
    explicit TVisitorTracePointsXor(TCanvas& canvas) : Canvas(canvas) {}
    void Visit(TWayPoint& point) override;

private:
    TCanvas& Canvas;
};

// The elevation curve: one piece per point, coloured by the CurvePalette option.
// Unless previewing, it records the curve's straight runs (pieces whose slopes
// differ by at most 2.1 percent points from their predecessor merge) so that
// labels can be kept off the curve.
class TVisitorTraceDeniv : public TVisitor {
public:
    struct tSegment {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        friend bool operator==(const tSegment&, const tSegment&) = default;
    };

    TVisitorTraceDeniv(TCanvas& canvas, const TCurveLayout& curve, bool preview);
    void Visit(TWayPoint& point) override;
    // The closing call of a pass: records the last run.
    void Finish();
    bool CrossesCurve(const TRect& rect) const;
    // Appends a run, as the label placement does with the diagonals of a placed label.
    void AddRun(const tSegment& run) { Runs.push_back(run); }
    const std::vector<tSegment>& GetRuns() const { return Runs; }
    bool IsPreview() const { return Preview; }

private:
    void Piece(TWayPoint& point, bool closing);

    TCanvas& Canvas;
    std::vector<tSegment> Runs;
    const TCurveLayout& Curve;
    int LastX = 0;
    int LastY = 0;
    int RunX = 0;
    int RunY = 0;
    double RememberedSlope = -9999.0;
    bool AltitudePalette = false;
    bool SlopePalette = false;
    bool SpeedPalette = false;
    int PaletteMode = 0;
    bool Preview;
};
