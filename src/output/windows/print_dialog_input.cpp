// The fields read into the settings as the user leaves them, and the controls that follow them.
#include "output/windows/print_dialog.h"

#include "foundation/number_format.h"
#include "foundation/number_scan.h"
#include "foundation/options.h"
#include "foundation/print_params.h"
#include "foundation/typed_number.h"
#include "foundation/windows/field_caption.h"
#include "output/windows/up_down.h"
#include "platform/ui_provider.h"
#include "route/route.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// What the decimal fields can mean. The curve's paper length and its scales are above
// 0: 0 folded the curve onto one line and a negative one drew it off the page. The
// corridor stays in the range of its up-down buttons.
constexpr TNumberDomain kPaperLengths{0.01, 1000.0};       // centimetres or inches
constexpr TNumberDomain kCurveScales{0.001, 1000000000.0}; // distance or altitude per paper length
constexpr TNumberDomain kCorridors{0.0, 9999.0};

// The refusal a pass says, and the field it names; and whether the pass took a text
// the user typed since its field was last read. A text typed since its field was
// last read and refused outranks one still standing from an earlier reading (a fixed
// scale), and the field just left, whose refusal the user is waiting for, outranks
// every other.
struct TRefusal {
    explicit TRefusal(const QObject* leftField) : left(leftField) {}
    const QObject* left;
    std::string text;
    QWidget* field = nullptr;
    bool typed = false; // the refusal is of a text typed since its field was last read
    bool taken = false;
    void Note(const std::string& why, QWidget* where, bool typedNow = true) {
        if (!text.empty() && Rank(where, typedNow) <= Rank(field, typed)) return;
        text = why;
        field = where;
        typed = typedNow;
    }

private:
    int Rank(const QWidget* where, bool typedNow) const {
        if (!typedNow) return 0;
        return where == left ? 2 : 1;
    }
};

// A decimal field read within its domain, when the user typed into it since it was
// last read or written: a text read before ("2.50" for 2.5) is not read again nor taken
// again, whatever it looks like beside the value written. A refused text leaves the
// value as it was, shown again, and is noted.
std::optional<double> ReadField(QLineEdit* edit, const std::string& shown, const TNumberDomain& domain,
                                TRefusal& refusal, TFieldsRead& fieldsRead) {
    if (!fieldsRead.Typed(edit)) return std::nullopt;
    std::string why;
    const std::optional<double> value =
        ReadTypedNumber(edit->text().toStdString(), FieldCaption(edit), domain, why);
    if (value) {
        refusal.taken = true;
        fieldsRead.Read(edit);
    } else {
        refusal.Note(why, edit);
        fieldsRead.Show(edit, QString::fromStdString(shown));
    }
    return value;
}

