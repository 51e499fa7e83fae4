/*
 * Works out which part of a route and its map to show, and draws it on a canvas. A frame is
 * computed in the pixels of the document's calibration, turned into map positions and given a
 * centred rectangle on the output. The scaler is then switched to a print transform, under which
 * the map, calibration marks, route and grid are drawn in that order, followed by title and scale.
 * Whatever depends on the document's own calibration must therefore be read before the switch.
 * Guards put back the borrowed picture, print state, selection, clip and options, also when
 * drawing throws.
 */
#include "output/route_map.h"

#include "calibration/scaler.h"
#include "foundation/c_format.h"
#include "foundation/distance_units.h"
#include "foundation/options.h"
#include "foundation/pixel.h"
#include "foundation/print_params.h"
#include "output/calibration_export.h"
#include "output/corridor.h"
#include "route/canvas.h"
#include "route/route.h"

#include <QFont>
#include <QFontMetrics>

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

namespace {

// Windows rectangle arithmetic: an empty operand counts for nothing in a union,
// and an empty result is all zeros.
TRect Union(const TRect& a, const TRect& b) {
    if (a.IsEmpty()) return b.IsEmpty() ? TRect{} : b;
    if (b.IsEmpty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

TRect Intersection(const TRect& a, const TRect& b) {
    const TRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom)};
    return r.IsEmpty() ? TRect{} : r;
}

// A trip is framed on the document's map picture, which it gives back however the framing ends.
class TBorrowedPicture {
public:
    TBorrowedPicture(TRoute& trip, const TScaler& document) : trip_(trip) {
        trip_.Scaler.AssignBitmap(&document);
    }
    ~TBorrowedPicture() { trip_.Scaler.AssignBitmap(nullptr); }
    TBorrowedPicture(const TBorrowedPicture&) = delete;
    TBorrowedPicture& operator=(const TBorrowedPicture&) = delete;

private:
    TRoute& trip_;
};

// The framed rectangle of a route under the document's calibration (passed
// down to the trips rather than kept between calls).
TRect FrameRoute(TRoute& route, const TPrintParams& params, const TScaler& document) {
    // Filled for a trip alone, so a document keeps its own picture. It lives to the end of the
    // function, because the extents and the map size below are read through the trip's scaler.
    std::optional<TBorrowedPicture> borrowed;
    if (route.IsTrip) borrowed.emplace(route, document);

    TRect result;
    TRect r;
    route.PixelExtent(r, params.FitMode == TPrintParams::fmSelection);
    TRect m;
    // Without a map size the route's extent stands for the map, so fmMap then frames the route.
    if (!route.Scaler.GetMapSize(m.right, m.bottom, true)) m = r;
    // The starting value is the map. It remains the frame when the route has no extent, whatever
    // the fit mode, and for a mode the switch does not know.
    if (!m.IsEmpty()) result = m;
    if (!r.IsEmpty()) {
        switch (params.FitMode) {
        case TPrintParams::fmRoute:
        case TPrintParams::fmSelection:
            result = r;
            break;
        case TPrintParams::fmMap:
            result = m;
            break;
        case TPrintParams::fmRouteAndMap:
            result = Union(r, m);
            break;
        case TPrintParams::fmRouteOnMap: {
            TRect inBitmap;
            route.PixelExtentInBitmap(inBitmap);
            result = Intersection(inBitmap, m);
            break;
        }
        case TPrintParams::fmPart: {
            TRect part;
            route.PixelExtentInPart(part, params.PartIndex, params.PartCount);
            result = part;
            break;
        }
        case TPrintParams::fmSection: {
            TRect section;
            route.SectionPixelExtent(section, params.SectionIndex);
            result = section;
            break;
        }
        default:
            break;
        }
    }
    // The recursion is one level deep for trips, since a route with IsTrip set does not go into
    // Trips. The document is passed on, so that each trip is measured on the same picture.
    if (!route.IsTrip && params.FitsWholeRoute() && params.OtherRoutes)
        for (TRoute& trip : route.Trips)
            result = Union(result, FrameRoute(trip, params, document));

    const long long margin = params.Margin;
    // The sum is made in long long and clamped, as an int would overflow near its limits: with a
    // margin of 10, a right edge 5 below the int maximum stops at the maximum.
    const auto grow = [](int v, long long by) {
        return static_cast<int>(
            std::clamp<long long>(v + by, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    result = {grow(result.left, -margin), grow(result.top, -margin), grow(result.right, margin),
              grow(result.bottom, margin)};
    // A negative margin can turn the rectangle inside out: edges 0 and 10 with a margin of -8
    // become 8 and 2. Such a frame is given back as all zeros.
    if (result.left > result.right || result.top > result.bottom) result = {};
    return result;
}

// While the map is drawn, the document's calibration is the print transform, its
// screen positions are output pixels and no point is selected. Everything comes
// back when the guard leaves, by a return or an exception.
class TPrintStateGuard {
public:
    explicit TPrintStateGuard(TRoute& route) : route_(route) {}
    // The selection comes back first, outside the try, so a failing EndPrint cannot prevent it.
    // EndPrint precedes RecalcScreen because the screen positions must be computed from the
    // document's calibration again. Exceptions are swallowed, since one leaving a destructor would
    // end the program.
    ~TPrintStateGuard() {
        RestoreSelection();
        try {
            if (printing_) route_.Scaler.EndPrint();
            route_.RecalcScreen();
        } catch (...) {
            // A map plug-in failing here was already reported by the drawing it broke.
        }
    }
    TPrintStateGuard(const TPrintStateGuard&) = delete;
    TPrintStateGuard& operator=(const TPrintStateGuard&) = delete;

    void PrintMap(QPainter* canvas, const TRect& page, const TPos& a, const TPos& b,
                  platform::TProgress& progress) {
        // Set before the call, so that a PrintMap that throws halfway is still ended by the
        // destructor.
        printing_ = true;
        route_.Scaler.PrintMap(canvas, page, a, b, progress);
    }
    void EndPrint() {
        if (printing_) route_.Scaler.EndPrint();
        printing_ = false;
    }
    // No point selected while drawing: the selection marks are screen feedback.
    void ClearSelection() {
        // A second call would save the flags already cleared and lose the real selection.
        if (cleared_) return;
        selected_.reserve(route_.Points.size());
        for (const TWayPoint& p : route_.Points)
            selected_.push_back(p.Selected);
        // Kept as an offset, which may equal the number of points when Current is end(). It has to
        // be taken before SetCurrent moves Current.
        current_ = std::distance(route_.Points.begin(), route_.Current);
        cleared_ = true;
        route_.SetCurrent(route_.Points.end());
    }
    // Does nothing unless ClearSelection has run, so the explicit call and the one in the
    // destructor can both happen. The points must not become fewer in between, or the saved offset
    // would lead past the end.
    void RestoreSelection() {
        if (!cleared_) return;
        cleared_ = false;
        auto flag = selected_.begin();
        // The saved flags are walked in step with the points; a point beyond the last saved flag
        // ends up unselected.
        for (TWayPoint& p : route_.Points)
            p.Selected = flag != selected_.end() && *flag++;
        route_.Current = std::next(route_.Points.begin(), current_);
    }

private:
    TRoute& route_;
    bool printing_ = false;
    bool cleared_ = false;
    std::vector<bool> selected_;
    std::ptrdiff_t current_ = 0;
};

// The clip region of the painter, put back when the guard leaves.
class TClipGuard {
public:
    explicit TClipGuard(QPainter& painter)
        : painter_(painter), enabled_(painter.hasClipping()), region_(painter.clipRegion()) {}
    ~TClipGuard() { Restore(); }
    TClipGuard(const TClipGuard&) = delete;
    TClipGuard& operator=(const TClipGuard&) = delete;
    // May be called repeatedly, as the saved state is not used up. setClipRegion switches clipping
    // on by itself, so setClipping must come second; the other way round, a painter that had no
    // clipping would be left with it enabled.
    void Restore() {
        painter_.setClipRegion(region_);
        painter_.setClipping(enabled_);
    }

private:
    QPainter& painter_;
    bool enabled_;
    QRegion region_;
};

// The map picture's corners as map positions, taken before the print transform.
struct TPictureCorners {
    bool empty = true;
    TPos topLeft, bottomRight;
};

TPictureCorners PictureCorners(const TScaler& scaler) {
    TPictureCorners corners;
    int w = 0, h = 0;
    // A plug-in map or a missing size leaves empty set, and the corner positions then mean
    // nothing.
    if (scaler.PluginInUse() || !scaler.GetMapSize(w, h, true) || w <= 0 || h <= 0) return corners;
    scaler.ScreenToMap(TPixelPos{0, 0}, corners.topLeft);
    scaler.ScreenToMap(TPixelPos{static_cast<double>(w), static_cast<double>(h)}, corners.bottomRight);
    corners.empty = false;
    return corners;
}

// Where the map picture lies on the output under the print transform.
TRect PrintedRect(const TScaler& scaler, const TPictureCorners& corners) {
    TPixelPos a, b;
    scaler.MapToScreen(corners.topLeft, a);
    scaler.MapToScreen(corners.bottomRight, b);
    // The corners can come out in either order under the transform, so they are sorted: x values
    // of 300 and 100 give left 100 and right 300.
    return TRect{ToPixel(std::min(a.x, b.x)), ToPixel(std::min(a.y, b.y)), ToPixel(std::max(a.x, b.x)),
                 ToPixel(std::max(a.y, b.y))};
}

// The calibration's frame or points belong to the map picture: printed over
// it, never in the page's white margin. Nothing on a map without a picture.
void DrawCalibrationOnPicture(TRoute& route, TCanvas& canvas, const TRect& picture, const TRect& d,
                              bool noPicture) {
    const TOptions& o = GetOptions();
    if (noPicture || route.IsTrip || !(o.ShowRef || o.ScalerPageActive)) return;
    canvas.SetFontSize(o.FontSize);
    QFont font = canvas.Painter.font();
    font.setFamily(QString::fromStdString(o.FontName));
    canvas.Painter.setFont(font);
    // Intersected with the page clip already set by the caller, so marks stay inside both the
    // picture and the page. The plain setClipRect at the end replaces the clip and so widens it to
    // the page again.
    canvas.Painter.setClipRect(picture.ToQRect(), Qt::IntersectClip);
    route.Scaler.DrawCalibration(canvas.Painter);
    canvas.Painter.setClipRect(d.ToQRect());
}

// The options that make the document's drawing show its calibration, off
// while the guard lives.
class TCalibrationMarksHidden {
public:
    // These are the shared options, not a copy: whatever reads them while the guard lives sees
    // both off. DrawCalibrationOnPicture tests the same two options, so it has to run before the
    // guard is made.
    TCalibrationMarksHidden() : o_(GetOptions()), showRef_(o_.ShowRef), pageActive_(o_.ScalerPageActive) {
        o_.ShowRef = false;
        o_.ScalerPageActive = false;
    }
    ~TCalibrationMarksHidden() {
        o_.ShowRef = showRef_;
        o_.ScalerPageActive = pageActive_;
    }
    TCalibrationMarksHidden(const TCalibrationMarksHidden&) = delete;
    TCalibrationMarksHidden& operator=(const TCalibrationMarksHidden&) = delete;

private:
    TOptions& o_;
    bool showRef_, pageActive_;
};

// A plug-in counts as a map even without a picture. One point, Releves entry, beacon or trip is
// also enough to go on drawing.
bool NothingToDraw(TRoute& route) {
    return !route.Scaler.PluginInUse() && (!route.Scaler.picture || route.Scaler.picture->isNull()) &&
           route.Points.empty() && route.Releves.empty() && !route.HasBalises() && route.Trips.empty();
}

// The whole output, or with FixedScale the size the frame has at that scale, centred. The corners
// are converted through the document's calibration, so this must run before PrintMap.
TRect DestinationRect(const TRoute& route, int width, int height, const TPrintParams& params, const TPos& p1,
                      const TRect& e) {
    TRect d{0, 0, width, height};
    if (params.FixedScale) {
        TPos pr, pb;
        route.Scaler.ScreenToMap(TPixelPos{static_cast<double>(e.right), static_cast<double>(e.top)}, pr);
        route.Scaler.ScreenToMap(TPixelPos{static_cast<double>(e.left), static_cast<double>(e.bottom)}, pb);
        // Metres on the ground to pixels on the output: 5000 m at 1:25000 is 0.2 m, times 100 is
        // 20 cm, and at 0.01 cm per pixel 2000 pixels. MapScale and the pixel sizes must not be
        // zero.
        d.right = ToPixel(p1.Distance(pr) / params.MapScale * 100.0 / params.CmPerPixelX);
        d.bottom = ToPixel(p1.Distance(pb) / params.MapScale * 100.0 / params.CmPerPixelY);
    }
    // Negative when the map is larger than the output: 1200 pixels on a width of 1000 give -100,
    // so the map overhangs evenly on both sides.
    const int dx = (width - d.Width()) / 2;
    const int dy = (height - d.Height()) / 2;
    return {d.left + dx, d.top + dy, d.right + dx, d.bottom + dy};
}

void DrawSpecialGrid(TRoute& route, TCanvas& canvas, const TRect& d) {
    if (!GetOptions().ShowSpecialGrid || !route.Scaler.IsCalibrated()) return;
    // The grid options are loaded into a scaler of their own, not into the route's.
    TScaler grid;
    grid.Reset();
    TScaler::LoadGridOptions(grid);
    std::string error; // a step too small or too large draws no grid; the page goes on
    TScaler::DrawGrid(error, route.Scaler, canvas.Painter, grid, &d, true, nullptr);
}

void DrawScaleText(TCanvas& canvas, const TRect& d, double mapScale) {
    canvas.SetFontSize(GetOptions().FontSize);
    canvas.SetBold(false);
    canvas.Painter.setBackgroundMode(Qt::TransparentMode);
    const std::string text = qorUtil::FormatC("1:%.0lf", mapScale);
    // Measured after the font is set, so that the text ends at the right edge of the map.
    const int width = canvas.TextRect(0, 0, text).Width();
    canvas.TextOut(d.right - width, d.bottom, text, 0x000000);
}

} // namespace

TRect PrintExtent(TRoute& route, const TPrintParams& params) {
    return FrameRoute(route, params, route.Scaler);
}

// Widens or heightens the frame to the proportions of the output, without cutting anything. A
// fixed scale is left alone, since there DestinationRect derives the size from the frame.
TRect FillingExtent(TRoute& route, const TPrintParams& params, int width, int height) {
    TRect e = PrintExtent(route, params);
    if (params.FixedScale || e.IsEmpty() || width <= 0 || height <= 0) return e;
    // Grown about its centre, so that the framed part stays in the middle.
    const double wanted = static_cast<double>(width) / height;
    if (e.Width() < wanted * e.Height()) {
        // A frame of 100 by 100 for an output of 200 by 100 grows by 100, 50 on each side. Of an
        // odd growth the right side takes the extra pixel: 5 is split into 2 and 3.
        const int grow = ToPixel(wanted * e.Height()) - e.Width();
        e.left -= grow / 2;
        e.right += grow - grow / 2;
    } else {
        const int grow = ToPixel(e.Width() / wanted) - e.Height();
        e.top -= grow / 2;
        e.bottom += grow - grow / 2;
    }
    return e;
}

bool DrawRouteMap(TRoute& route, TCanvas* canvas, int width, int height, const TPrintParams& params,
                  TCalPointList* corners, platform::TProgress& progress) {
    return DrawFramedRouteMap(route, PrintExtent(route, params), canvas, width, height, params, corners,
                              progress);
}

// The canvas may be null: nothing is painted, but the transform is still set up and corners is
// still filled. With nothing to draw it returns true at once and leaves corners untouched.
bool DrawFramedRouteMap(TRoute& route, const TRect& e, TCanvas* canvas, int width, int height,
                        const TPrintParams& params, TCalPointList* corners, platform::TProgress& progress) {
    if (NothingToDraw(route)) return true;
    TPos p1, p2;
    route.Scaler.ScreenToMap(TPixelPos{static_cast<double>(e.left), static_cast<double>(e.top)}, p1);
    route.Scaler.ScreenToMap(TPixelPos{static_cast<double>(e.right), static_cast<double>(e.bottom)}, p2);
    const TRect d = DestinationRect(route, width, height, params, p1, e);
    QPainter* painter = canvas ? &canvas->Painter : nullptr;

    TPrintStateGuard state(route);
    std::optional<TClipGuard> clip;
    if (painter) clip.emplace(*painter);

    // The corridor needs route positions in output pixels, so a first pass without a canvas sets
    // up the print transform. The region becomes the clip for the map drawn afterwards.
    if (params.Corridor > 0.0f && !params.HideMap) {
        state.PrintMap(nullptr, d, p1, p2, progress);
        route.RecalcScreen();
        const double metres = UnitToMeters(params.Corridor, TAltitude::IsFeet() ? duFeet : duMeters);
        // ScreenDistance is read under the print transform, so the radius is in output pixels: 100
        // m with a ScreenDistance of 2 gives 70.
        const int radius = ToPixel(metres * 1.4 / route.Scaler.ScreenDistance(nullptr, nullptr));
        if (painter) painter->setClipRegion(BuildCorridorRegion(route, radius));
        // Back to the document's calibration, which PictureCorners below relies on.
        state.EndPrint();
    }
    const TPictureCorners picture = PictureCorners(route.Scaler);
    // With HideMap the painter is withheld but the call is still made, because the route is placed
    // by the transform it sets up.
    state.PrintMap(params.HideMap ? nullptr : painter, d, p1, p2, progress);
    // The corridor limits the map alone; the route drawn next is clipped to the page rectangle
    // instead.
    if (clip) clip->Restore();
    route.RecalcScreen();

    if (painter) painter->setClipRect(d.ToQRect());
    if (!params.MapOnly) {
        state.ClearSelection();
        if (painter) DrawCalibrationOnPicture(route, *canvas, PrintedRect(route.Scaler, picture), d, picture.empty);
        TCalibrationMarksHidden hidden; // drawn above, over the picture alone
        route.Draw(canvas);
        state.RestoreSelection();
    }
    if (canvas) DrawSpecialGrid(route, *canvas, d);
    // The title and the scale text are drawn without the page clip, as the scale is placed at the
    // bottom edge of the rectangle.
    if (clip) clip->Restore();

    if (canvas && params.ShowTitle) route.DrawTitle(canvas, d.left, d.top, &params);
    if (canvas && params.FixedScale) DrawScaleText(*canvas, d, params.MapScale);
    // Has to be read before the function returns, when the state guard ends the print transform.
    if (corners) *corners = CornerPoints(route.Scaler, d.right, d.bottom);
    // False tells the caller that a fixed-scale map overhangs the output; it has been drawn all
    // the same.
    return d.left >= 0 && d.top >= 0;
}
