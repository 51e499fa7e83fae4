// The page shown from the calibration being edited or the document's own.
#include "ui/windows/calibration_page.h"

#include "calibration/scaler.h"
#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_guards.h"
#include "foundation/windows/text_colour.h"
#include "output/windows/up_down.h"
#include "ui/windows/main_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

void TCalibrationPage::Follow() {
    TScaler& doc = main_.Document().Scaler;
    const bool editing = doc.editing && doc.editCopy;
    // A null argument makes Refresh show the document's own calibration.
    Refresh(editing ? doc.editCopy.get() : nullptr);
    // Refresh disables both buttons, so a pending edit has to enable them again afterwards.
    if (editing) EnableApply();
}

// The index counts from 0 and must lie within the points, as it is not checked here; the text
// counts from 1. Index 0 at pixel (12, 34.5) gives "1- X,Y = 12.00,34.50", with X and Y formatted
// in the calibration's datum.
std::string TCalibrationPage::FormatCalPoint(const TScaler& s, int index) const {
    const TCalPoint& p = s.fit.points[std::size_t(index)];
    std::string x, y;
    p.second.Format(x, y, s.datum);
    return qorUtil::FormatC("%d- %s,%s = %.2lf,%.2lf", index + 1, x.c_str(), y.c_str(), p.first.x, p.first.y);
}

// Fills the whole page from one calibration, or from the document's own when given null. It also
// forgets a refused field and clears the modified marks, so typed text is lost unless the caller
// saves it first, as FollowKeepingTyped does.
void TCalibrationPage::Refresh(TScaler* scaler) {
    // Filling the widgets can emit their change signals; while updating_ is set the input handlers
    // return at once, so half-filled fields are not read back into the calibration.
    const qorUtil::TBoolSaver guard(updating_, true);
    refused_ = nullptr;
    TScaler& s = scaler ? *scaler : main_.Document().Scaler;
    const bool plugin = s.PluginInUse();
    grpMatScaler->setVisible(s.fitted && !plugin);
    grpScale->setVisible(!s.fitted && !plugin);
    panOrigin->setVisible(!s.fitted && !plugin);
    cbMethod->setCurrentIndex(s.fitted ? 1 : 0);
    liCalPoints->clear();
    for (int i = 0; i < int(s.fit.points.size()); ++i)
        liCalPoints->addItem(QString::fromStdString(FormatCalPoint(s, i)));
    // Clearing the list lost its row, and ShowCalPoint below reads the current row, so it is set
    // first. The clamp handles a selection left over from a longer list: with 3 points and a
    // selection of 5, row 2 is taken.
    if (!s.fit.points.empty())
        liCalPoints->setCurrentRow(std::clamp(s.fit.selected, 0, int(s.fit.points.size()) - 1));
    RefreshCalStatus(s);
    ShowCalPoint(s);
    txScaleLen->setText(QString::fromStdString(s.axisLength.GetText()));
    cbUnit->setVisible(!s.axisLength.angular);
    lbDMS->setVisible(s.axisLength.angular);
    cbUnit->clear();
    std::vector<std::string> units;
    s.axisLength.FillUnitList(units);
    for (const std::string& u : units)
        cbUnit->addItem(QString::fromStdString(u));
    const QString unitName = QString::fromStdString(s.axisLength.GetUnitName());
    if (s.axisLength.angular)
        lbDMS->setText(unitName);
    else
        cbUnit->setCurrentIndex(cbUnit->findText(unitName));
    chkShowGrid->setChecked(s.frameAdjusting);
    cbStep->clear();
    std::string stepUnit;
    std::vector<std::string> steps;
    TScaler::FillGridStepList(stepUnit, s, steps);
    for (const std::string& step : steps)
        cbStep->addItem(QString::fromStdString(step));
    lbStepUnit->setText(QString::fromStdString(stepUnit));
    // findText gives -1 for a step that is not in this list; the first step is then shown.
    cbStep->setCurrentIndex(std::max(0, cbStep->findText(QString::fromStdString(s.gridStep))));
    std::string x, y;
    s.origin.Format(x, y, s.datum);
    txMapX->setText(QString::fromStdString(x));
    txMapY->setText(QString::fromStdString(y));
    lbMapX->setText(QString::fromStdString(s.origin.GetXName()));
    lbMapY->setText(QString::fromStdString(s.origin.GetYName()));
    txDegree->setText(QString::number(s.degree));
    udDegree->SetMaximum(s.fitted ? s.fit.GetMaxDegree() : 1);
    cbGrid->setCurrentIndex(s.GridType());
    txUTM->setText(s.GridType() == GridBNG ? QString::fromLatin1(s.origin.square) : QString::number(s.zone));
    chkSouth->setChecked(s.southern);
    cbDatum->setCurrentIndex(s.datum);
    // The automatic frame is not offered in latitude/longitude.
    btAuto->setEnabled(s.GridType() != GridLatLon);
    // Only UTM and latitude/longitude positions are read in a chosen datum.
    if (auto* form = qobject_cast<QFormLayout*>(cbDatum->parentWidget()->layout())) {
        form->setRowVisible(cbDatum, s.GridType() == GridUTM || s.GridType() == GridLatLon);
        // The zone field holds the UTM zone or the British square letters.
        form->setRowVisible(txUTM, s.GridType() == GridUTM || s.GridType() == GridBNG);
        form->setRowVisible(chkSouth, s.GridType() == GridUTM);
        lbUTM->setVisible(s.GridType() == GridUTM);
        lbSquare->setVisible(s.GridType() == GridBNG);
    }
    // From here CommitEdits and HoldsTyped see these fields as untouched. ShowCalPoint has done
    // the same for the two calibration point fields.
    for (QLineEdit* e : {txScaleLen, txMapX, txMapY, txDegree, txUTM})
        e->setModified(false);
    // A freshly shown calibration has nothing to apply; Follow and OnScalerInputChange enable the
    // buttons again for an edit in progress.
    btApply->setEnabled(false);
    btCancel->setEnabled(false);
}

