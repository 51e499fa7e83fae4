/*
 * Lays out the elevation profile of a route and draws it with its axes, curve, point markers and
 * names. ComputeTransform comes first: it keeps the route and the scales and offsets that turn
 * distance and altitude into pixels, and drawing and reading back both go through them. Draw then
 * goes from the axes to the curve and last to the names, which ask the curve's visitor for a free
 * place. GetMarkerRects and Draw share MarkedPoint, the point last taken as current, so that its
 * old place can be found again.
 */
#include "route/deniv_curve.h"

#include "foundation/device_metrics.h"
#include "foundation/distance.h"
#include "foundation/number_format.h"
#include "foundation/options.h"
#include "foundation/pixel.h"
#include "foundation/print_params.h"
#include "foundation/services/main_window_services.h"
#include "route/canvas.h"
#include "route/route.h"
#include "route/trace_visitors.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

TDistanceUnit DefaultUnit() {
    return TDistance().GetUnit();
}

QFont OptionFont(int pointSize) {
    QFont font(QString::fromStdString(GetOptions().FontName));
    font.setPointSize(std::max(1, pointSize));
    return font;
}

int TextWidth(const TCanvas& canvas, const std::string& text) {
    return DeviceFontMetrics(canvas.Painter).horizontalAdvance(QString::fromStdString(text));
}

int TextHeightOf(const TCanvas& canvas) {
    return DeviceFontMetrics(canvas.Painter).height();
}

TColor ButtonTextColor() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 0;
    const QColor c = QGuiApplication::palette().color(QPalette::ButtonText);
    return static_cast<TColor>(c.red()) | static_cast<TColor>(c.green()) << 8 |
           static_cast<TColor>(c.blue()) << 16;
}

// The altitude graduations, major first, before the drawing scales them.
constexpr double kAltitudeStepsFeet[3] = {300.0, 150.0, 100.0};
constexpr double kAltitudeStepsMetres[3] = {100.0, 50.0, 25.0};

// A scale from a quotient, 1.0 where the quotient has no finite value.
double ScaleOrOne(double numerator, double denominator) {
    if (denominator == 0.0) return 1.0;
    const double scale = numerator / denominator;
    return std::isfinite(scale) ? scale : 1.0;
}

} // namespace

// Without params the profile is fitted to the rectangle; with them the scales come from the paper
// and the profile is centred. An empty route leaves the former scales, which Draw and
// CurveToValues then do not use.
void TDenivCurve::ComputeTransform(TRoute* route, const TRect& rect, const TPrintParams* params) {
    Route = route;
    if (!route || route->Points.empty()) return;
    const TWayPoint& first = route->Points.front();
    const TWayPoint& last = route->Points.back();
    FirstDistance = first.Dist2D.Metres();
    LastDistance = last.Dist2D.Metres();
    TAltitude minAltitude, maxAltitude;
    route->ZExtent(minAltitude, maxAltitude);
    MinAltitude = minAltitude;
    MaxAltitude = maxAltitude;
    // A flat profile (all altitudes 0 when none was given) gets a range of one
    // major graduation around its altitude: it is drawn across the middle of its
    // frame, with graduations above and below, rather than along the top edge of
    // a frame of no height.
    if (std::fabs(MaxAltitude - MinAltitude) < 0.01) {
        const double half = (GetOptions().Feet ? kAltitudeStepsFeet : kAltitudeStepsMetres)[0] / 2;
        MinAltitude -= half;
        MaxAltitude += half;
    }
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;

    if (!params) {
        const int base = w / 30;
        // Names are measured on the main window's canvas; without one, in the labels' font.
        const TMainWindowServices* window = MainWindowServices();
        const QFontMetrics metrics(window ? window->CanvasFont() : OptionFont(GetOptions().FontSize));
        // Room for the marker and name at each end: at a width of 600, base is 20, so an unnamed
        // point gets 40 and one with a 70-pixel name 90, if kMinMargin is no larger.
        auto margin = [&](const TWayPoint& p) {
            const int m =
                p.Name.empty() ? 2 * base : base + metrics.horizontalAdvance(QString::fromStdString(p.Name));
            return std::max(m, kMinMargin);
        };
        const int leftMargin = margin(first);
        const int rightMargin = margin(last);
        double span = LastDistance - FirstDistance;
        if (std::fabs(span) < 0.01) span = 1.0;
        XScale = (rect.right - leftMargin - rightMargin) / span;
        // The first point lands on the left margin. With a right edge of 600, margins of 40 and 90
        // and 4700 m from distance 0, XScale is 0.1 and the last point lands on column 510.
        XOffset = leftMargin - XScale * FirstDistance;
        const int verticalMargin = std::max(h / 20, 15);
        // Minimum less maximum is negative, and so is YScale: higher altitudes get smaller rows.
        // For 100 to 460 in a height of 400 from row 0, the margin is 20, YScale -1 and YOffset
        // 480, which puts 460 on row 20 and 100 on row 380.
        double d = MinAltitude - MaxAltitude;
        if (std::fabs(d) < 0.01) d = 1.0;
        YScale = (h - 2 * verticalMargin) / d;
        YOffset = verticalMargin + rect.top - YScale * MaxAltitude;
        return;
    }
    XScale = ScaleOrOne(params->PaperScaleCm(), params->ScaleXMeters() * params->CmPerPixelX);
    // Half of the width left over goes before the profile: 4000 m at 0.2 pixels per metre fill 800
    // of 1000 columns and start at column 100.
    XOffset = (w - (LastDistance - FirstDistance) * XScale) * 0.5 - XScale * FirstDistance;
    const double denominator = static_cast<double>(static_cast<float>(params->ScaleY)) * params->CmPerPixelY;
    YScale = denominator == 0.0 ? 1.0 : ScaleOrOne(-params->PaperScaleCm(), denominator);
    YOffset = (h - (MinAltitude - MaxAltitude) * YScale) * 0.5 - YScale * MaxAltitude;
}

