// The grid drawn over the map.
#include "ui/windows/calibration_page.h"

#include "calibration/scaler.h"
#include "foundation/windows/dialog_base.h"
#include "output/windows/up_down.h"
#include "ui/windows/main_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

void TCalibrationPage::GridTypeChanged() {
    if (updating_) return;
    TScaler& edit = *main_.Document().Scaler.GetEditScaler();
    // The new grid type is tried on a working copy, so the calibration being edited changes only
    // when OnScalerInputChange reads the fields back.
    TScaler working(TScaler::WithoutPlugin{});
    working.Assign(edit);
    const auto chosen = static_cast<TGridType>(std::max(0, cbGrid->currentIndex()));
    // The converted origin and length are shown, then read like typed ones.
    if (working.ChangeGridType(working.GridType(), chosen)) Refresh(&working);
    // Refresh has released updating_ by now, otherwise this call would return at once and the
    // chosen grid would not be taken.
    OnScalerInputChange(cbGrid);
}

void TCalibrationPage::ShowGridChanged(QObject* sender) {
    if (updating_) return;
    TScaler& s = Shown();
    s.frameAdjusting = chkShowGrid->isChecked();
    if (cbStep->currentIndex() >= 0) s.gridStep = cbStep->currentText().toStdString();
    // A new step under a hidden grid alters nothing on the map, so it asks for no redraw.
    if (sender == chkShowGrid || s.frameAdjusting) main_.InvalidateMap();
}

void TCalibrationPage::udDegreeClick() {
    // OnScalerInputChange skips a field that is not marked as modified.
    txDegree->setModified(true);
    OnScalerInputChange(txDegree);
}