// Only the controls common to both methods are handled here; Refresh hides the scale, origin and
// calibration point groups itself while a plugin is in use.
void TCalibrationPage::FollowMapPlugin(bool plugin) {
    for (QWidget* w : std::initializer_list<QWidget*>{panMethod, rdgApres, panApply})
        w->setVisible(!plugin);
    grpSystem->setEnabled(!plugin);
}

void TCalibrationPage::RefreshCalStatus(TScaler& s) {
    const int n = int(s.fit.points.size());
    // The caption takes the count and a plural ending: 0 and 1 get none, 2 gets "s".
    grpMatScaler->setTitle(QString::fromStdString(
        qorUtil::FormatC(LoadStr(strid::CalPointsCaption).c_str(), n, n >= 2 ? "s" : "")));
    int text = strid::CalGpsReferenceOk;
    bool failure = false;
    if (!s.IsCalibrated()) {
        // Having no GPS reference is a failure only when the N-point fit is invalid. Then 2 points
        // report too few and 3 or more report an incorrect calibration; otherwise the map counts
        // as having a local reference.
        failure = s.fitted && !s.fit.valid;
        if (!failure)
            text = strid::CalLocalReferenceOk;
        else
            text = n >= 3 ? strid::CalIncorrect : strid::CalNotEnoughPoints;
    }
    ShowStatus(*lbIsGps, QString::fromStdString(LoadStr(text)), failure);
    // An invalid fit has no gap to show, so the label is hidden instead of keeping an old figure.
    const bool precision = !s.fitted || s.fit.valid;
    lbPrecision->setVisible(precision);
    if (precision)
        lbPrecision->setText(QString::fromStdString(
            qorUtil::FormatC(LoadStr(strid::CalGap).c_str(), s.GetCalibrationError())));
}

// Works from the current row of the list, so the list must be filled and its row set before the
// call. The row is written back to fit.selected, which is how the next Refresh finds it again.
void TCalibrationPage::ShowCalPoint(TScaler& s) {
    lbCalX->setText(QString::fromStdString(s.origin.GetXName()));
    lbCalY->setText(QString::fromStdString(s.origin.GetYName()));
    const int n = liCalPoints->count();
    for (QWidget* w : std::initializer_list<QWidget*>{txCalX, txCalY, btCalPointClic, btDelCalPoint})
        w->setEnabled(n > 0);
    const int row = liCalPoints->currentRow();
    // The row is checked against the points as well as the list, since the two are separate and
    // the row indexes the points.
    if (n > 0 && row >= 0 && row < int(s.fit.points.size())) {
        // A copy is formatted in the calibration's grid type, so showing a point does not alter
        // the stored one.
        TGridPos grid = s.fit.points[std::size_t(row)].second;
        grid.gridType = s.GridType();
        std::string x, y;
        grid.Format(x, y, s.datum);
        txCalX->setText(QString::fromStdString(x));
        txCalY->setText(QString::fromStdString(y));
        // On its own page the point is brought into view, so that it can be checked.
        if (main_.Pages()->currentWidget() && main_.Pages()->currentWidget()->isAncestorOf(this)) {
            const TPixelPos& pixel = s.fit.points[std::size_t(row)].first;
            // Points are kept in unzoomed map pixels, and the zoom is the document's even when an
            // edited copy is shown: pixel 300 at zoom 0.5 is brought into view at 150.
            const double zoom = main_.Document().Scaler.zoom;
            main_.EnsureVisible(int(pixel.x * zoom), int(pixel.y * zoom));
        }
        s.fit.selected = row;
    } else {
        txCalX->setText(QString());
        txCalY->setText(QString());
    }
    txCalX->setModified(false);
    txCalY->setModified(false);
    InvalidateCalMarks();
}

void TCalibrationPage::SelectCalPoint(int index) {
    // isHidden is true only for a group hidden explicitly, so a point can still be selected while
    // another page covers this one.
    if (grpMatScaler->isHidden() || index < 0 || index >= liCalPoints->count()) return;
    liCalPoints->setCurrentRow(index);
    // Called directly because setting the row that is already current emits no signal.
    ShowCalPoint(Shown());
}
