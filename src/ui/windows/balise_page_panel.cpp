// The panel of the selected balises: their fields shown and read back.
#include "ui/windows/balise_page.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_guards.h"
#include "foundation/windows/field_caption.h"
#include "platform/qt_text.h"
#include "platform/string_false_alarms.h"
#include "route/route.h"
#include "ui/balise_edit.h"
#include "ui/number_text.h"
#include "ui/windows/input_refusal.h"
#include "ui/windows/symbol_combo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Shows what the selected balises have in common and sends typed values back to them.
// RefreshBalisePanel fills the fields from a summary of the selection and clears the touched
// flags; ApplyPanel reads the fields, builds a TBaliseEdit from the touched ones and hands it to
// ApplyEdit, which refreshes the panel again. A text that cannot be used stops this path: refused_
// points to its field and the touched flags stay up, so CommitEdits can try again. The updating
// flag keeps a refill from being taken for user input. The pointers built here lead into the
// Points vectors and hold only until balises are added or removed.
std::vector<TSelectedBalise> SelectionOf(TRoute& doc, const std::vector<std::pair<int, int>>& picked) {
    std::vector<TSelectedBalise> selection;
    for (const auto& [s, b] : picked)
        selection.push_back({&doc.BaliseSets[s].Points[b], !doc.BaliseSets[s].FileName.empty()});
    return selection;
}

} // namespace

// Overwrites each field and forgets what was typed, so a caller that must keep typed text saves it
// first, as RefreshBaliseTreeKeepingTyped does. Values on which the balises differ are shown as a
// blank text, no symbol or a half-checked box.
STRING_FALSE_ALARMS_OFF
void TBalisePage::RefreshBalisePanel() {
    const qorUtil::TBoolSaver guard(updating, true);
    const std::vector<TSelectedBalise> selection = SelectionOf(Doc(), SelectedBalises());
    const TBaliseSummary summary = SummarizeBalises(selection);
    const bool editable = summary.Editable();
    if (summary.count == 0)
        grpBalise->setTitle(Q(LoadStr(strid::NoSelectedBeacon)));
    else if (summary.count == 1)
        grpBalise->setTitle(Q(LoadStr(strid::BeaconPrefix) + selection.front().balise->Name));
    else
        grpBalise->setTitle(Q(qorUtil::FormatC(LoadStr(strid::SelectedBeacons).c_str(), summary.count)));
    btDelBalise->setEnabled(editable);
    // Balises of files too have notes to read.
    btBaliseAnnotation->setEnabled(summary.count > 0 && openAnnotation);
    btBaliseClic->setEnabled(editable && host.armPick);
    btAddBalise->setEnabled(static_cast<bool>(host.armPick));
    cbSymbols->setEnabled(editable);
    // With differing symbols, index -1 shows no entry, and ApplyPanel takes no symbol from it.
    cbSymbols->setCurrentIndex(summary.sameSymbol ? cbSymbols->findData(summary.symbol) : -1);
    const int f = cbBaliseFormat->currentIndex();
    QLabel* lbX = findChild<QLabel*>(QStringLiteral("lbBaliseX"));
    QLabel* lbY = findChild<QLabel*>(QStringLiteral("lbBaliseY"));
    if (f >= 0 && f < static_cast<int>(formats.size())) {
        TGridPos names;
        names.gridType = formats[f]->GridType();
        lbX->setText(Q("&" + names.GetXName() + ":"));
        lbY->setText(Q(names.GetYName() + ":"));
    }
    if (summary.count > 0 && summary.samePos && f >= 0 && f < static_cast<int>(formats.size())) {
        std::string x, y;
        FormatPosition(Doc().Scaler, *formats[f], summary.pos, x, y);
        txBaliseX->setText(Q(x));
        txBaliseY->setText(Q(y));
    } else {
        // setText, never clear(): Ctrl+Z would bring back the coordinates of the balise shown before.
        txBaliseX->setText(QString());
        txBaliseY->setText(QString());
    }
    txBaliseX->setEnabled(editable);
    txBaliseY->setEnabled(editable);
    // The third state is offered only while the balises differ; otherwise a click could bring the
    // box to a state that stands for no value.
    chkBaliseInter->setTristate(!summary.sameInterp);
    chkBaliseInter->setCheckState(!summary.sameInterp ? Qt::PartiallyChecked
                                  : summary.interp    ? Qt::Checked
                                                      : Qt::Unchecked);
    chkBaliseInter->setEnabled(editable);
    txBaliseZ->setText(summary.count > 0 && summary.sameAltitude ? Q(summary.altitude.Text()) : QString());
    // A half-checked box closes the altitude field too: some of the balises have no known altitude
    // to edit.
    txBaliseZ->setEnabled(editable && chkBaliseInter->checkState() == Qt::Unchecked);
    // The fields now mirror the balises, so the next ApplyPanel sends only what is touched from
    // here on.
    xyTouched = zTouched = symbolTouched = interpTouched = false;
    refused_ = nullptr;
}
STRING_FALSE_ALARMS_ON

void TBalisePage::RefreshBaliseTreeKeepingTyped() {
    // Saved before the rebuild, which ends in RefreshBalisePanel and so replaces the texts and
    // clears the flags and refused_.
    const QString x = txBaliseX->text(), y = txBaliseY->text(), z = txBaliseZ->text();
    const bool xy = xyTouched, typedZ = zTouched;
    QLineEdit* const refused = refused_;
    RefreshBaliseTree();
    // Untouched fields keep the text just computed with the new calibration; only typed text is
    // put back.
    if (xy) {
        txBaliseX->setText(x);
        txBaliseY->setText(y);
    }
    if (typedZ) txBaliseZ->setText(z);
    // Without the flags CommitEdits would pass over the restored text. The refused pointer is
    // still good, as the rebuild replaces tree items and not the panel's fields.
    xyTouched = xy;
    zTouched = typedZ;
    refused_ = refused;
}

