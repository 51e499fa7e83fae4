// The title block of printed pages: the route name in bold, then beside it the
// distance line and the elevation line.
#include "foundation/c_format.h"
#include "foundation/device_metrics.h"
#include "foundation/distance.h"
#include "foundation/options.h"
#include "foundation/print_params.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "route/canvas.h"
#include "route/route.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <iterator>

namespace {

// The 3D distance from the first to the last point, in the default unit.
TDistance DistanceBetween(TRoute::iterator first, TRoute::iterator last) {
    // Each value is converted with its own unit, since the two points may not store the same one.
    // Here last is the last point itself, not the end iterator.
    const double metres = UnitToMeters(last->Dist3D.Value, last->Dist3D.GetUnit()) -
                          UnitToMeters(first->Dist3D.Value, first->Dist3D.GetUnit());
    const TDistanceUnit unit = TDistance().GetUnit();
    return TDistance(MetersToUnit(metres, unit), unit);
}

QColor WindowTextColor() {
    // The palette needs a QGuiApplication; under a plain QCoreApplication, or with no application
    // at all, the text is black.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return Qt::black;
    return QGuiApplication::palette().color(QPalette::WindowText);
}

} // namespace

// The params may be null, which gives the plain route title. The figures come from the stored
// Dist3D values and altitudes, so those must be computed before drawing.
void TRoute::DrawTitle(TCanvas* target, int x, int y, const TPrintParams* params) {
    if (!target) return;
    TCanvas& canvas = *target;
    const TOptions& o = GetOptions();
    QPainter& painter = canvas.Painter;
    QFont titleFont(QString::fromStdString(o.FontName));
    // Qt accepts only point sizes above zero, hence the lower bound.
    titleFont.setPointSize(std::max(1, o.FontSize + 5));
    titleFont.setBold(true);
    painter.setFont(titleFont);
    canvas.SetPenMode(TPenMode::Copy);
    painter.setBackgroundMode(Qt::TransparentMode);
    const QColor colour = WindowTextColor();

    const bool partMode = params && params->FitMode == TPrintParams::fmPart;
    const bool sectionMode = params && params->FitMode == TPrintParams::fmSection;
    std::string title = Name;
    if (partMode) title += qorUtil::FormatC(" (%d/%d)", params->PartIndex, params->PartCount);
    if (sectionMode) title += qorUtil::FormatC(" (section %d/%d)", params->SectionIndex, SectionCount());

    // Measured on the target: a printer or PDF page has other pixels than the screen.
    const QFontMetrics titleMetrics = DeviceFontMetrics(titleFont, painter);
    // The block starts three title lines above y but not above the page: with a height of 20, a y
    // of 100 gives 40 and a y of 50 gives 0.
    const int y0 = std::max(0, y - 3 * titleMetrics.height());
    const QPen saved = painter.pen();
    painter.setPen(colour);
    // The rectangles below have no size and act as an anchor for the top left corner; TextDontClip
    // lets the text run beyond them.
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
    painter.drawText(QRect(x, y0, 0, 0), flags, QString::fromStdString(title));

    QFont detailFont(QString::fromStdString(o.FontName));
    detailFont.setPointSize(std::max(1, o.FontSize + 2));
    const QFontMetrics detailMetrics = DeviceFontMetrics(detailFont, painter);
    // The two detail lines start to the right of the title. The " et " is measured for the width
    // of the gap and is not drawn.
    const int w = titleMetrics.horizontalAdvance(QString::fromStdString(title)) +
                  detailMetrics.horizontalAdvance(QStringLiteral(" et "));
    painter.setFont(detailFont);

    // Section numbers start at 1. A number out of range still shows in the title, but adds no
    // section figures.
    const bool sectionExists =
        sectionMode && params->SectionIndex >= 1 && params->SectionIndex <= SectionCount();
    iterator sectionFirst = Points.begin(), sectionLast = Points.end();
    if (sectionExists) GetSection(params->SectionIndex, sectionFirst, sectionLast);

    std::string distance = LoadStr(strid::TitleDistance);
    // The empty route is handled apart because std::prev(Points.end()) needs at least one point;
    // the section below is guarded for the same reason.
    distance += Points.empty() ? TDistance(0.0).TextKmMeters()
                               : DistanceBetween(Points.begin(), std::prev(Points.end())).TextKmMeters();
    if (sectionExists && sectionFirst != sectionLast)
        distance +=
            " (Section : " + DistanceBetween(sectionFirst, std::prev(sectionLast)).TextKmMeters() + ")";
    painter.drawText(QRect(x + w, y0, 0, 0), flags, QString::fromStdString(distance));

    TAltitude gain, loss, net;
    ComputeDeniv(gain, loss, net, Points.begin(), Points.end());
    // The loaded text serves as the format and receives two strings, the gain and then the loss.
    std::string elevation = qorUtil::FormatC(LoadStr(strid::TitleElevation).c_str(),
                                             gain.TextWithUnit().c_str(), loss.TextWithUnit().c_str());
    if (sectionExists) {
        TAltitude sectionGain, sectionLoss, sectionNet;
        // The call fills three results, of which the title uses the gain.
        ComputeDeniv(sectionGain, sectionLoss, sectionNet, sectionFirst, sectionLast);
        elevation += " (Section : " + sectionGain.TextWithUnit() + ")";
    }
    // One detail line lower, at the same left edge as the distance.
    painter.drawText(QRect(x + w, y0 + detailMetrics.height(), 0, 0), flags,
                     QString::fromStdString(elevation));
    painter.setPen(saved);
}