void TDenivCurve::CurveToValues(int x, int y, double& metres, double& altitude) const {
    metres = 0.0;
    altitude = 0.0;
    if (!Route || Route->Points.empty()) return;
    // The inverse of CurvePosition: with XScale 0.1 and XOffset 40, column 140 gives 1000 m. A
    // scale near zero leaves 0 instead of dividing by it.
    if (std::fabs(XScale) > 1e-6) metres = (x - XOffset) / XScale;
    if (std::fabs(YScale) > 1e-6) altitude = (y - YOffset) / YScale;
}

void TDenivCurve::SetSteps() {
    const double distance[3] = {DefaultUnit() == duKilometers ? 5.0 : 2.0, 1.0, 0.5};
    for (int i = 0; i < 3; ++i) {
        DistanceSteps[i] = distance[i];
        AltitudeSteps[i] = GetOptions().Feet ? kAltitudeStepsFeet[i] : kAltitudeStepsMetres[i];
    }
}

int TDenivCurve::MinGraduationSpacing(TCanvas& canvas) const {
    // Measured on a copy of the font: the canvas keeps its own.
    QFont arial = canvas.Painter.font();
    arial.setFamily(QStringLiteral("Arial"));
    const int width = DeviceFontMetrics(arial, canvas.Painter).horizontalAdvance(QStringLiteral("10"));
    return std::max(width, 2);
}

// Values reached by repeated steps carry rounding errors on either side of a
// multiple, so the quotient is compared with the nearest integer.
bool TDenivCurve::IsMultiple(double value, double step) {
    // 0.3 / 0.1 gives slightly less than 3 and passes; 0.25 / 0.1 gives 2.5 and does not.
    const double q = value / step;
    return std::fabs(q - std::round(q)) < 0.0001;
}

TRect TDenivCurve::MarkerRect(const TWayPoint& point) const {
    int x, y;
    CurvePosition(point, x, y);
    // The same square as PlaceLabel fills for the current point; the two must agree for the
    // rectangle to cover the marker.
    const int s = GetOptions().CurrentPointSize;
    return TRect{x - s, y - s, x + s, y + s};
}

TWayPoint* TDenivCurve::LiveMarkedPoint() const {
    // MarkedPoint may outlive its point, so its address is only compared with those of the route's
    // points, and not followed until one matches.
    if (!MarkedPoint || !Route) return nullptr;
    for (TWayPoint& p : Route->Points)
        if (&p == MarkedPoint) return MarkedPoint;
    return nullptr;
}

