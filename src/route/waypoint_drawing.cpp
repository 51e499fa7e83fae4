// Drawing of one point in each of its roles: route point, beacon, APRS station,
// live position, releve leg; and, with a rectangle list, the rectangles that
// drawing would touch. Collected rectangles include the right and bottom pixels
// and the pen's reach, so that invalidating them repaints everything drawn.
#include "calibration/scaler.h"
#include "foundation/device_metrics.h"
#include "foundation/distance_units.h"
#include "foundation/options.h"
#include "foundation/pixel.h"
#include "route/canvas.h"
#include "route/waypoint.h"
#include "route/waypoint_drawing_pixels.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <exception>

using waypointDrawing::Inflated;
using waypointDrawing::Px;

namespace {

// The comparisons are strict, so rectangles that only share an edge do not intersect: 0 to 10 and
// 10 to 20 fail on 10 < 10.
bool Intersects(const TRect& a, const TRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The label's text and whether it is the smaller altitude text.
std::string LabelText(const TWayPoint& p, bool& altitude) {
    // An altitude stands in only for a missing name, and only when it was not interpolated; a
    // named point shows its name whatever ShowAlt says.
    altitude = false;
    if (GetOptions().ShowAlt && !p.Interp && p.Name.empty()) {
        altitude = true;
        return p.Altitude.Text();
    }
    return p.Name;
}

// The shadowed label: the text in the back colour at (left, top), then in its own
// colour moved up and left by the back-text offset.
void DrawLabel(TCanvas& canvas, int left, int top, const std::string& text, TColor colour,
               std::vector<TRect>* rects, TRect* labelRect) {
    // An empty text adds no rectangle and leaves labelRect alone, which is why GetLabelRect clears
    // its result beforehand.
    if (text.empty()) return;
    const TOptions& o = GetOptions();
    const TRect r = canvas.TextRect(left, top, text);
    if (rects) {
        const QFontMetrics metrics = DeviceFontMetrics(canvas.Painter);
        const QRect ink = metrics.boundingRect(QString::fromStdString(text));
        // The left and top reach out by the back-text offset because the front text is shifted
        // that way. Glyph ink can run past the measured width, so the wider of the two counts:
        // with left 100, r.right 140 and ink.right 41, the right side becomes 142 + 1 = 143.
        TRect collected{r.left - o.BackTextOffset - 1, r.top - o.BackTextOffset,
                        std::max(r.right, left + ink.right() + 1) + 1, r.bottom};
        rects->push_back(collected);
        if (labelRect) *labelRect = collected;
        return;
    }
    canvas.TextOut(left, top, text, o.BackTextColor);
    canvas.TextOut(left - o.BackTextOffset, top - o.BackTextOffset, text, colour);
}

void ScaledOffset(const TWayPoint& p, int& dx, int& dy) {
    const TOptions& o = GetOptions();
    // A zero denominator counts as 1 to avoid a division by zero. The integer division cuts
    // towards zero: at a scale of 1/2 an offset of 5 becomes 2 and -5 becomes -2.
    const int den = o.LabelScaleDen == 0 ? 1 : o.LabelScaleDen;
    dx = p.LabelDx * o.LabelScaleNum / den;
    dy = p.LabelDy * o.LabelScaleNum / den;
}

} // namespace

// ---- Route point ----

void TWayPoint::DrawPoint(TCanvas& canvas, bool current, std::vector<TRect>* rects, TRect* labelRect,
                          TFillBatch* markers) const {
    const TOptions& o = GetOptions();
    const double zoom = o.SymbolZoomPercent * 0.01;
    const bool noteMark = HasPicture() || !Notes.empty();
    const int x = Px(Screen.x);
    const int y = Px(Screen.y);
    int dx, dy;
    ScaledOffset(*this, dx, dy);

    if (!rects) {
        // A cheap rough box drops points away from the clip before any text is measured. At zoom
        // 1.0 with a note mark r is 18, so x = 100 and dx = 10 give a box from 72 to 160.
        // Collecting skips this test, so rectangles outside the clip are reported as well.
        int r = HasSymbol() ? ToPixel(16 * zoom) : o.PointSize;
        if (noteMark) r += 2;
        const TRect rough = Inflated(TRect{x - r, y - r, x + 50, y + 15}, std::abs(dx), std::abs(dy));
        if (!Intersects(rough, canvas.ClipRect())) return;
    }

    bool altitude = false;
    const std::string text = LabelText(*this, altitude);
    // A marker alone waits with the others; whatever else is drawn comes after those before it.
    const bool markerAlone = markers && !rects && !HasSymbol() && !noteMark && text.empty() && !altitude;
    if (markers && !markerAlone) markers->Flush();

    // This is half the marker's side. A selected point grows by one pixel each way, but a
    // PointSize of 0 stays 0, so selecting a point does not bring up a marker that is switched
    // off.
    const int s = current ? o.CurrentPointSize : o.PointSize + (Selected && o.PointSize != 0 ? 1 : 0);
    TRect marker{x - s, y - s, x + s, y + s};
    int labelLeft = x + s / 2;
    if (markerAlone) {
        markers->FillRect(marker, canvas.BrushColor());
        return;
    }
    if (HasSymbol()) {
        const TColor frame = Selected ? o.CurrentPointColor : clDefaultColor;
        TRect symbolRect;
        // The first call only measures. The symbol's rectangle then takes the marker's place, so
        // the note frame and the collected rectangle enclose the symbol.
        DrawSymbol(canvas, x, y, frame, clDefaultColor, &symbolRect, false, zoom);
        // Only a label in its default place is pushed clear of the symbol; a moved label keeps its
        // offset from the point itself.
        if (dx == 0 && dy == 0) labelLeft = symbolRect.right + 2 * o.PointSize;
        marker = symbolRect;
        if (!rects) DrawSymbol(canvas, x, y, frame, clDefaultColor, nullptr, false, zoom);
    } else if (!rects) {
        canvas.FillRect(marker, canvas.BrushColor());
    }
    if (noteMark) {
        // The grown rectangle stays in marker so that the one collected below covers the frame
        // too. With s = 3 and x = 100 a plain marker of 97 to 103 gets a frame of 92 to 108.
        marker = Inflated(marker, s + 2, s + 2);
        if (!rects) {
            // The saver gives the brush back at the end of the block; later markers are filled
            // with the canvas's brush colour and must not find it clear.
            TCanvasStateSaver saved(canvas);
            canvas.SetPenWidth(1);
            canvas.SetPenColor(o.NoteSquareColor);
            canvas.SetBrushClear(true);
            canvas.Rectangle(marker);
        }
    }
    if (rects) rects->push_back(Inflated(marker, 1, 1));

    // Setting the font costs more than drawing a marker: only an altitude label changes it.
    const int fontSize = canvas.FontSize();
    const bool smaller = altitude && !current && !Selected;
    // The size changes when collecting as well, since the label is measured with the canvas's font
    // and its rectangle must match the drawn text.
    if (smaller) canvas.SetFontSize(fontSize - 1);
    DrawLabel(canvas, labelLeft + dx, y + s / 2 + dy, text, current ? o.CurrentTextColor : o.TextColor, rects,
              labelRect);
    if (smaller && fontSize > 0) canvas.SetFontSize(fontSize);
}

// The label is placed by running the drawing code in collecting mode, so its rectangle follows the
// same rules as the drawing. A point without a label gives an empty rectangle.
void TWayPoint::GetLabelRect(TCanvas& canvas, bool current, bool balise, TRect& rect) const {
    std::vector<TRect> rects;
    rect = TRect{};
    if (balise) {
        // With labelOnly the marker is left out, so the first rectangle, if there is one, is the
        // label's.
        DrawBalise(canvas, true, &rects, true);
        if (!rects.empty()) rect = rects.front();
    } else {
        DrawPoint(canvas, current, &rects, &rect);
    }
}

// ---- Beacon ----

void TWayPoint::DrawBalise(TCanvas& canvas, bool showName, std::vector<TRect>* rects, bool labelOnly) const {
    const TOptions& o = GetOptions();
    const int size = Selected ? o.CurrentBaliseSize : o.BaliseSize;
    const int x = Px(Screen.x);
    const int y = Px(Screen.y);
    int dx, dy;
    ScaledOffset(*this, dx, dy);
    // The default place clears the marker, while a moved label is measured from the point: with x
    // = 100, size 6 and width 2 it starts at 108, and with dx = 10 at 110.
    const int labelLeft = x + dx + (dx == 0 && dy == 0 ? o.BaliseWidth + size : 0);
    const int labelTop = y + dy;

    if (!rects) {
        const TRect rough = Inflated(TRect{x, y, x + 50, y + 15}, o.BaliseWidth + size + std::abs(dx),
                                     o.BaliseWidth + size + std::abs(dy));
        if (!Intersects(rough, canvas.ClipRect())) return;
    }

    TRect marker{x - size, y - size, x + size, y + size};
    if (!labelOnly) {
        if (HasSymbol()) {
            const TColor frame = Selected ? o.CurrentBaliseColor : clDefaultColor;
            DrawSymbol(canvas, x, y, frame, clDefaultColor, &marker, false, o.SymbolZoomPercent * 0.01);
            if (!rects)
                DrawSymbol(canvas, x, y, frame, clDefaultColor, nullptr, false, o.SymbolZoomPercent * 0.01);
        } else if (!rects) {
            // The circle uses the pen colour the caller has set. The cross changes that colour, so
            // the saver has to restore it for the next beacon.
            TCanvasStateSaver saved(canvas);
            canvas.SetPenWidth(o.BaliseWidth);
            canvas.SetBrushClear(true);
            canvas.Ellipse(marker);
            if (o.BaliseCrossWidth != 0) {
                const int h = size / 2;
                const struct {
                    TColor colour;
                    int width;
                } passes[] = {{o.BackTextColor, o.BaliseCrossWidth + 2}, {0x000000, o.BaliseCrossWidth}};
                // The cross is drawn twice, first 2 pixels wider in the back colour and then in
                // black, which leaves a thin outline that keeps it readable on a dark map.
                for (const auto& pass : passes) {
                    canvas.SetPenColor(pass.colour);
                    canvas.SetPenWidth(pass.width);
                    canvas.MoveTo(x - h, y);
                    canvas.LineTo(x + h, y);
                    canvas.MoveTo(x, y - h);
                    canvas.LineTo(x, y + h);
                }
            }
        }
    }
    if (showName) {
        bool altitude = false;
        // The altitude flag is not used here, so a beacon's altitude text keeps the full font
        // size.
        DrawLabel(canvas, labelLeft, labelTop, LabelText(*this, altitude),
                  Selected ? o.CurrentBaliseTextColor : o.BaliseTextColor, rects, nullptr);
    }
    // The marker is added after the label, and the extra width takes in the pen's reach around the
    // circle.
    if (rects && !labelOnly) rects->push_back(Inflated(marker, o.BaliseWidth + 3, o.BaliseWidth + 3));
}

// ---- APRS station ----

void TWayPoint::DrawMobile(TCanvas& canvas, std::vector<TRect>* rects) const {
    const TOptions& o = GetOptions();
    // The vector comes first so that the symbol or triangle is drawn over its starting end.
    if (!SectionStart) DrawSpeedVector(canvas, rects);
    const int x = Px(Screen.x);
    const int y = Px(Screen.y);
    int labelLeft, labelTop;
    if (HasSymbol()) {
        const TColor frame = Selected ? o.CurrentMobileColor : clDefaultColor;
        const double zoom = o.SymbolZoomPercent * 0.01;
        TRect symbolRect;
        DrawSymbol(canvas, x, y, frame, clDefaultColor, &symbolRect, true, zoom);
        const int h = DeviceFontMetrics(canvas.Painter).height();
        labelLeft = symbolRect.right + 2;
        // This centres the text on the station: with a font height of 12 and y = 100 the label
        // starts at 94.
        labelTop = y - h / 2;
        if (rects)
            rects->push_back(Inflated(symbolRect, 1, 1));
        else
            DrawSymbol(canvas, x, y, frame, clDefaultColor, nullptr, true, zoom);
    } else {
        // Collecting takes the selected size even for an unselected station, so the rectangle
        // still fits when the selection has just changed.
        const int size = Selected || rects ? o.CurrentMobileSize : o.MobileSize;
        TRect triangle;
        // A null canvas makes this call measure only; the pen width is added to the size because
        // the outline reaches beyond it.
        DrawTriangle(nullptr, x, y, size + o.MobileWidth, &triangle);
        if (rects) {
            rects->push_back(Inflated(triangle, 1, 1));
        } else {
            TCanvasStateSaver saved(canvas);
            canvas.SetPenWidth(o.MobileWidth);
            canvas.SetPenColor(Selected ? o.CurrentMobileColor : o.MobileColor);
            DrawTriangle(&canvas, x, y, size, nullptr);
            // The cross is a third of the outline's width but at least one pixel: a MobileWidth of
            // 2 gives 0, raised to 1, over a backing of 3.
            const int w = std::max(o.MobileWidth / 3, 1);
            const int h = size / 3;
            const struct {
                TColor colour;
                int width;
            } passes[] = {{o.BackTextColor, w + 2}, {0x000000, w}};
            for (const auto& pass : passes) {
                canvas.SetPenColor(pass.colour);
                canvas.SetPenWidth(pass.width);
                canvas.MoveTo(x - h, y);
                canvas.LineTo(x + h, y);
                canvas.MoveTo(x, y - h);
                canvas.LineTo(x, y + h);
            }
        }
        // The label stands where the drawing puts it, also when collecting with the larger marker.
        const int drawnSize = Selected ? o.CurrentMobileSize : o.MobileSize;
        // With x = 100, a size of 8 and a width of 2 the label starts at 100 + 5 + 2 + 2 = 109.
        labelLeft = x + (drawnSize + o.MobileWidth) / 2 + o.MobileWidth + 2;
        labelTop = y - drawnSize + 2;
    }
    if (Name.empty()) return;

    // Bold text is wider, so the weight must be set before the text is measured, in both modes.
    canvas.SetBold(Selected);
    const int off = o.BackTextOffset;
    const TRect text = canvas.TextRect(labelLeft, labelTop, Name);
    // The box reaches up and left by the back-text offset because the text is drawn shifted by it.
    const TRect box{text.left - off - 2, text.top - off, text.right + 1, text.bottom};
    if (rects) {
        if (o.MobileLabel) {
            rects->push_back(Inflated(box, 1, 1));
        } else {
            DrawLabel(canvas, labelLeft, labelTop, Name, canvas.FontColor, rects, nullptr);
        }
        return;
    }
    if (o.MobileLabel && !SectionStart) {
        TCanvasStateSaver saved(canvas);
        canvas.SetPenWidth(1);
        canvas.SetPenColor(0x000000);
        canvas.SetBrushClear(false);
        canvas.SetBrushColor(Selected ? o.CurrentMobileLabelBackColor : o.MobileLabelBackColor);
        canvas.Rectangle(box);
        // The text goes where DrawLabel would put its front copy, so it stands in the same place
        // with or without the box.
        canvas.TextOut(labelLeft - off, labelTop - off, Name);
    } else {
        DrawLabel(canvas, labelLeft, labelTop, Name, canvas.FontColor, nullptr, nullptr);
    }
}

// ---- Live position ----

void TWayPoint::DrawPosition(TCanvas& canvas, std::vector<TRect>* rects) const {
    const TOptions& o = GetOptions();
    int r = o.RTPositionSize;
    const int p = o.RouteTransparent ? 1 : 3;
    const int x = Px(Screen.x);
    const int y = Px(Screen.y);
    if (rects) {
        // The full radius is collected in both styles, widened by the pen and one pixel: a size of
        // 10 with a pen of 3 at x = 100 gives 86 to 115.
        rects->push_back(Inflated(TRect{x - r, y - r, x + r + 1, y + r + 1}, p + 1, p + 1));
    } else {
        TCanvasStateSaver saved(canvas);
        canvas.SetPenWidth(p);
        // The transparent style is a filled disc in mask mode, the other an open ring in the
        // position colour, so the pen, brush and mode differ together.
        if (o.RouteTransparent) {
            canvas.SetPenMode(TPenMode::Mask);
            canvas.SetPenColor(0x000000);
            canvas.SetBrushClear(false);
            canvas.SetBrushColor(o.RealTimeGPSColor);
        } else {
            canvas.SetPenMode(TPenMode::Copy);
            canvas.SetPenColor(o.RealTimeGPSColor);
            canvas.SetBrushClear(true);
            // The ring is drawn with a pen of 3, half of which falls outside the radius; the
            // smaller radius keeps it within the configured size.
            r -= 2;
        }
        canvas.Ellipse(TRect{x - r, y - r, x + r + 1, y + r + 1});
        canvas.SetPenWidth(1);
        canvas.SetPenColor(0x000000);
        canvas.SetBrushClear(false);
        const int h = r / 2;
        canvas.MoveTo(x - h, y);
        canvas.LineTo(x + h, y);
        canvas.MoveTo(x, y - h);
        canvas.LineTo(x, y + h);
    }
    DrawSpeedVector(canvas, rects);
}

void TWayPoint::DrawSpeedVector(TCanvas& canvas, std::vector<TRect>* rects) const {
    const TScaler* scaler = canvas.Scaler;
    // Turning a course into a screen direction needs a calibrated map, so without one there is no
    // vector.
    if (!scaler || !scaler->IsCalibrated()) return;
    double course = 0.0, speed = 0.0;
    GetCourseSpeed(course, speed);
    if (speed < 0.001) return;
    try {
        TPos direction;
        // This point only gives the arrow its direction and base length; the ratio passed to
        // DrawArrow sets how far the arrow really goes.
        Pos.Destination(direction, *scaler, course, 50.0 * scaler->ScreenDistance(nullptr, nullptr));
        TPixelPos end;
        scaler->MapToScreen(direction, end);
        // The length grows in step with the speed: a SpeedVectorRatio of 20 and a speed of 50 give
        // 20 * 50 * 0.001 = 1.0, the whole base length, and a speed of 100 gives twice that.
        DrawArrow(canvas, Px(Screen.x), Px(Screen.y), Px(end.x), Px(end.y),
                  GetOptions().SpeedVectorRatio * speed * 0.001, GetOptions().SpeedVectorColor, 6.0, 3.0, 2,
                  rects);
    } catch (const std::exception&) {
        // A failing conversion (the map plug-in) leaves the vector out.
    }
}

// ---- Releve leg ----

void TWayPoint::DrawReleveLeg(TCanvas& canvas, const TPixelPos* previous, TColor colour,
                              std::vector<TRect>* rects) const {
    // The first point has no previous position, and a section start is not joined to the point
    // before it.
    if (!previous || SectionStart) return;
    const int penWidth = canvas.PenWidth();
    double headLength = 7.0 * penWidth;
    double headWidth = 3.0 * penWidth;
    // Below full zoom the head shrinks with the map but not under 8 by 3 pixels, so the direction
    // stays visible. A pen of 2 gives 14 by 6; at zoom 0.5 that becomes 7 by 3, and the length is
    // raised to 8.
    if (canvas.Scaler && canvas.Scaler->zoom < 1.0) {
        headLength = std::max(ToPixel(headLength * canvas.Scaler->zoom), 8);
        headWidth = std::max(ToPixel(headWidth * canvas.Scaler->zoom), 3);
    }
    // The point's own colour wins over the one the caller passes for the layer.
    TColor c = Color != clDefaultColor ? Color : colour;
    if (c == clDefaultColor) c = canvas.PenColor(); // no colour of its own: the pen's
    // A ratio of 1.0 takes the arrow all the way to this point.
    DrawArrow(canvas, Px(previous->x), Px(previous->y), Px(Screen.x), Px(Screen.y), 1.0, c, headLength,
              headWidth, penWidth, rects);
}
