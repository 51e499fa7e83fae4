// Drawing of a point's symbol: a picture of the symbol set, or the shape of an
// APRS area object; the marker, segment rectangles and arrow and triangle shapes.
#include "calibration/scaler.h"
#include "foundation/distance_units.h"
#include "foundation/number_scan.h"
#include "foundation/options.h"
#include "foundation/pixel.h"
#include "foundation/services/gps_services.h"
#include "route/canvas.h"
#include "route/gps_symbols.h"
#include "route/symbol_images.h"
#include "route/waypoint.h"
#include "route/waypoint_drawing_pixels.h"


#include <algorithm>
#include <cmath>
#include <exception>

using waypointDrawing::Inflated;
using waypointDrawing::Px;

namespace {

// The box of two pixels, both included, grown by the reach of a pen of that width.
TRect SpanRect(int x0, int y0, int x1, int y1, int penWidth) {
    // The +1 inside the division rounds half the pen up, and one more pixel is spare. A pen of 3
    // gives a reach of 3, so x from 4 to 10 becomes left 1 and right 14, the right and bottom
    // edges lying one past the last pixel.
    const int reach = (std::max(penWidth, 1) + 1) / 2 + 1;
    return TRect{std::min(x0, x1) - reach, std::min(y0, y1) - reach, std::max(x0, x1) + 1 + reach,
                 std::max(y0, y1) + 1 + reach};
}

// The colours of APRS area objects.
constexpr TColor kAreaColors[16] = {0x000000, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF,
                                    0x00FFFF, 0xC0C0C0, 0x808080, 0x800000, 0x008000, 0x808000,
                                    0x000080, 0x800080, 0x008080, 0x808080};

// The number of two characters of text (1-based position); a leading "/" counts as "0".
bool TwoDigits(const std::string& text, std::size_t position, int& value) {
    // Both characters must exist: position 6 needs at least 7 characters. On failure value is left
    // as it was, so callers keep their default.
    if (text.size() < position + 1) return false;
    std::string digits = text.substr(position - 1, 2);
    if (digits[0] == '/') digits[0] = '0';
    if (!(digits[0] >= '0' && digits[0] <= '9' && digits[1] >= '0' && digits[1] <= '9')) return false;
    value = (digits[0] - '0') * 10 + (digits[1] - '0');
    return true;
}

} // namespace

// ---- Symbols ----

