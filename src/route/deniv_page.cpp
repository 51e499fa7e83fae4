// The printable elevation page: title block, curve, palette legend and notes.
#include "foundation/device_metrics.h"
#include "foundation/options.h"
#include "foundation/pixel.h"
#include "foundation/print_params.h"
#include "platform/ui_provider.h"
#include "route/canvas.h"
#include "route/deniv_curve.h"
#include "route/range_palette.h"
#include "route/route.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>

#include <algorithm>
#include <cmath>

namespace {

// The size is held at 1 or more because QFont refuses a point size of zero or less.
void SetOptionFont(TCanvas& canvas, int pointSize) {
    QFont font(QString::fromStdString(GetOptions().FontName));
    font.setPointSize(std::max(1, pointSize));
    canvas.Painter.setFont(font);
}

} // namespace

// Called twice by DrawPage: first to measure, with the top at 0, then to draw once the caller has
// moved rect down to its place. Both passes set the same font, so the measured height holds for
// the drawn text.
int TDenivCurve::DrawNotes(TCanvas& canvas, TRect& rect, bool measureOnly) {
    SetOptionFont(canvas, GetOptions().FontSize);
    const QString notes = QString::fromStdString(Route ? Route->Notes : std::string());
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    // The sum of the curve's left and right pixel edges, so (x2 - w) / 2 centres a width w under
    // the curve.
    const double x2 = (FirstDistance + LastDistance) * XScale + 2.0 * XOffset;
    if (measureOnly) {
        // Edges at 200 and 800 give x2 = 1000; the curve's 600 is raised to 800, and the left
        // becomes 100. The cap at x2 keeps the left from going negative.
        double w = std::max(0.8 * x2, XScale * LastDistance - XScale * FirstDistance);
        w = std::min(w, x2);
        rect = TRect{ToPixel((x2 - w) * 0.5), 0, ToPixel(w), 0};
        const int height =
            notes.isEmpty()
                ? 0
                : DeviceFontMetrics(canvas.Painter)
                      .boundingRect(QRect(rect.left, 0, std::max(1, rect.Width()), 0), flags, notes)
                      .height();
        rect.bottom = rect.top + height;
        return height;
    }
    // The measured width is kept, so the lines wrap as they did when measured.
    const int width = rect.Width();
    rect.left = ToPixel((x2 - width) * 0.5);
    rect.right = rect.left + width;
    canvas.Painter.setBackgroundMode(Qt::TransparentMode);
    const QPen saved = canvas.Painter.pen();
    canvas.Painter.setPen(Qt::black);
    canvas.Painter.drawText(rect.ToQRect(), flags, notes);
    canvas.Painter.setPen(saved);
    return rect.Height();
}

// Expects a fresh ComputeTransform: the shift made below stays in YOffset, so a second call with
// extras would move the curve up again.
bool TDenivCurve::DrawPage(TCanvas& canvas, const TPrintParams& params) {
    if (!Route || Route->Points.empty()) return true;
    const TOptions& o = GetOptions();
    SetOptionFont(canvas, o.FontSize);
    canvas.FontColor = 0;
    const int th = DeviceFontMetrics(canvas.Painter).height();
    const bool extras = params.ShowPalette || params.ShowNotes;
    TRect notesRect;
    if (extras) {
        const int legendHeight = params.ShowPalette ? th : 0;
        const int notesHeight = params.ShowNotes ? DrawNotes(canvas, notesRect, true) : 0;
        const double yMin = YScale * MinAltitude + YOffset;
        const double yMax = YScale * MaxAltitude + YOffset;
        // Curve, legend and notes are centred as one block on the curve's former middle. With the
        // curve from 200 to 600 and 100 of extras, block is 500 and the new top (800 - 500) / 2 =
        // 150.
        const double block = (MinAltitude - MaxAltitude) * YScale + legendHeight + notesHeight;
        YOffset = (yMin + yMax - block) * 0.5 - YScale * MaxAltitude;
    }
    // Taken after the shift, so the title follows the curve and tall notes can make the final
    // check fail.
    const int yTop = ToDrawPixel(YScale * MaxAltitude + YOffset);
    Route->DrawTitle(&canvas, ToDrawPixel(XOffset), yTop, nullptr);
    // The printed curve shows no current-point marker; the selection is left alone.
    Draw(canvas, false, false);
    if (extras) {
        int y = ToDrawPixel(YScale * MinAltitude + YOffset) + th;
        if (params.ShowPalette) {
            canvas.SetFontSize(o.FontSize - 3);
            const TRect legend{ToDrawPixel(XOffset), y, ToDrawPixel(XScale * LastDistance + XOffset), y + th};
            if (o.CurvePalette == pmSlopes)
                GetSlopePalette()->DrawLegend(canvas.Painter, legend);
            else if (o.CurvePalette == pmRelativeAltitudes || o.CurvePalette == pmAbsoluteAltitudes)
                GetAltitudePalette()->DrawLegend(canvas.Painter, legend);
            // Advances even when the palette in use has no legend; th is still the height of the
            // full-size font.
            y += th + th / 2;
        }
        if (params.ShowNotes) {
            notesRect.top += y;
            notesRect.bottom += y;
            DrawNotes(canvas, notesRect, false);
        }
    }
    return XOffset >= 0.0 && yTop >= 0;
}

std::string TDenivCurve::JobTitle() const {
    return platform::ApplicationTitle() + " - " + (Route ? Route->Name : std::string());
}

// The orientation is set before the painter opens the page, and SetResolution runs before the
// layout and the pen sizes that depend on params.
bool TDenivCurve::PrintPage(QPagedPaintDevice& printer, TPrintParams& params) {
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    TOptions& o = GetOptions();
    QFont font(QString::fromStdString(o.FontName));
    font.setPointSize(std::max(1, static_cast<int>(o.FontSize)));
    painter.setFont(font);
    params.SetResolution(printer);
    ComputeTransform(Route, TRect{0, 0, printer.width(), printer.height()}, &params);
    {
        TOptions::SizeSaver sizes(&o);
        // Each factor is cut to a whole number before multiplying: at 12 pixels per mm they are 3
        // and 6, so a width of 2 becomes 6.
        o.CurveWidth = static_cast<std::int16_t>(o.CurveWidth * static_cast<int>(params.PixelsPerMm * 0.25));
        o.PointSize = static_cast<std::int16_t>(o.PointSize * static_cast<int>(params.PixelsPerMm * 0.5));
        o.CurrentPointSize = o.PointSize;
        TCanvas canvas(painter, Route ? &Route->Scaler : nullptr);
        // The result is dropped: a curve running off the page does not make the job fail.
        DrawPage(canvas, params);
    }
    return painter.end();
}
