// The title block of printed pages: the route's name in bold, and beside it the
// distance and the elevation gain and loss, of the section too when one is printed.
#include "foundation/c_format.h"
#include "foundation/options.h"
#include "foundation/print_params.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "route/canvas.h"
#include "route/route.h"

#include <QFont>

#include <algorithm>

namespace {

constexpr TColor kWindowText = 0x000000;

void SetFont(TCanvas& canvas, int size, bool bold) {
    QFont font = canvas.Painter.font();
    font.setFamily(QString::fromStdString(GetOptions().FontName));
    canvas.Painter.setFont(font);
    canvas.SetFontSize(size);
    canvas.SetBold(bold);
}

// Distance in the default unit between two cumulative 3D distances.
std::string DistanceText(const TWayPoint& first, const TWayPoint& last) {
    return TDistance(last.Dist3D.Value - first.Dist3D.Value).TextKmMeters();
}

} // namespace

void TRoute::DrawTitle(TCanvas* canvas, int x, int y, const TPrintParams* params) {
    if (!canvas) return;
    const TOptions& options = GetOptions();
    SetFont(*canvas, options.FontSize + 5, true);
    canvas->FontColor = kWindowText;
    canvas->SetPenMode(TPenMode::Copy);
    canvas->Painter.setBackgroundMode(Qt::TransparentMode);

    const int fitMode = params ? params->FitMode : -1;
    std::string title = Name;
    if (fitMode == TPrintParams::fmPart)
        title += qorUtil::FormatC(" (%d/%d)", params->PartIndex, params->PartCount);
    else if (fitMode == TPrintParams::fmSection)
        title += qorUtil::FormatC(" (section %d/%d)", params->SectionIndex, SectionCount());

    const TRect titleRect = canvas->TextRect(0, 0, title);
    const int y0 = std::max(0, y - 3 * titleRect.Height());
    canvas->TextOut(x, y0, title);

    SetFont(*canvas, options.FontSize + 2, false);
    const int column = x + titleRect.Width() + canvas->TextRect(0, 0, " et ").Width();

    iterator sectionFirst = Points.end(), sectionLast = Points.end();
    const bool section = fitMode == TPrintParams::fmSection && !Points.empty();
    if (section) GetSection(params->SectionIndex, sectionFirst, sectionLast);
    const bool hasSection = section && sectionFirst != sectionLast;

    std::string distance = LoadStr(strid::TitleDistance);
    distance += Points.empty() ? TDistance(0.0).TextKmMeters() : DistanceText(Points.front(), Points.back());
    if (hasSection) distance += " (Section : " + DistanceText(*sectionFirst, *std::prev(sectionLast)) + ")";
    canvas->TextOut(column, y0, distance);

    TAltitude gain, loss, net;
    ComputeDeniv(gain, loss, net, Points.begin(), Points.end());
    std::string elevation = qorUtil::FormatC(LoadStr(strid::TitleElevation).c_str(),
                                             gain.TextWithUnit().c_str(), loss.TextWithUnit().c_str());
    if (hasSection) {
        ComputeDeniv(gain, loss, net, sectionFirst, sectionLast);
        elevation += " (Section : " + gain.TextWithUnit() + ")";
    }
    canvas->TextOut(column, y0 + canvas->TextRect(0, 0, "Ég").Height(), elevation);
}