void TWayPoint::DrawSymbol(TCanvas& canvas, int x, int y, TColor frame, TColor tint, TRect* symbolRect,
                           bool aprs, double zoom) const {
    const int index = GetSymbolImageIndex(Symbol, aprs);
    const TGpsServices* gps = GpsServices();
    // An area object replaces the picture entirely. When its description is shorter than seven
    // characters DrawAreaObject returns false and the ordinary picture below is used.
    if (aprs && gps && gps->IsAPRSAreaSymbol(index) && DrawAreaObject(canvas, symbolRect)) return;

    const TImageList* list = aprs ? AprsSymbolImages() : GarminSymbolImages();
    // Odd sizes are rounded up to even, 15 to 16, so that at zoom 1 the half size is a whole
    // number and the rectangle is centred on the point.
    const int width = list ? (list->Width + 1) / 2 * 2 : 0;
    const int height = list ? (list->Height + 1) / 2 * 2 : 0;
    const int hw = ToPixel(width * zoom / 2);
    const int hh = ToPixel(height * zoom / 2);
    TRect rect{x - hw, y - hh, x + hw, y + hh};
    const int f = GetOptions().RouteTransparent ? 6 : 2;
    // With symbolRect given the call only measures: it reports the area, including the frame's
    // margin, and paints nothing. The margin must stay at least as large as the one filled further
    // down, or parts of the frame would fall outside the reported area.
    if (symbolRect) {
        if (frame != clDefaultColor) {
            rect.left -= 2;
            rect.top -= 2;
            rect = Inflated(rect, f, f);
        }
        *symbolRect = rect;
        return;
    }

    std::string overlayText;
    int imageIndex = index;
    if (aprs) {
        // An APRS index packs two values: the low byte is the picture's number and the next byte
        // the overlay character, 0 for none. Index 0x4105 means picture 5 with "A" over it.
        const int overlay = (index >> 8) & 0xFF;
        imageIndex = index & 0xFF;
        // A number beyond the list falls back to picture 1, so that the point still shows.
        if (!list || imageIndex >= list->Count()) imageIndex = 1;
        // This symbol takes its text from the notes, between the first "{" and the first "}":
        // "{120}" shows 120. Missing or reversed braces leave the text empty and nothing is
        // written over the picture.
        if (gps && gps->GetAPRSSymbolCode(index) == "\\m") {
            const std::size_t open = Notes.find('{');
            const std::size_t close = Notes.find('}');
            if (open != std::string::npos && close != std::string::npos && close > open)
                overlayText = Notes.substr(open + 1, close - open - 1);
        } else if (overlay != 0) {
            overlayText = std::string(1, static_cast<char>(overlay));
        }
    }

    if (frame != clDefaultColor) {
        // The pen mode is put back right after the fill, so that the picture and the text are not
        // drawn with the mask mode.
        const TPenMode mode = canvas.PenMode();
        if (GetOptions().RouteTransparent) canvas.SetPenMode(TPenMode::Mask);
        canvas.FillRect(Inflated(rect, f, f), frame);
        canvas.SetPenMode(mode);
    }

    if (list && imageIndex >= 0 && imageIndex < list->Count()) {
        // The tint is painted on this local image, which leaves the picture in the shared list
        // unchanged.
        QImage image = list->Images[static_cast<std::size_t>(imageIndex)].convertToFormat(
            QImage::Format_ARGB32_Premultiplied);
        if (tint != clDefaultColor && !SectionStart) {
            // The list's focus style: the picture a quarter mixed with the tint.
            QPainter mix(&image);
            // SourceAtop keeps the picture's own alpha, so its transparent pixels stay transparent
            // instead of turning into a tinted square.
            mix.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            mix.setOpacity(0.25);
            mix.fillRect(image.rect(), ToQColor(tint));
        }
        // At zoom 1 the picture is drawn at its own size. Drawing it into the rectangle would
        // stretch an odd-sized picture by a pixel, because the rectangle's sides were rounded to
        // even.
        if (std::fabs(zoom - 1.0) < 0.0001)
            canvas.Painter.drawImage(QPoint(rect.left, rect.top), image);
        else
            canvas.Painter.drawImage(rect.ToQRect(), image);
    }

    if (!overlayText.empty()) {
        const QFont saved = canvas.Painter.font();
        QFont font = saved;
        font.setBold(false);
        font.setItalic(false);
        // The lower limit of 1 matters because Qt rejects point sizes of 0 or less, and
        // pointSize() is -1 for a font sized in pixels.
        font.setPointSize(std::max(1, saved.pointSize() - 2));
        canvas.Painter.setFont(font);
        // Measured after the smaller font is set, since the text is centred on the point by this
        // size.
        const TRect text = canvas.TextRect(0, 0, overlayText);
        canvas.TextOut(x - text.Width() / 2, y - text.Height() / 2, overlayText, 0x000000);
        canvas.Painter.setFont(saved);
    }
}

