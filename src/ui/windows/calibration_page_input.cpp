// The fields read into the calibration as they are left.
#include "ui/windows/calibration_page.h"

#include "calibration/scaler.h"
#include "foundation/distance.h"
#include "foundation/string_ids.h"
#include "foundation/typed_number.h"
#include "foundation/util_guards.h"
#include "foundation/util_text.h"
#include "foundation/windows/dialog_base.h"
#include "foundation/windows/field_caption.h"
#include "foundation/windows/text_colour.h"
#include "geodesy/grid_domain.h"
#include "ui/number_text.h"
#include "ui/windows/input_refusal.h"
#include "ui/windows/main_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

void TCalibrationPage::EnableApply() {
    btApply->setEnabled(true);
    btCancel->setEnabled(true);
}

std::vector<QLineEdit*> TCalibrationPage::TypedFields() const {
    return {txUTM, txScaleLen, txMapX, txMapY, txCalX, txCalY, txDegree};
}

// The fields apply when they are left; a change of document or page must not lose them.
bool TCalibrationPage::CommitEdits() {
    if (updating_) return true;
    for (QLineEdit* e : TypedFields())
        if (e->isModified() && e->isEnabled()) {
            OnScalerInputChange(e);
            if (refused_) return false;
        }
    return true;
}

bool TCalibrationPage::HoldsTyped() const {
    if (refused_) return true;
    for (const QLineEdit* e : TypedFields())
        if (e->isModified() && e->isEnabled()) return true;
    return false;
}

void TCalibrationPage::FollowKeepingTyped() {
    std::vector<std::pair<QLineEdit*, QString>> typed;
    for (QLineEdit* e : TypedFields())
        if (e->isModified() && e->isEnabled()) typed.emplace_back(e, e->text());
    QLineEdit* const refused = refused_;
    Follow();
    for (const auto& [field, text] : typed) {
        field->setText(text);
        field->setModified(true);
    }
    refused_ = refused;
}

bool TCalibrationPage::ReadScalerInputs(TScaler& s) {
    const auto bad = [this](QLineEdit* field, const std::string& refusal = {}) {
        refused_ = field;
        ReportInputRefused(main_, refusal);
        return false;
    };
    s.fitted = cbMethod->currentIndex() >= 1;
    const TGridType gridType = static_cast<TGridType>(std::max(0, cbGrid->currentIndex()));
    s.origin.gridType = gridType;
    const int row = liCalPoints->currentRow();
    TGridPos* target = nullptr;
    QLineEdit* tx = txMapX;
    QLineEdit* ty = txMapY;
    if (s.fitted) {
        if (row >= 0 && row < int(s.fit.points.size())) target = &s.fit.points[std::size_t(row)].second;
        tx = txCalX;
        ty = txCalY;
    } else {
        target = &s.origin;
    }
    s.axisLength.angular = gridType == GridLatLon;
    if (!s.axisLength.angular)
        s.axisLength.distance.Unit = static_cast<TDistanceUnit>(std::max(0, cbUnit->currentIndex()));
    if (!txScaleLen->text().isEmpty()) {
        const std::string length = txScaleLen->text().toStdString();
        if (s.axisLength.angular && !ReadsAsAngle(length)) return bad(txScaleLen);
        // An arc of no length, or turned over, does the same in degrees; more than a turn names no arc.
        if (TGridLen arc = s.axisLength; arc.angular) {
            arc.Parse(length);
            constexpr double kLowest = 0.0001; // degrees, about 11 m
            if (!(arc.angle >= kLowest && arc.angle <= 360.0))
                return bad(txScaleLen,
                           OutOfRangeRefusal(FieldCaption(txScaleLen),
                                             std::string(qorUtil::TrimmedView(length)), kLowest, 360.0));
        }
        // A length of 0 or "nan" collapses the map onto its origin, a negative one turns it over.
        if (std::string refusal;
            !s.axisLength.angular &&
            !ReadTypedNumber(length, FieldCaption(txScaleLen),
                             EarthLengthDomain(s.axisLength.distance.Unit, 0.001), refusal))
            return bad(txScaleLen, ReadsWholly(length) ? refusal : std::string());
        s.axisLength.Parse(length);
    }
    if (gridType == GridLatLon && s.axisLength.angular && s.axisLength.angle > 5.0) s.keepsGeographic = true;
    // Read as every whole-number field reads, and as its up-down buttons step ("2.0" and
    // "1e0" are 2 and 1); held within the degrees the method allows.
    const std::string degreeText = txDegree->text().toStdString();
    const std::optional<std::int64_t> degree = TypedWholeNumber(degreeText);
    if (!degree) {
        std::string refusal;
        constexpr TNumberDomain kWhole{std::numeric_limits<double>::lowest(),
                                       std::numeric_limits<double>::max(), true};
        ReadTypedNumber(degreeText, FieldCaption(txDegree), kWhole, refusal);
        return bad(txDegree, ReadsWholly(degreeText) ? refusal : std::string());
    }
    const int maxDegree = s.fitted ? s.fit.GetMaxDegree() : 1;
    s.degree = static_cast<int>(std::clamp<std::int64_t>(*degree, 1, std::max(1, maxDegree)));
    if (s.degree != *degree) txDegree->setText(QString::number(s.degree));
    if (target && tx->isEnabled() && !tx->text().isEmpty() && !ty->text().isEmpty()) {
        const TPositionField unread =
            UnreadPositionField(gridType == GridLatLon, tx->text().toStdString(), ty->text().toStdString());
        if (unread != TPositionField::None) return bad(unread == TPositionField::X ? tx : ty);
        target->gridType = gridType;
        int16_t zone = s.zone;
        bool southern = s.southern;
        target->ParseWithZone(tx->text().toStdString(), ty->text().toStdString(), s.datum, zone, southern);
        if (zone >= 0) {
            s.zone = zone;
            s.southern = southern;
        }
    }
    if (gridType == GridBNG) {
        const std::string square = txUTM->text().toUpper().toStdString();
        if (square.size() >= 2) {
            s.origin.square[0] = square[0];
            s.origin.square[1] = square[1];
        }
    } else if (gridType == GridUTM) {
        std::string refusal;
        const std::optional<double> zone =
            ReadTypedNumber(txUTM->text().toStdString(), FieldCaption(txUTM), kUtmZones, refusal);
        if (!zone) return bad(txUTM, ReadsWholly(txUTM->text().toStdString()) ? refusal : std::string());
        s.zone = static_cast<int16_t>(*zone);
        s.southern = chkSouth->isChecked();
    }
    // The datum is the calibration's own for UTM and latitude/longitude; the other grids use WGS 84.
    if (gridType == GridUTM || gridType == GridLatLon)
        s.datum = static_cast<int16_t>(std::max(0, cbDatum->currentIndex()));
    else
        s.datum = DatumWGS84;
    // A position typed with a digit too many names no place: the origin or the
    // calibration point would put the map thousands of kilometres away.
    if (target && tx->isEnabled() && !tx->text().isEmpty() && !ty->text().isEmpty() &&
        !GridPosNamesAPlace(*target, s.GridSystem()))
        return bad(ty->hasFocus() ? ty : tx, FieldRefusal(strid::FieldNoPlace, ty->hasFocus() ? ty : tx));
    main_.ReportInputRead(true);
    return true;
}

