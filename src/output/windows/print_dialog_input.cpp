// The fields read into the settings as the user leaves them, and the controls that follow them.
#include "output/windows/print_dialog.h"

#include "foundation/number_format.h"
#include "foundation/number_scan.h"
#include "foundation/options.h"
#include "foundation/print_params.h"
#include "foundation/typed_number.h"
#include "foundation/windows/field_caption.h"
#include "output/windows/up_down.h"
#include "route/route.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVariant>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

constexpr char kScaleRefusal[] = "scaleRefusal";

// A decimal field: an unreadable number leaves the value as it was.
void ReadDouble(const QString& text, double& value) {
    ScanDouble(text.toStdString(), value);
}

// An integer field, read on its own: an unreadable number keeps the value and
// shows it again, and the fields after it are still read. Values are held in
// the range of their up-down buttons, so that no 16-bit setting wraps.
template <class Int>
void ReadInteger(QLineEdit* edit, Int& value, std::int64_t minimum, std::int64_t maximum) {
    std::int64_t read = value;
    if (ScanInteger(edit->text().toStdString(), read))
        value = static_cast<Int>(std::clamp(read, minimum, maximum));
    else
        edit->setText(QString::number(value));
}

} // namespace

void TfrmPrint::OnInputChange(QObject* sender) {
    if (updating_ || !params_) return;
    if (sender == optFullPage || sender == optFixed) {
        cbMapScale->setEnabled(optFixed->isChecked());
        lbMapScale->setEnabled(optFixed->isChecked());
    }
    TPrintParams& p = *params_;
    const TPrintParams before = p;

    ReadDouble(txPaperScale->text(), p.PaperScale);
    p.PaperScaleInch = cbInch->currentIndex() == 1;
    ReadDouble(txScaleX->text(), p.ScaleX);
    if (cbXUnit->currentIndex() >= 0) p.ScaleXUnit = static_cast<TDistanceUnit>(cbXUnit->currentIndex());
    p.ScaleY.SetText(txScaleY->text().toStdString());
    p.ShowTitle = chkTitle->isChecked();

    if (sender == chkHideMap && chkHideMap->isChecked()) chkMapOnly->setChecked(false);
    if (sender == chkMapOnly && chkMapOnly->isChecked()) chkHideMap->setChecked(false);
    p.HideMap = chkHideMap->isChecked();
    p.MapOnly = chkMapOnly->isChecked();

    // A fixed scale is a 1:N of N from 1 up: 0 or "abc" clears the fixed-scale flag
    // (the map fills the page), and so does -5000, which would print a blank page;
    // the status line says which field and why, rather than nothing.
    p.FixedScale = optFixed->isChecked();
    std::string refusal;
    if (p.FixedScale) {
        constexpr TNumberDomain kScales{1.0, 1000000000.0};
        const std::optional<double> scale = ReadTypedNumber(
            cbMapScale->currentText().toStdString(), CaptionOfText(optFixed->text()), kScales, refusal);
        if (scale)
            p.MapScale = *scale;
        else
            p.FixedScale = false;
    }
    // The refusal shown is held on the field, to be taken back once a scale reads.
    const bool shown = !cbMapScale->property(kScaleRefusal).toString().isEmpty();
    cbMapScale->setProperty(kScaleRefusal, QString::fromStdString(refusal));
    if (!refusal.empty())
        SetStatusError(refusal);
    else if (shown)
        SetStatusError("");
    p.ShowNotes = chkNotes->isChecked();
    p.ShowPalette = chkPalette->isChecked();
    p.OtherRoutes = chkOtherRoutes->isChecked();
    ReadInteger(txMargin, p.Margin, -10000, 10000);
    ReadInteger(txPercent, p.SizePercent, 0, 9999);
    TAltitude corridor(p.Corridor);
    corridor.SetText(txCorridor->text().toStdString());
    p.Corridor = corridor.Value;
    UpdatePartControls();

    if (!(p == before)) {
        settingsChanged_ = true;
        if (AutoOrientation()) LayoutPreview();
        InvalidatePreview();
    }
}

void TfrmPrint::rdgFitModeClick() {
    if (!params_) return;
    params_->FitMode = static_cast<std::uint8_t>(std::max(0, cbFit->currentIndex()));
    UpdatePartControls();
    AutoOrientation();
    LayoutPreview();
    InvalidatePreview();
}

void TfrmPrint::UpdatePartControls() {
    if (!params_) return;
    TPrintParams& p = *params_;
    const bool parts = p.FitMode == TPrintParams::fmPart;
    for (QWidget* w : std::initializer_list<QWidget*>{txiPart, udiPart, txnPart, udnPart})
        w->setEnabled(parts);
    ReadInteger(txiPart, p.PartIndex, 1, std::numeric_limits<std::int32_t>::max());
    ReadInteger(txnPart, p.PartCount, 1, 99);
    p.PartIndex = std::min(p.PartCount, p.PartIndex);
    txiPart->setText(QString::number(p.PartIndex));
    txnPart->setText(QString::number(p.PartCount));
    udiPart->SetMaximum(p.PartCount);
    rowParts->setVisible(parts);

    const bool sections = p.FitMode == TPrintParams::fmSection;
    txiSection->setEnabled(sections);
    udiSection->setEnabled(sections);
    txnSection->setEnabled(sections);
    ReadInteger(txiSection, p.SectionIndex, 1, std::numeric_limits<std::int32_t>::max());
    p.SectionIndex = std::min(p.SectionIndex, udiSection->Maximum());
    txiSection->setText(QString::number(p.SectionIndex));
    rowSections->setVisible(sections);

    rowOtherRoutes->setVisible(p.FitsWholeRoute() && documentRoute_ && !documentRoute_->Trips.empty());
}

void TfrmPrint::chkClusteredClick() {
    if (chkClustered->isChecked() == GetOptions().AlwaysPrintClusteredBitmap) return;
    GetOptions().AlwaysPrintClusteredBitmap = chkClustered->isChecked();
    settingsChanged_ = true;
}

void TfrmPrint::tabPrintChange() {
    if (!params_) return;
    if (MapPageActive())
        AutoOrientation();
    else
        printer_.setPageOrientation(QPageLayout::Landscape);
    LayoutPreview();
    InvalidatePreview();
}

// Enter in a field moves to the next one (whose exit reads it); Escape in a field does nothing.
void TfrmPrint::keyPressEvent(QKeyEvent* event) {
    const bool inField = qobject_cast<QLineEdit*>(focusWidget()) || qobject_cast<QComboBox*>(focusWidget()) ||
                         qobject_cast<QCheckBox*>(focusWidget());
    if (inField && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        focusNextChild();
        return;
    }
    if (inField && event->key() == Qt::Key_Escape) return;
    TDialogBase::keyPressEvent(event);
}
