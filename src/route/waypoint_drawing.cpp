// Drawing of one point in each of its roles: route point, beacon, APRS station,
// live position, releve leg; and, with a rectangle list, the rectangles that
// drawing would touch. Collected rectangles include the right and bottom pixels
// and the pen's reach, so that invalidating them repaints everything drawn.
#include "calibration/scaler.h"
#include "foundation/c_format.h"
#include "foundation/device_metrics.h"
#include "foundation/distance_units.h"
#include "foundation/number_scan.h"
#include "foundation/options.h"
#include "foundation/pixel.h"
#include "foundation/services/gps_services.h"
#include "route/canvas.h"
#include "route/gps_symbols.h"
#include "route/symbol_images.h"
#include "route/waypoint.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

TRect Inflated(TRect r, int dx, int dy) {
    return TRect{r.left - dx, r.top - dy, r.right + dx, r.bottom + dy};
}

bool Intersects(const TRect& a, const TRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The box of two pixels, both included, grown by the reach of a pen of that width.
TRect SpanRect(int x0, int y0, int x1, int y1, int penWidth) {
    const int reach = (std::max(penWidth, 1) + 1) / 2 + 1;
    return TRect{std::min(x0, x1) - reach, std::min(y0, y1) - reach, std::max(x0, x1) + 1 + reach,
                 std::max(y0, y1) + 1 + reach};
}

int Px(double v) {
    return ToDrawPixel(v);
}

// The label's text and whether it is the smaller altitude text.
std::string LabelText(const TWayPoint& p, bool& altitude) {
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
    if (text.empty()) return;
    const TOptions& o = GetOptions();
    const TRect r = canvas.TextRect(left, top, text);
    if (rects) {
        const QFontMetrics metrics = DeviceFontMetrics(canvas.Painter);
        const QRect ink = metrics.boundingRect(QString::fromStdString(text));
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
    const int den = o.LabelScaleDen == 0 ? 1 : o.LabelScaleDen;
    dx = p.LabelDx * o.LabelScaleNum / den;
    dy = p.LabelDy * o.LabelScaleNum / den;
}

// The colours of APRS area objects.
constexpr TColor kAreaColors[16] = {0x000000, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF,
                                    0x00FFFF, 0xC0C0C0, 0x808080, 0x800000, 0x008000, 0x808000,
                                    0x000080, 0x800080, 0x008080, 0x808080};

// The number of two characters of text (1-based position); a leading "/" counts as "0".
bool TwoDigits(const std::string& text, std::size_t position, int& value) {
    if (text.size() < position + 1) return false;
    std::string digits = text.substr(position - 1, 2);
    if (digits[0] == '/') digits[0] = '0';
    if (!(digits[0] >= '0' && digits[0] <= '9' && digits[1] >= '0' && digits[1] <= '9')) return false;
    value = (digits[0] - '0') * 10 + (digits[1] - '0');
    return true;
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
        DrawSymbol(canvas, x, y, frame, clDefaultColor, &symbolRect, false, zoom);
        if (dx == 0 && dy == 0) labelLeft = symbolRect.right + 2 * o.PointSize;
        marker = symbolRect;
        if (!rects) DrawSymbol(canvas, x, y, frame, clDefaultColor, nullptr, false, zoom);
    } else if (!rects) {
        canvas.FillRect(marker, canvas.BrushColor());
    }
    if (noteMark) {
        marker = Inflated(marker, s + 2, s + 2);
        if (!rects) {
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
    if (smaller) canvas.SetFontSize(fontSize - 1);
    DrawLabel(canvas, labelLeft + dx, y + s / 2 + dy, text, current ? o.CurrentTextColor : o.TextColor, rects,
              labelRect);
    if (smaller && fontSize > 0) canvas.SetFontSize(fontSize);
}

void TWayPoint::GetLabelRect(TCanvas& canvas, bool current, bool balise, TRect& rect) const {
    std::vector<TRect> rects;
    rect = TRect{};
    if (balise) {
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
        DrawLabel(canvas, labelLeft, labelTop, LabelText(*this, altitude),
                  Selected ? o.CurrentBaliseTextColor : o.BaliseTextColor, rects, nullptr);
    }
    if (rects && !labelOnly) rects->push_back(Inflated(marker, o.BaliseWidth + 3, o.BaliseWidth + 3));
}

// ---- APRS station ----

void TWayPoint::DrawMobile(TCanvas& canvas, std::vector<TRect>* rects) const {
    const TOptions& o = GetOptions();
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
        labelTop = y - h / 2;
        if (rects)
            rects->push_back(Inflated(symbolRect, 1, 1));
        else
            DrawSymbol(canvas, x, y, frame, clDefaultColor, nullptr, true, zoom);
    } else {
        const int size = Selected || rects ? o.CurrentMobileSize : o.MobileSize;
        TRect triangle;
        DrawTriangle(nullptr, x, y, size + o.MobileWidth, &triangle);
        if (rects) {
            rects->push_back(Inflated(triangle, 1, 1));
        } else {
            TCanvasStateSaver saved(canvas);
            canvas.SetPenWidth(o.MobileWidth);
            canvas.SetPenColor(Selected ? o.CurrentMobileColor : o.MobileColor);
            DrawTriangle(&canvas, x, y, size, nullptr);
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
        labelLeft = x + (drawnSize + o.MobileWidth) / 2 + o.MobileWidth + 2;
        labelTop = y - drawnSize + 2;
    }
    if (Name.empty()) return;

    canvas.SetBold(Selected);
    const int off = o.BackTextOffset;
    const TRect text = canvas.TextRect(labelLeft, labelTop, Name);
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
        rects->push_back(Inflated(TRect{x - r, y - r, x + r + 1, y + r + 1}, p + 1, p + 1));
    } else {
        TCanvasStateSaver saved(canvas);
        canvas.SetPenWidth(p);
        if (o.RouteTransparent) {
            canvas.SetPenMode(TPenMode::Mask);
            canvas.SetPenColor(0x000000);
            canvas.SetBrushClear(false);
            canvas.SetBrushColor(o.RealTimeGPSColor);
        } else {
            canvas.SetPenMode(TPenMode::Copy);
            canvas.SetPenColor(o.RealTimeGPSColor);
            canvas.SetBrushClear(true);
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
    if (!scaler || !scaler->IsCalibrated()) return;
    double course = 0.0, speed = 0.0;
    GetCourseSpeed(course, speed);
    if (speed < 0.001) return;
    try {
        TPos direction;
        Pos.Destination(direction, *scaler, course, 50.0 * scaler->ScreenDistance(nullptr, nullptr));
        TPixelPos end;
        scaler->MapToScreen(direction, end);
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
    if (!previous || SectionStart) return;
    const int penWidth = canvas.PenWidth();
    double headLength = 7.0 * penWidth;
    double headWidth = 3.0 * penWidth;
    if (canvas.Scaler && canvas.Scaler->zoom < 1.0) {
        headLength = std::max(ToPixel(headLength * canvas.Scaler->zoom), 8);
        headWidth = std::max(ToPixel(headWidth * canvas.Scaler->zoom), 3);
    }
    TColor c = Color != clDefaultColor ? Color : colour;
    if (c == clDefaultColor) c = canvas.PenColor(); // no colour of its own: the pen's
    DrawArrow(canvas, Px(previous->x), Px(previous->y), Px(Screen.x), Px(Screen.y), 1.0, c, headLength,
              headWidth, penWidth, rects);
}

// ---- Symbols ----

void TWayPoint::DrawSymbol(TCanvas& canvas, int x, int y, TColor frame, TColor tint, TRect* symbolRect,
                           bool aprs, double zoom) const {
    const int index = GetSymbolImageIndex(Symbol, aprs);
    const TGpsServices* gps = GpsServices();
    if (aprs && gps && gps->IsAPRSAreaSymbol(index) && DrawAreaObject(canvas, symbolRect)) return;

    const TImageList* list = aprs ? AprsSymbolImages() : GarminSymbolImages();
    const int width = list ? (list->Width + 1) / 2 * 2 : 0;
    const int height = list ? (list->Height + 1) / 2 * 2 : 0;
    const int hw = ToPixel(width * zoom / 2);
    const int hh = ToPixel(height * zoom / 2);
    TRect rect{x - hw, y - hh, x + hw, y + hh};
    const int f = GetOptions().RouteTransparent ? 6 : 2;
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
        const int overlay = (index >> 8) & 0xFF;
        imageIndex = index & 0xFF;
        if (!list || imageIndex >= list->Count()) imageIndex = 1;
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
        const TPenMode mode = canvas.PenMode();
        if (GetOptions().RouteTransparent) canvas.SetPenMode(TPenMode::Mask);
        canvas.FillRect(Inflated(rect, f, f), frame);
        canvas.SetPenMode(mode);
    }

    if (list && imageIndex >= 0 && imageIndex < list->Count()) {
        QImage image = list->Images[static_cast<std::size_t>(imageIndex)].convertToFormat(
            QImage::Format_ARGB32_Premultiplied);
        if (tint != clDefaultColor && !SectionStart) {
            // The list's focus style: the picture a quarter mixed with the tint.
            QPainter mix(&image);
            mix.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            mix.setOpacity(0.25);
            mix.fillRect(image.rect(), ToQColor(tint));
        }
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
        font.setPointSize(std::max(1, saved.pointSize() - 2));
        canvas.Painter.setFont(font);
        const TRect text = canvas.TextRect(0, 0, overlayText);
        canvas.TextOut(x - text.Width() / 2, y - text.Height() / 2, overlayText, 0x000000);
        canvas.Painter.setFont(saved);
    }
}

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
    if (TwoDigits(Notes, 4, colourIndex) && colourIndex < 16) colour = kAreaColors[colourIndex];
    int cx = x, cy = y;
    if (readable && scaler) {
        const double latOffset = latSteps * latSteps * 0.01;
        double lonOffset = lonSteps * lonSteps * 0.01;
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
            cx = x;
            cy = y;
        }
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
    const bool outline = type == 0 || type == 2 || type == 3 || type == 4;
    canvas.SetBrushClear(outline);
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
    const int x = Px(Screen.x);
    const int y = Px(Screen.y);
    canvas.Rectangle(TRect{x - 2, y - 2, x + 2, y + 2});
}

void TWayPoint::DrawSegmentRect(const TWayPoint& next, std::vector<TRect>& rects) const {
    if (next.SectionStart) return;
    rects.push_back(
        SpanRect(Px(Screen.x), Px(Screen.y), Px(next.Screen.x), Px(next.Screen.y), GetOptions().PenWidth));
}

bool TWayPoint::GetSymbolBitmap(QImage& bitmap) const {
    const int index = GetSymbolImageIndex(Symbol, false);
    const TImageList* list = GarminSymbolImages();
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
    if (length < 1e-6) return;
    const int ex = ToPixel(x0 + ratio * dx);
    const int ey = ToPixel(y0 + ratio * dy);
    const double ux = dx / length, uy = dy / length;
    const double nx = -uy, ny = ux;
    const double bx = ex - headLength * ux, by = ey - headLength * uy;
    const double p2x = bx + headWidth * nx, p2y = by + headWidth * ny;
    const double p3x = 2 * bx - p2x, p3y = 2 * by - p2y;
    const QPoint head[3] = {QPoint(ex, ey), QPoint(ToPixel(p2x), ToPixel(p2y)),
                            QPoint(ToPixel(p3x), ToPixel(p3y))};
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
