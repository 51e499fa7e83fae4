// Painting a document in its layers, and the small redraws (or rectangle
// collections) of single points, segments, releves, mobiles and the live position.
#include "foundation/options.h"
#include "foundation/pixel.h"
#include "route/canvas.h"
#include "route/route.h"
#include "route/trace_visitors.h"

#include <QFont>

#include <iterator>

// Paints from the bottom up: calibration, trips, unselected beacons, route, releves, mobiles,
// selected beacons, live position. Each trip is itself a TRoute painted by the same method; its
// IsTrip flag keeps it from painting the calibration, further trips or a position of its own.
// Changing the order of the blocks changes what covers what on the map.
void TRoute::Draw(TCanvas* canvas) {
    if (!canvas) return;
    const TOptions& options = GetOptions();
    if (!IsTrip && (options.ShowRef || options.ScalerPageActive)) {
        canvas->SetFontSize(options.FontSize);
        QFont font = canvas->Painter.font();
        font.setFamily(QString::fromStdString(options.FontName));
        canvas->Painter.setFont(font);
        Scaler.DrawCalibration(canvas->Painter);
    }
    // Trips go from last to first, so where overlays cross, the first one in the list ends on top,
    // and the route itself covers them all.
    if (!IsTrip)
        for (auto trip = Trips.rbegin(); trip != Trips.rend(); ++trip)
            trip->Draw(canvas);
    if (!BaliseSets.empty()) {
        TVisitorTraceBalises unselected(*canvas, false);
        AcceptBaliseSets(unselected, true);
    }
    if (!Points.empty()) {
        {
            TVisitorTraceRoute route(*canvas, GetColor(), this,
                                     IsTrip ? options.TripPenWidth : options.PenWidth);
            Accept(route);
        }
        // Hiding the names leaves out this whole pass over the points, while the line above is
        // still drawn. LoadTrip and AddTrip clear NamesVisible, so a new overlay starts as a bare
        // line.
        if (NamesVisible) {
            // Current may be end(), which must not be dereferenced; null then stands for no
            // current point.
            TVisitorTracePoints points(*canvas, Current == Points.end() ? nullptr : &*Current);
            Accept(points);
        }
    }
    if (!Releves.empty()) {
        {
            TVisitorTraceReleve others(*canvas, options.ReleveColor, options.RelevePenWidth);
            // Mode 2 leaves out the current releve, which the next block draws with its own colour
            // and width, so that it lies over the others.
            AcceptReleves(others, 2, false);
        }
        {
            TVisitorTraceReleve current(*canvas, options.CurrentReleveColor, options.CurrentRelevePenWidth);
            AcceptReleves(current, 1, false);
        }
        // The cast turns a negative index into a huge one, so a single comparison rejects both
        // ends: DeleteCurrentReleve leaves -1 after the last releve goes, which becomes 4294967295
        // here. The releve must also have points before its first one is asked for.
        const bool hasCurrent = static_cast<unsigned>(CurrentReleve) < Releves.size() &&
                                !Releves[static_cast<std::size_t>(CurrentReleve)].Points.empty();
        TVisitorTracePoints labels(
            *canvas, hasCurrent ? Releves[static_cast<std::size_t>(CurrentReleve)].GetFirstPoint() : nullptr);
        AcceptReleves(labels, 0, true);
    }
    if (!Mobiles.empty()) {
        {
            TVisitorTraceMobiles unselected(*canvas, false);
            AcceptMobiles(unselected);
        }
        TVisitorTraceMobiles selected(*canvas, true);
        AcceptMobiles(selected);
    }
    if (!BaliseSets.empty()) {
        TVisitorTraceBalises selected(*canvas, true);
        // Unlike the first beacon pass, this one also goes through the sets that are not visible,
        // so a selected beacon shows even when its set is hidden.
        AcceptBaliseSets(selected, false);
    }
    if (!IsTrip && Position.Selected) TracePosition(canvas, nullptr);
}

// In Xor mode a second identical call wipes out the first, so the outline can follow a drag
// without repainting the map. This holds only if the screen positions and the selection are the
// same in both calls.
void TRoute::TraceSelectionXor(TCanvas* canvas) {
    if (!canvas || Points.empty()) return;
    const TPenMode previous = canvas->PenMode();
    canvas->SetPenMode(TPenMode::Xor);
    canvas->SetPenWidth(1);
    TVisitorTracePointsXor squares(*canvas);
    AcceptSelected(squares);
    for (auto it = std::next(Points.begin()); it != Points.end(); ++it) {
        const TWayPoint& before = *std::prev(it);
        canvas->MoveTo(ToPixel(before.Screen.x), ToPixel(before.Screen.y));
        // A segment is drawn once even when both its ends are selected, since drawing it twice
        // would cancel it. With A, B, C and only B selected, A-B and B-C are drawn. No line leads
        // into a point that starts a section.
        if ((before.Selected || it->Selected) && !it->SectionStart)
            canvas->LineTo(ToPixel(it->Screen.x), ToPixel(it->Screen.y));
    }
    canvas->SetPenMode(previous);
}