// An integer field, read on its own as a decimal field is: a text that is not wholly one
// whole number ("3O0", "1x", "1.5") keeps the value, shows it again and is said, and the
// fields after it are still read. Values are held in the range of their up-down buttons,
// so that no 16-bit setting wraps.
template <class Int>
void ReadInteger(QLineEdit* edit, Int& value, std::int64_t minimum, std::int64_t maximum, TRefusal& refusal,
                 TFieldsRead& fieldsRead) {
    if (!fieldsRead.Typed(edit)) return;
    constexpr TNumberDomain kWhole{std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(),
                                   true};
    std::string why;
    if (const auto read = ReadTypedNumber(edit->text().toStdString(), FieldCaption(edit), kWhole, why)) {
        refusal.taken = true;
        fieldsRead.Read(edit);
        value =
            static_cast<Int>(std::clamp(*read, static_cast<double>(minimum), static_cast<double>(maximum)));
        return;
    }
    refusal.Note(why, edit);
    fieldsRead.Show(edit, QString::number(value));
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

    TRefusal refusal(sender);
    if (const auto length =
            ReadField(txPaperScale, qorUtil::FormatDouble(p.PaperScale), kPaperLengths, refusal, fieldsRead_))
        p.PaperScale = *length;
    p.PaperScaleInch = cbInch->currentIndex() == 1;
    if (const auto scale =
            ReadField(txScaleX, qorUtil::FormatDouble(p.ScaleX), kCurveScales, refusal, fieldsRead_))
        p.ScaleX = *scale;
    if (cbXUnit->currentIndex() >= 0) p.ScaleXUnit = static_cast<TDistanceUnit>(cbXUnit->currentIndex());
    if (const auto scale = ReadField(txScaleY, p.ScaleY.Text(), kCurveScales, refusal, fieldsRead_))
        p.ScaleY.Value = static_cast<float>(*scale);
    p.ShowTitle = chkTitle->isChecked();

    if (sender == chkHideMap && chkHideMap->isChecked()) chkMapOnly->setChecked(false);
    if (sender == chkMapOnly && chkMapOnly->isChecked()) chkHideMap->setChecked(false);
    p.HideMap = chkHideMap->isChecked();
    p.MapOnly = chkMapOnly->isChecked();

    // A fixed scale is a 1:N of N from 1 up; 0 means none, and the map fills the
    // page. Any other text (-5000, which would print a blank page, or "abc") is
    // refused and said, and the map fills the preview; the field keeps the text, so
    // that nothing is printed or exported while it stands there.
    p.FixedScale = optFixed->isChecked();
    if (p.FixedScale) {
        constexpr TNumberDomain kScales{1.0, 1000000000.0};
        const std::string text = cbMapScale->currentText().trimmed().toStdString();
        // Only a text typed since it was last read is taken: a click on Fixed chooses the
        // mode, and the scale it reads says nothing of another field's refusal.
        const bool typed = text != scaleTextRead_;
        double zero = 1.0;
        std::string why;
        const std::optional<double> scale =
            ScanDouble(text, zero) && zero == 0.0
                ? std::nullopt
                : ReadTypedNumber(text, CaptionOfText(optFixed->text()), kScales, why);
        if (scale)
            p.MapScale = *scale;
        else
            p.FixedScale = false;
        if (!why.empty()) refusal.Note(why, cbMapScale, typed);
        // 0 (the map fills the page) typed in place of another text is taken too.
        else if (typed)
            refusal.taken = true;
        scaleTextRead_ = text;
    }
    p.ShowNotes = chkNotes->isChecked();
    p.ShowPalette = chkPalette->isChecked();
    p.OtherRoutes = chkOtherRoutes->isChecked();
    ReadInteger(txMargin, p.Margin, -10000, 10000, refusal, fieldsRead_);
    ReadInteger(txPercent, p.SizePercent, 0, 9999, refusal, fieldsRead_);
    // The part and section fields of their fit mode are said too; UpdatePartControls
    // then holds them within their counts.
    if (txiPart->isEnabled()) {
        ReadInteger(txiPart, p.PartIndex, 1, std::numeric_limits<std::int32_t>::max(), refusal, fieldsRead_);
        ReadInteger(txnPart, p.PartCount, 1, 99, refusal, fieldsRead_);
    }
    if (txiSection->isEnabled())
        ReadInteger(txiSection, p.SectionIndex, 1, std::numeric_limits<std::int32_t>::max(), refusal,
                    fieldsRead_);
    if (const auto corridor =
            ReadField(txCorridor, TAltitude(p.Corridor).Text(), kCorridors, refusal, fieldsRead_))
        p.Corridor = static_cast<float>(*corridor);
    // A refusal said stays on the status line until a text typed is taken, or a Print or
    // Export goes ahead: a reading that takes nothing (the field showing its value again
    // left by Enter, then by losing the focus; a check box clicked) does not unsay it,
    // nor does a refusal still standing from an earlier reading (the fixed scale's,
    // which Print and Export say again as they are held back).
    refusal_ = refusal.text;
    refusedField_ = refusal.field;
    refusalAtPressOn_ = refusal_.empty() ? nullptr : takenByPress_.data();
    const bool earlierStays =
        !refusal.typed && !refusal.taken && !refusalSaid_.empty() && StatusText() == refusalSaid_;
    if (!refusal_.empty() && !earlierStays) {
        SetStatusError(refusal_);
        refusalSaid_ = refusal_;
    } else if (refusal.taken) {
        UnsayRefusal();
    }
    UpdatePartControls();

    if (!(p == before)) {
        settingsChanged_ = true;
        if (AutoOrientation()) LayoutPreview();
        InvalidatePreview();
    }
}

void TfrmPrint::NoteFieldFocus(const QEvent* event) {
    if (event->type() == QEvent::FocusIn) takenByPress_ = nullptr;
    if (event->type() != QEvent::FocusOut) return;
    const bool pressed = static_cast<const QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
    takenByPress_ = pressed ? QApplication::focusWidget() : nullptr;
}

void TfrmPrint::UnsayRefusal() {
    // Another word put on the status line since (where a print went) stays.
    if (!refusalSaid_.empty() && StatusText() == refusalSaid_) SetStatusError("");
    refusalSaid_.clear();
}

bool TfrmPrint::FieldRefused() {
    // Every field is read as it is left; the one still being typed in (Print by its
    // shortcut keeps the focus there) is read now. A refusal noted as its field was left
    // by the keys, or by a press elsewhere, stood on the status line with the field
    // showing its value again: that value is what is printed. Only the press of this
    // very button that left the field has not been told yet.
    QWidget* typing = focusWidget();
    if (qobject_cast<QLineEdit*>(typing) || qobject_cast<QComboBox*>(typing))
        OnInputChange(typing);
    else if (!refusal_.empty() && (!refusalAtPressOn_ || refusalAtPressOn_ != typing))
        OnInputChange(nullptr);
    if (refusal_.empty()) {
        UnsayRefusal();
        return false;
    }
    SetStatusError(refusal_);
    platform::Ui().ShowMessage(platform::ApplicationTitle(), refusal_, platform::MessageIcon::Warning);
    QWidget* const refused = refusedField_;
    // Said once: a field that shows its value again holds nothing refused any more,
    // and only a text still standing (a fixed scale) keeps the next print back.
    OnInputChange(nullptr);
    if (refused) refused->setFocus();
    return true;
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
    // The fields were read as they were left: the values here are shown, within their counts.
    p.PartIndex = std::min(p.PartCount, p.PartIndex);
    fieldsRead_.Show(txiPart, QString::number(p.PartIndex));
    fieldsRead_.Show(txnPart, QString::number(p.PartCount));
    udiPart->SetMaximum(p.PartCount);
    rowParts->setVisible(parts);

    const bool sections = p.FitMode == TPrintParams::fmSection;
    txiSection->setEnabled(sections);
    udiSection->setEnabled(sections);
    txnSection->setEnabled(sections);
    p.SectionIndex = std::min(p.SectionIndex, udiSection->Maximum());
    fieldsRead_.Show(txiSection, QString::number(p.SectionIndex));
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
