// The commands of the page: apply, cancel, automatic referential, square frame.
#include "ui/windows/calibration_page.h"

#include "calibration/scaler.h"
#include "foundation/pixel.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_guards.h"
#include "foundation/util_messages.h"
#include "route/route_visitors.h"
#include "route/undo.h"
#include "ui/auto_referential.h"
#include "ui/windows/deniv_opener.h"
#include "ui/windows/main_window.h"

#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace {

// A calibration that maps some picture pixel to no finite position cannot be applied.
bool GivesFinitePositions(const TScaler& s) {
    // An invalid fit is refused before any position is computed from it.
    if (!s.IsCalibrated() && s.fitted && !s.fit.valid) return false;
    int w = 0;
    int h = 0;
    // Without a known map size, a square of 1000 pixels stands in, so that the samples still lie
    // apart.
    if (!s.GetMapSize(w, h, true)) w = h = 1000;
    // Only the corners and the centre are tried: 800 by 600 gives (0, 0), (800, 0), (0, 600),
    // (800, 600) and (400, 300).
    for (const auto& [x, y] :
         {std::pair{0, 0}, std::pair{w, 0}, std::pair{0, h}, std::pair{w, h}, std::pair{w / 2, h / 2}}) {
        TPos pos;
        s.ScreenToMap(TPixelPos{double(x), double(y)}, pos);
        if (!std::isfinite(pos.x) || !std::isfinite(pos.y)) return false;
    }
    return true;
}

} // namespace

void TCalibrationPage::Apply() {
    const qorUtil::TWaitCursor wait;
    CloseAxisFrameTool();
    TRoute& doc = main_.Document();
    TScaler& s = *doc.Scaler.GetEditScaler();
    // A failed fit would recompute every point through NaN: refused, nothing changes.
    s.Recalculate();
    if (!GivesFinitePositions(s)) {
        qorUtil::ShowMessageFmt("%s", LoadStr(strid::CalNotApplicable).c_str());
        return;
    }
    // The undo entry is pushed after the refusal above and before the first change, so it receives
    // the document in its old state.
    main_.Undo().Push(doc, LoadStr(strid::UndoScaleChange));
    doc.Modified = true;
    const bool screen = rdgApresScreen->isChecked();
    // The visitor needs the old and the new calibration side by side, so it has to run before
    // Assign overwrites the old one.
    if (screen && s.GridType() != doc.Scaler.GridType()) {
        TVisitorChangeScaler change(doc.Scaler, s);
        doc.AcceptAllLayers(change);
    }
    doc.Scaler.Assign(s);
    doc.Scaler.Recalculate();
    // With the flag cleared, Shown returns the document's calibration again.
    doc.Scaler.editing = false;
    doc.Scaler.picking = false;
    if (screen)
        doc.RecalcScreen();
    else
        doc.RecalcMap(false);
    // Distances come last, once the positions have been recomputed.
    doc.ComputeDistances();
    main_.InvalidateMap();
    // Every page and window showing coordinates or lengths follows the new calibration.
    main_.RefreshEditingPages();
    DenivWindowRefresh();
    main_.RefreshPointPanel();
    Refresh();
    main_.SetStatusText("");
}

void TCalibrationPage::Cancel() {
    CloseAxisFrameTool();
    // The document's calibration was not touched while editing, so dropping the flag is enough and
    // no undo entry is needed.
    main_.Document().Scaler.editing = false;
    Refresh();
    main_.InvalidateMap();
}

void TCalibrationPage::AutoReferential(double scale, double dpi) {
    TScaler& doc = main_.Document().Scaler;
    int width = 0;
    int height = 0;
    doc.GetMapSize(width, height, false);
    autoReferential::TFrame frame;
    // Inputs that give no frame return here, before the capture is cancelled or the edit copy
    // requested.
    if (!autoReferential::Compute(scale, dpi, height, frame)) return;
    main_.CancelCaptureMode();
    TScaler& s = *doc.GetEditScaler();
    InvalidateCalMarks();
    // The result is an axis frame, so a fit by points is switched off.
    s.fitted = false;
    s.origin.gridType = GridUTM;
    s.origin.x = 0.0;
    s.origin.y = 0.0;
    s.axisLength.angular = false;
    // The length comes in metres and is stored in the unit chosen with the frame.
    s.axisLength.distance = TDistance(MetersToUnit(frame.lengthMetres, frame.unit), frame.unit);
    s.frame[0] = frame.p0;
    s.frame[1] = frame.p1;
    s.frame[2] = frame.p2;
    s.Recalculate();
    // The copy is passed explicitly: without an argument Refresh would show the document's
    // calibration, still unchanged.
    Refresh(&s);
    btApply->setEnabled(true);
    btCancel->setEnabled(true);
    main_.CenterOn(ToPixel(s.frame[0].x), ToPixel(s.frame[0].y));
}

void TCalibrationPage::SquareFrame() {
    TScaler& s = *main_.Document().Scaler.GetEditScaler();
    InvalidateCalMarks();
    // Only frame[2], the Y end, is handed over to be replaced.
    s.GetOrthogonalYAxis(s.frame[2].x, s.frame[2].y);
    OnScalerInputChange(btAuto);
}