void TDenivCurve::GetMarkerRects(TRect& newRect, TRect& oldRect) {
    newRect = TRect{};
    oldRect = TRect{};
    TWayPoint* current = nullptr;
    if (Route && Route->Current != Route->Points.end()) current = &*Route->Current;
    if (current) newRect = MarkerRect(*current);
    // The old rectangle must be taken before MarkedPoint is replaced below.
    if (TWayPoint* marked = LiveMarkedPoint()) oldRect = MarkerRect(*marked);
    MarkedPoint = current;
}

void TDenivCurve::DrawDistanceAxis(TCanvas& canvas, int yLow, int yHigh, int spacing, int& xLast) {
    const TOptions& o = GetOptions();
    const TDistanceUnit unit = DefaultUnit();
    double steps[3];
    for (int i = 0; i < 3; ++i)
        steps[i] = DistanceSteps[i] * 0.01;
    // Steps grow tenfold, six times at most, until minor lines stand at least spacing apart. In
    // kilometres, at 0.1 pixels per metre and a spacing of 14, the minor step goes from 0.005 (0.5
    // pixels) to 0.05 (5) to 0.5 (50).
    for (int i = 0; i < 6 && spacing > std::fabs(UnitToMeters(steps[2], unit) * XScale); ++i)
        for (double& s : steps)
            s *= 10.0;
    const double total = MetersToUnit(LastDistance, unit);
    xLast = ToDrawPixel(XOffset);
    for (int i = 0; i < kMaxGraduations; ++i) {
        const double d = i * steps[2];
        // The axis runs on to the line at or just past the end: 4.7 with a step of 0.5 goes to
        // 5.0. Written negated, the test also stops on a total that is not a number.
        if (!(d < total + steps[2])) break;
        const int x = ToDrawPixel(UnitToMeters(d, unit) * XScale + XOffset);
        if (IsMultiple(d, steps[0])) {
            canvas.SetPenWidth(o.CurveWidth);
            const std::string text = TDistance(d).ShortText();
            canvas.TextOut(x - TextWidth(canvas, text) / 2, yLow, text);
        } else {
            canvas.SetPenWidth(IsMultiple(d, steps[1]) ? o.CurveWidth / 2 : o.CurveWidth / 4);
        }
        canvas.MoveTo(x, yLow);
        canvas.LineTo(x, yHigh);
        xLast = x;
    }
    canvas.TextOut(xLast + spacing, yLow, TDistance().UnitName());
}

void TDenivCurve::DrawAltitudeAxis(TCanvas& canvas, int xLeft, int xRight, int spacing) {
    const TOptions& o = GetOptions();
    double steps[3];
    for (int i = 0; i < 3; ++i)
        steps[i] = AltitudeSteps[i] * 0.01;
    for (int i = 0; i < 6 && spacing > std::fabs(YScale * steps[2]); ++i)
        for (double& s : steps)
            s *= 10.0;
    const int textHeight = TextHeightOf(canvas);
    // The first line lies above the minimum: 130 with a step of 25 starts at 150, and so does 125.
    const double start = std::floor(MinAltitude / steps[2]) * steps[2] + steps[2];
    // An unknown altitude (1e25) would ask for more lines than any device has rows.
    for (int i = 0; i < kMaxGraduations; ++i) {
        const double a = start + i * steps[2];
        if (!(a <= MaxAltitude)) break;
        const int y = ToDrawPixel(YScale * a + YOffset);
        if (IsMultiple(a, steps[1])) {
            canvas.SetPenWidth(IsMultiple(a, steps[0]) ? o.CurveWidth : o.CurveWidth / 2);
            const std::string text = qorUtil::FormatDouble(a);
            canvas.TextOut(xLeft - TextWidth(canvas, text + "  "), y - textHeight / 2, text);
        } else {
            canvas.SetPenWidth(o.CurveWidth / 4);
        }
        canvas.MoveTo(xLeft, y);
        canvas.LineTo(xRight, y);
    }
    const std::string unitName = TAltitude::UnitLongName(o.Feet);
    canvas.TextOut(xLeft - TextWidth(canvas, unitName) / 2,
                   ToDrawPixel(YScale * MaxAltitude + YOffset - 1.1 * textHeight), unitName);
}