void TRoute::TraceSelectedBalises(TCanvas* canvas, std::vector<TRect>* rects) {
    if (!canvas) return;
    for (const TBaliseSet& set : BaliseSets)
        for (const TWayPoint& point : set.Points)
            if (point.Selected) point.DrawBalise(*canvas, set.NamesVisible, rects);
}

// Modes 2 and 3 ignore point and walk the selection, so end() is accepted there. The canvas is
// needed even when only rectangles are collected: with null, nothing is added to rects.
void TRoute::TracePoint(TCanvas* canvas, iterator point, int mode, std::vector<TRect>* rects) {
    if (!canvas) return;
    if (mode == 2 || mode == 3) {
        for (auto it = Points.begin(); it != Points.end(); ++it) {
            if (!it->Selected) continue;
            it->DrawPoint(*canvas, true, rects);
            if (mode == 3) TraceNeighbourSegments(canvas, it, rects);
        }
        return;
    }
    if (point == Points.end()) return;
    point->DrawPoint(*canvas, true, rects);
    if (mode != 0) TraceNeighbourSegments(canvas, point, rects);
}

namespace {

// The segment drawn on the canvas, or its rectangle collected.
void TraceSegment(TCanvas& canvas, const TWayPoint& from, const TWayPoint& to, std::vector<TRect>* rects) {
    if (rects) {
        from.DrawSegmentRect(to, *rects);
        return;
    }
    // The flag on the arriving point means that no line joins it to the one before it.
    if (to.SectionStart) return;
    canvas.MoveTo(ToPixel(from.Screen.x), ToPixel(from.Screen.y));
    canvas.LineTo(ToPixel(to.Screen.x), ToPixel(to.Screen.y));
}

} // namespace

// Redraws the points on both sides as well as the segments, as the lines run up to their symbols.
// The first and last points of the list have one neighbour only.
void TRoute::TraceNeighbourSegments(TCanvas* canvas, iterator point, std::vector<TRect>* rects) {
    if (!canvas || point == Points.end()) return;
    const auto next = std::next(point);
    if (next != Points.end()) {
        next->DrawPoint(*canvas, true, rects);
        TraceSegment(*canvas, *point, *next, rects);
    }
    if (point != Points.begin()) {
        const auto before = std::prev(point);
        before->DrawPoint(*canvas, true, rects);
        TraceSegment(*canvas, *before, *point, rects);
    }
}

void TRoute::TraceCurrentPoint(TCanvas* canvas, int mode, std::vector<TRect>* rects) {
    if (!Points.empty()) TracePoint(canvas, Current, mode, rects);
}

void TRoute::TraceReleve(TCanvas* canvas, int index, std::vector<TRect>* rects) {
    if (canvas && static_cast<unsigned>(index) < Releves.size())
        Releves[static_cast<std::size_t>(index)].Draw(*canvas, rects);
}

void TRoute::TraceReleveLabels(TCanvas* canvas, int index, std::vector<TRect>* rects) {
    if (canvas && static_cast<unsigned>(index) < Releves.size())
        Releves[static_cast<std::size_t>(index)].DrawLabels(*canvas, rects);
}

void TRoute::TraceMobile(TCanvas* canvas, int index, std::vector<TRect>* rects) {
    // An index of -1, as SelectedMobile gives when none is selected, fails this test and draws
    // nothing. UpdateMobile calls this before and after it moves a station, to cover the old place
    // and the new one.
    if (canvas && static_cast<unsigned>(index) < Mobiles.size())
        Mobiles[static_cast<std::size_t>(index)].DrawMobile(*canvas, rects);
}

void TRoute::TracePosition(TCanvas* canvas, std::vector<TRect>* rects) {
    if (!canvas || !Position.Selected) return;
    // The live position is not among the layers that AcceptAllLayers reaches, so its screen place
    // is worked out from the present calibration just before it is drawn.
    Position.RecalcScreen(Scaler);
    Position.DrawPosition(*canvas, rects);
}