// The notes start with seven characters: the type digit, two for the latitude steps, two for the
// colour and two for the longitude steps. One corner of the shape is the point itself, the
// opposite one is computed from the steps. With shapeRect given the shape is measured, not drawn.
bool TWayPoint::DrawAreaObject(TCanvas& canvas, TRect* shapeRect) const {
    if (Notes.size() < 7) return false;
    const int x = Px(Screen.x);
    const int y = Px(Screen.y);
    const int type = Notes[0] - '0';
    int latSteps = 0, colourIndex = 0, lonSteps = 0;
    TRect shape{x - 9, y - 9, x + 9, y + 9}; // when the description cannot be read
    TColor colour = 0x000000;
    int penWidth = 1;
    const TScaler* scaler = canvas.Scaler;
    const bool readable =
        type >= 0 && type <= 9 && TwoDigits(Notes, 2, latSteps) && TwoDigits(Notes, 6, lonSteps);
    // The colour is read apart from the other fields: "/5" gives entry 5, and an unreadable number
    // or one above 15 leaves black.
    if (TwoDigits(Notes, 4, colourIndex) && colourIndex < 16) colour = kAreaColors[colourIndex];
    int cx = x, cy = y;
    if (readable && scaler) {
        // The offset is the square of the steps in hundredths of a degree: 10 steps give 1 degree,
        // 15 steps 2.25 degrees.
        const double latOffset = latSteps * latSteps * 0.01;
        double lonOffset = lonSteps * lonSteps * 0.01;
        // The far corner lies south and east of the point; type 6 is the line that runs south and
        // west instead.
        if (type == 6) lonOffset = -lonOffset;
        try {
            TSemicircle gps{};
            if (Pos.GetSemicircle(gps, *scaler)) {
                gps.lat -= latOffset * SemicirclesPerDegree;
                gps.lon += lonOffset * SemicirclesPerDegree;
                TPos corner;
                corner.SetSemicircle(gps, *scaler);
                TPixelPos screen;
                scaler->MapToScreen(corner, screen);
                cx = Px(screen.x);
                cy = Px(screen.y);
            }
        } catch (const std::exception&) {
            // If the conversion throws, the far corner falls back to the point, and the shape
            // shrinks to nothing there instead of the exception leaving the drawing.
            cx = x;
            cy = y;
        }
        // Lines may carry a width in miles between braces. At 10 metres per pixel, 0.5 miles
        // (about 805 m) gives a pen of about 80 pixels; the result is held between 1 and 1000.
        if (type == 1 || type == 6) {
            const std::size_t open = Notes.find('{');
            const std::size_t close = Notes.find('}');
            double miles = 0.0;
            const double pixel = scaler->ScreenDistance(nullptr, nullptr);
            if (open != std::string::npos && close != std::string::npos && close > open &&
                ScanDouble(Notes.substr(open + 1, close - open - 1), miles) && pixel > 0)
                penWidth = std::clamp(ToPixel(UnitToMeters(miles, duMiles) / pixel), 1, 1000);
        }
        int left = std::min(x, cx), right = std::max(x, cx);
        int top = std::min(y, cy), bottom = std::max(y, cy);
        // The height is taken from the width, measured down from the top edge, so the latitude
        // steps do not affect a circle's size.
        if (type == 0 || type == 5) bottom = top + (right - left); // circles are round
        shape = TRect{left, top, right, bottom};
    }
    if (shapeRect) {
        const int reach = penWidth / 2 + 2;
        *shapeRect = Inflated(shape, reach, reach);
        return true;
    }
    TCanvasStateSaver saved(canvas);
    canvas.SetPenColor(colour);
    canvas.SetPenWidth(penWidth);
    canvas.SetBrushColor(colour);
    // Types 5, 7, 8 and 9 are filled. For the lines, types 1 and 6, the brush plays no part.
    const bool outline = type == 0 || type == 2 || type == 3 || type == 4;
    canvas.SetBrushClear(outline);
    // Types five apart share a shape, so 3 and 8 are both triangles. An unreadable description
    // takes the rectangle, drawn with the default box around the point.
    switch (readable ? type % 5 : 4) {
    case 0:
    case 2:
        canvas.Ellipse(shape);
        break;
    case 1:
        canvas.MoveTo(x, y);
        canvas.LineTo(cx, cy);
        break;
    case 3: {
        const QPoint points[3] = {QPoint((shape.left + shape.right) / 2, shape.top),
                                  QPoint(shape.right, shape.bottom), QPoint(shape.left, shape.bottom)};
        canvas.Polygon(points, 3);
        break;
    }
    default:
        canvas.Rectangle(shape);
        break;
    }
    return true;
}

void TWayPoint::DrawXorMarker(TCanvas& canvas) const {
    // Pen, brush and drawing mode are left as the caller set them.
    const int x = Px(Screen.x);
    const int y = Px(Screen.y);
    canvas.Rectangle(TRect{x - 2, y - 2, x + 2, y + 2});
}