void TCalibrationPage::OnScalerInputChange(QObject* sender) {
    if (updating_) return;
    auto* edit = qobject_cast<QLineEdit*>(sender);
    if (edit) {
        if (!edit->isModified()) return;
        edit->setModified(false);
    }
    refused_ = nullptr;
    main_.CancelCaptureMode();
    TScaler& doc = main_.Document().Scaler;
    doc.picking = false;
    const bool wasEditing = doc.editing;
    TScaler& s = *doc.GetEditScaler();
    if (sender != btDelCalPoint && sender != btAddCalPoint && !ReadScalerInputs(s)) {
        // The field stays typed: the next commit refuses it again. A refused text is no
        // change to apply: dropped, it leaves the calibration as it was, with nothing to offer.
        if (edit) edit->setModified(true);
        if (!wasEditing) doc.editing = false;
        return;
    }
    if (sender == cbMethod) {
        // The check grid of the standard referential is not carried over from the N-point one.
        if (!s.fitted) s.frameAdjusting = false;
        s.Recalculate();
        Refresh(&s);
        // The axis-frame tool has nothing to adjust under the N-point method.
        if (s.fitted) CloseAxisFrameTool();
    } else if (sender == btDelCalPoint) {
        const int row = s.fit.selected;
        s.Recalculate();
        Refresh(&s);
        if (liCalPoints->count() > 0) liCalPoints->setCurrentRow(std::min(row, liCalPoints->count() - 1));
        ShowCalPoint(s);
    } else if (sender == btAddCalPoint) {
        const int last = int(s.fit.points.size()) - 1;
        {
            const qorUtil::TBoolSaver guard(updating_, true);
            liCalPoints->addItem(QString::fromStdString(FormatCalPoint(s, last)));
            liCalPoints->setCurrentRow(last);
        }
        RefreshCalStatus(s);
        ShowCalPoint(s);
        txCalX->setFocus();
    } else if (sender == txDegree) {
        s.Recalculate();
        RefreshCalStatus(s);
    } else if ((sender == txCalX || sender == txCalY || sender == btCalPointClic) &&
               liCalPoints->currentRow() >= 0) {
        s.Recalculate();
        if (QListWidgetItem* item = liCalPoints->currentItem())
            item->setText(QString::fromStdString(FormatCalPoint(s, liCalPoints->currentRow())));
        RefreshCalStatus(s);
    } else {
        s.Recalculate();
        RefreshCalStatus(s);
    }
    btApply->setEnabled(true);
    btCancel->setEnabled(true);
    InvalidateCalMarks();
}