bool TBalisePage::CommitEdits() {
    // A field refused earlier is tried again here, since its touched flag is still set. With
    // nothing typed and nothing refused the result is true.
    if (!updating && (xyTouched || zTouched)) ApplyPanel();
    return !refused_;
}

void TBalisePage::SymbolChosen() {
    symbolTouched = true;
    ApplyPanel();
}

void TBalisePage::UnknownClicked() {
    if (updating) return;
    // Once clicked, the box gives one answer for all the selected balises, so the mixed state is
    // withdrawn until the panel is refreshed.
    chkBaliseInter->setTristate(false);
    interpTouched = true;
    ApplyPanel();
}

void TBalisePage::ApplyPanel() {
    if (updating) return;
    TBaliseEdit edit;
    if (symbolTouched && cbSymbols->currentIndex() >= 0) edit.symbol = cbSymbols->currentData().toInt();
    const int f = cbBaliseFormat->currentIndex();
    const std::string x = txBaliseX->text().toStdString();
    const std::string y = txBaliseY->text().toStdString();
    const std::string z = txBaliseZ->text().toStdString();
    // A position needs both coordinates and a valid format; with one of them empty it is not
    // applied, and the half typed text is looked after at the end.
    const bool position =
        xyTouched && !x.empty() && !y.empty() && f >= 0 && f < static_cast<int>(formats.size());
    // Emptied over an altitude shown, the field is refused rather than left blank over the one kept.
    const bool altitudeTyped =
        zTouched && (!QString::fromStdString(z).trimmed().isEmpty() ||
                     SummarizeBalises(SelectionOf(Doc(), SelectedBalises())).sameAltitude);
    // A position or altitude that does not read is refused with the program's message,
    // not read up to its first wrong character ("441O00" would move the balise 440 km),
    // and so is a position that names no place of its grid or an altitude no place has.
    const TPositionField unread =
        position ? UnreadPositionField(formats[f]->GridType() == GridLatLon, x, y) : TPositionField::None;
    TAltitude altitude;
    TPos pos;
    std::string refusal;
    // Cleared before the checks, so that a field corrected since the last try no longer counts as
    // refused. The checks run in order, and the first failing one names the field.
    refused_ = nullptr;
    if (unread != TPositionField::None) {
        refused_ = unread == TPositionField::X ? txBaliseX : txBaliseY;
    } else if (position && !ParsedPositionNamesAPlace(Doc().Scaler, *formats[f], x, y, pos)) {
        // The field that makes it no place beside the other coordinate as shown.
        const TBaliseSummary summary = SummarizeBalises(SelectionOf(Doc(), SelectedBalises()));
        std::string shownX, shownY;
        if (summary.count > 0 && summary.samePos)
            FormatPosition(Doc().Scaler, *formats[f], summary.pos, shownX, shownY);
        // Takes the results of the trial pairs, so that pos is not written while the field at
        // fault is looked for.
        TPos scratch;
        const auto namesAPlace = [&](const std::string& px, const std::string& py) {
            return ParsedPositionNamesAPlace(Doc().Scaler, *formats[f], px, py, scratch);
        };
        refused_ = FieldNamingNoPlace(namesAPlace, *txBaliseX, *txBaliseY, shownX, shownY,
                                      txBaliseY->hasFocus() ? *txBaliseY : *txBaliseX);
        refusal = FieldRefusal(strid::FieldNoPlace, refused_);
    } else if (altitudeTyped && !ReadAltitude(z, altitude)) {
        refused_ = txBaliseZ;
        refusal = AltitudeRefusal(FieldCaption(txBaliseZ), txBaliseZ->text().trimmed().toStdString());
    }
    // An unread coordinate has no refusal text of its own and goes straight to ReportInputRead, as
    // does a refusal that ReportInputRefused returns false for.
    if (refusal.empty() || !ReportInputRefused(*this, refusal)) ReportInputRead(host, refused_ == nullptr);
    // Nothing is applied while a field is refused, not even a symbol or box touched along with it:
    // the flags stay set and all of it waits for the next try.
    if (refused_) return;
    if (position) edit.pos = pos;
    if (interpTouched && chkBaliseInter->checkState() != Qt::PartiallyChecked)
        edit.interp = chkBaliseInter->checkState() == Qt::Checked;
    if (altitudeTyped) edit.altitude = altitude;
    // Worked out before ApplyEdit, whose refresh clears xyTouched. X "12" with Y empty is half
    // typed; both filled or both empty is not.
    const bool halfTyped = xyTouched && x.empty() != y.empty();
    ApplyEdit(edit);
    // One coordinate typed over balises at different places (which show none) waits for
    // the other: the panel refilled from the balises must not take it away.
    if (halfTyped && txBaliseX->text().isEmpty() && txBaliseY->text().isEmpty()) {
        // Reached only when the refresh left both fields blank; where the balises share a
        // position, its coordinates stay shown and the half typed text is dropped.
        txBaliseX->setText(Q(x));
        txBaliseY->setText(Q(y));
        xyTouched = true;
    }
}

void TBalisePage::FillSymbols(std::int8_t symbolSet) {
    FillSymbolCombo(*cbSymbols, symbolSet);
    // The refilled list has lost its current entry, so the panel picks the selected balises'
    // symbol in it again.
    RefreshBalisePanel();
}