void TWayPoint::DrawSegmentRect(const TWayPoint& next, std::vector<TRect>& rects) const {
    // No line leads to the start of a section, so there is no segment to cover.
    if (next.SectionStart) return;
    rects.push_back(
        SpanRect(Px(Screen.x), Px(Screen.y), Px(next.Screen.x), Px(next.Screen.y), GetOptions().PenWidth));
}

bool TWayPoint::GetSymbolBitmap(QImage& bitmap) const {
    const int index = GetSymbolImageIndex(Symbol, false);
    const TImageList* list = GarminSymbolImages();
    // On failure the caller's bitmap is left untouched.
    if (index < 0 || !list || index >= list->Count()) return false;
    bitmap = list->Images[static_cast<std::size_t>(index)].convertToFormat(QImage::Format_ARGB32);
    return true;
}

// ---- Shapes ----

void DrawArrow(TCanvas& canvas, int x0, int y0, int x1, int y1, double ratio, TColor colour,
               double headLength, double headWidth, int penWidth, std::vector<TRect>* rects) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double length = std::hypot(dx, dy);
    // Coinciding ends have no direction, and the divisions by length below need a nonzero one.
    // Nothing is drawn and no rectangle is added.
    if (length < 1e-6) return;
    // ratio places the tip along the way from start to end, and the line stops there: 0.5 ends the
    // arrow halfway.
    const int ex = ToPixel(x0 + ratio * dx);
    const int ey = ToPixel(y0 + ratio * dy);
    const double ux = dx / length, uy = dy / length;
    const double nx = -uy, ny = ux;
    // The head's base lies headLength behind the tip, with a corner headWidth to either side. From
    // (0,0) to (100,0) with ratio 0.5, length 10 and width 4, the tip is (50,0) and the corners
    // are (40,4) and (40,-4).
    const double bx = ex - headLength * ux, by = ey - headLength * uy;
    const double p2x = bx + headWidth * nx, p2y = by + headWidth * ny;
    const double p3x = 2 * bx - p2x, p3y = 2 * by - p2y;
    const QPoint head[3] = {QPoint(ex, ey), QPoint(ToPixel(p2x), ToPixel(p2y)),
                            QPoint(ToPixel(p3x), ToPixel(p3y))};
    // With rects given, the areas of the line and of the head are appended and nothing is drawn.
    if (rects) {
        rects->push_back(SpanRect(x0, y0, ex, ey, penWidth));
        const int left = std::min({head[0].x(), head[1].x(), head[2].x()});
        const int right = std::max({head[0].x(), head[1].x(), head[2].x()});
        const int top = std::min({head[0].y(), head[1].y(), head[2].y()});
        const int bottom = std::max({head[0].y(), head[1].y(), head[2].y()});
        rects->push_back(SpanRect(left, top, right, bottom, penWidth));
        return;
    }
    TCanvasStateSaver saved(canvas);
    canvas.SetPenColor(colour);
    canvas.SetPenWidth(penWidth);
    canvas.MoveTo(x0, y0);
    canvas.LineTo(ex, ey);
    canvas.SetPenWidth(std::max(penWidth - 1, 1));
    canvas.SetBrushClear(false);
    canvas.SetBrushColor(colour);
    canvas.Polygon(head, 3);
}

// An equilateral triangle pointing up, its corners at distance r from (x, y): 0.866 is the sine of
// 60 degrees, and the base lies r / 2 below the centre. That depth is returned. Measuring and
// drawing are independent, and either pointer may be null.
int DrawTriangle(TCanvas* canvas, int x, int y, int r, TRect* rect) {
    const int w = ToPixel(r * 0.866);
    if (rect) *rect = TRect{x - w - 1, y - r - 1, x + w + 1, y + r / 2 + 1};
    if (canvas) {
        canvas->MoveTo(x, y - r);
        canvas->LineTo(x + w, y + r / 2);
        canvas->LineTo(x - w, y + r / 2);
        canvas->LineTo(x, y - r);
    }
    return r / 2;
}