void TDenivCurve::Draw(TCanvas& canvas, bool preview, bool showCurrent) {
    if (!Route || Route->Points.empty()) return;
    TRoute& route = *Route;
    TWayPoint* current = showCurrent && route.Current != route.Points.end() ? &*route.Current : nullptr;
    // A drawing without the current point leaves the mark as it was.
    if (showCurrent) MarkedPoint = current;
    SetSteps();
    const TOptions& o = GetOptions();
    canvas.SetPenMode(TPenMode::Copy);
    canvas.SetPenColor(o.GridColor);
    canvas.FontColor = o.GridColor;
    // Set before the axes, since the spacing of their lines is measured at this font's size.
    canvas.Painter.setFont(OptionFont(o.FontSize - 2));
    canvas.Painter.setBackgroundMode(Qt::TransparentMode);

    const int yLow = ToDrawPixel(YScale * MinAltitude + YOffset);
    const int yHigh = ToDrawPixel(YScale * MaxAltitude + YOffset);
    const int spacing = MinGraduationSpacing(canvas);
    int xLast = 0;
    // Goes first, as it yields xLast, where the altitude lines end.
    DrawDistanceAxis(canvas, yLow, yHigh, spacing, xLast);
    DrawAltitudeAxis(canvas, ToDrawPixel(XOffset), xLast, spacing);

    canvas.SetFontSize(o.FontSize);
    TVisitorTraceDeniv visitor(canvas, *this, preview);
    route.Accept(visitor);
    visitor.Finish();

    // Measured in the names' font size, set above; PlaceLabel builds its positions from both.
    SpaceWidth = TextWidth(canvas, " ");
    TextHeight = TextHeightOf(canvas);
    canvas.FontColor = ButtonTextColor();
    for (TWayPoint& point : route.Points)
        if (&point != current && !point.Name.empty()) PlaceLabel(canvas, point, false, visitor);
    // Last, so that its marker lies over its neighbours.
    if (current) PlaceLabel(canvas, *current, true, visitor);
}

void TDenivCurve::PlaceLabel(TCanvas& canvas, TWayPoint& point, bool current, TVisitorTraceDeniv& visitor) {
    const TOptions& o = GetOptions();
    int x, y;
    CurvePosition(point, x, y);
    const int size = current ? o.CurrentPointSize : o.PointSize;
    canvas.FillRect(TRect{x - size, y - size, x + size, y + size},
                    current ? o.CurrentPointColor : o.PointColor);
    if (visitor.IsPreview() || point.Name.empty()) return;

    canvas.Painter.setBackgroundMode(Qt::TransparentMode);
    const QFontMetrics metrics = DeviceFontMetrics(canvas.Painter);
    const QString name = QString::fromStdString(point.Name);
    const int w = metrics.horizontalAdvance(name);
    const TRect r0{x + 2 * SpaceWidth, y - TextHeight / 2, x + 2 * SpaceWidth + w,
                   y - TextHeight / 2 + metrics.height()};
    const int dy = 2 * TextHeight / 3;
    const int sp = SpaceWidth;
    // Tried in order until one crosses nothing. With w 40 and sp 4, the first starts 8 pixels
    // right of the point and the second ends 4 pixels left of it. If all nine cross something, the
    // name is not drawn.
    const int moves[9][2] = {{0, 0},         {-w - 3 * sp, 0}, {-w - 4 * sp, 0},  {-2 * sp, dy},  {sp, 0},
                             {-2 * sp, -dy}, {-(w / 2), dy},   {-w - 3 * sp, dy}, {-(w / 2), -dy}};
    for (const auto& move : moves) {
        const TRect r{r0.left + move[0], r0.top + move[1], r0.right + move[0], r0.bottom + move[1]};
        if (visitor.CrossesCurve(r)) continue;
        canvas.TextOut(r.left, r.top, point.Name);
        // The label's two diagonals join the visitor's runs, so that later names keep clear of
        // this one too.
        visitor.AddRun({r.left, r.top, r.right, r.bottom});
        visitor.AddRun({r.left, r.bottom, r.right, r.top});
        return;
    }
}
