/*
 * Asks for a start point, a bearing, a distance and a comment, and adds a releve made from them to
 * the route. Prepare comes first: it hands over the document and the undo stack, which are used
 * afterwards without a test for null, and fills the lists. The start comes from one of six sources
 * chosen by radio button, and GetStartPoint turns the checked one into a point. Ok runs Accept,
 * where UnreadField refuses bad texts before the document is changed. A point picked on the map
 * comes back through PointPicked.
 */
#include "ui/windows/releve_dialog.h"

#include "calibration/scaler.h"
#include "foundation/distance.h"
#include "foundation/number_format.h"
#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/typed_number.h"
#include "foundation/util_guards.h"
#include "foundation/windows/field_caption.h"
#include "platform/qt_text.h"
#include "platform/string_false_alarms.h"
#include "platform/ui_provider.h"
#include "route/releve_palette.h"
#include "route/route.h"
#include "route/undo.h"
#include "ui/number_text.h"
#include "ui/releve_input.h"
#include "ui/windows/input_refusal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Only the beacon rows of cbBalise carry these two values; a header or separator row has none,
// which is how it is told apart. They are indices into BaliseSets and into the Points of that set.
constexpr int kBaliseSetRole = Qt::UserRole;
constexpr int kBaliseIndexRole = Qt::UserRole + 1;

} // namespace

TfrmReleve::TfrmReleve(QWidget* parent) : TDialogBase(parent, "frmReleve", -1) {
    auto* layout = new QVBoxLayout(this);
    auto* grpFrom = Named(new QGroupBox(QStringLiteral("From"), this), "grpFrom", strid::ColumnFrom);
    auto* grid = new QGridLayout(grpFrom);
    // The six radio buttons share grpFrom as parent, so Qt keeps at most one of them checked;
    // GetStartPoint relies on that.
    opGPS = Named(new QRadioButton(QStringLiteral("Real Time position"), grpFrom), "opGPS",
                  strid::OptionRealTimePosition);
    opRoute = Named(new QRadioButton(QStringLiteral("Current Position"), grpFrom), "opRoute",
                    strid::OptionCurrentPosition);
    opClic = Named(new QRadioButton(QStringLiteral("Point :"), grpFrom), "opClic");
    lbX = Named(new QLabel(QStringLiteral("&x :"), grpFrom), "lbX");
    txX = Named(new QLineEdit(grpFrom), "txX");
    lbY = Named(new QLabel(QStringLiteral("y :"), grpFrom), "lbY");
    txY = Named(new QLineEdit(grpFrom), "txY");
    lbX->setBuddy(txX);
    cbPointFormat = Named(new QComboBox(grpFrom), "cbPointFormat");
    btPointClic =
        Named(new QPushButton(QStringLiteral("&Click"), grpFrom), "btPointClic", strid::ButtonClick);
    btPointClic->setFocusPolicy(Qt::NoFocus);
    opReleve = Named(new QRadioButton(QStringLiteral("Record"), grpFrom), "opReleve", strid::OptionRecord);
    cbReleve = Named(new QComboBox(grpFrom), "cbReleve");
    opBalise = Named(new QRadioButton(QStringLiteral("Beacon"), grpFrom), "opBalise", strid::OptionBeacon);
    cbBalise = Named(new QComboBox(grpFrom), "cbBalise");
    opAPRS =
        Named(new QRadioButton(QStringLiteral("APRS Mobile"), grpFrom), "opAPRS", strid::OptionAprsMobile);
    cbAPRS = Named(new QComboBox(grpFrom), "cbAPRS");
    grid->addWidget(opGPS, 0, 0, 1, 3);
    grid->addWidget(opRoute, 1, 0, 1, 3);
    grid->addWidget(opClic, 2, 0);
    grid->addWidget(cbPointFormat, 2, 1, 1, 2);
    grid->addWidget(lbX, 3, 0);
    grid->addWidget(txX, 3, 1, 1, 2);
    grid->addWidget(lbY, 4, 0);
    grid->addWidget(txY, 4, 1);
    grid->addWidget(btPointClic, 4, 2);
    grid->addWidget(opReleve, 5, 0);
    grid->addWidget(cbReleve, 5, 1, 1, 2);
    grid->addWidget(opBalise, 6, 0);
    grid->addWidget(cbBalise, 6, 1, 1, 2);
    grid->addWidget(opAPRS, 7, 0);
    grid->addWidget(cbAPRS, 7, 1, 1, 2);
    layout->addWidget(grpFrom);

    auto* form = new QFormLayout;
    cbComment = Named(new QComboBox(this), "cbComment");
    cbComment->setEditable(true);
    auto* commentLabel = Named(new QLabel(QStringLiteral("&Comment :"), this), "Label2", strid::LabelComment);
    commentLabel->setBuddy(cbComment);
    form->addRow(commentLabel, cbComment);
    txAzimut = Named(new QLineEdit(QStringLiteral("0"), this), "txAzimut");
    form->addRow(QStringLiteral("&Azimut :"), txAzimut);
    txReleve = Named(new QLineEdit(this), "txReleve");
    auto* lbUnitAdd = Named(new QLabel(Q(DistanceUnitShortName(TDistance().GetUnit())), this), "lbUnitAdd");
    auto* distance = new QHBoxLayout;
    distance->addWidget(txReleve);
    distance->addWidget(lbUnitAdd);
    auto* distanceLabel = new QLabel(QStringLiteral("&Distance :"), this);
    distanceLabel->setBuddy(txReleve); // a layout as field takes no buddy of its own
    form->addRow(distanceLabel, distance);
    txReleve->setText(Q(TDistance(0.0, TDistance().GetUnit()).Text()));
    layout->addLayout(form);
    chkAutoSave = Named(new QCheckBox(QStringLiteral("Automatically save document after each record"), this),
                        "chkAutoSave", strid::CheckAutoSaveAfterRecord);
    layout->addWidget(chkAutoSave);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* btOk =
        Named(buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole), "btOk");
    btOk->setDefault(true);
    Named(buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole), "btCancel",
          strid::ButtonCancel);
    layout->addWidget(buttons);
    // The dialog goes before the save it asks for, which lets events through: its Ok
    // cannot add and save again meanwhile, and the main window's Stop is within reach.
    Connect(buttons, &QDialogButtonBox::accepted, [this] {
        // Accept, with a capital, checks the input and adds the releve, while accept() closes the
        // window. A refusal leaves the dialog open with its texts.
        if (!Accept()) return;
        const bool saveNow = chkAutoSave->isChecked();
        accept();
        if (saveNow && save) save();
    });
    Connect(buttons, &QDialogButtonBox::rejected, [this] { reject(); });
    // activated comes from a choice made by the user, not from setCurrentIndex, so filling the
    // lists in Prepare does not move the radio button.
    Connect(cbReleve, &QComboBox::activated, [this] { opReleve->setChecked(true); });
    Connect(cbBalise, &QComboBox::activated, [this] { opBalise->setChecked(true); });
    Connect(cbAPRS, &QComboBox::activated, [this] {
        cbComment->setEditText(cbAPRS->currentText());
        opAPRS->setChecked(true);
    });
    Connect(cbPointFormat, &QComboBox::activated, [this] { SetPointFormat(nullptr); });
    Connect(btPointClic, &QPushButton::clicked, [this] {
        if (!pickRequested) return;
        // The dialog closes before the pick is asked for, so that it is not in the way of the map;
        // reject() is used because nothing is to be added yet.
        reject();
        pickRequested();
    });
}

// The pointers are kept and nothing behind them is copied, so the document, the undo stack and the
// formats must outlive the use of the dialog. formatNames has to run parallel to list, as the row
// in the combo box serves as index into it.
void TfrmReleve::Prepare(TRoute* document, TUndo* undoStack, const TCoordinateFormats* list,
                         const QStringList& formatNames, int selectedFormat) {
    // While this is set, SetPointFormat leaves LastRelevePointFormat alone: filling the list is
    // not a choice of the user.
    const qorUtil::TBoolSaver guard(preparing, true);
    doc = document;
    undo = undoStack;
    formats = list;
    TOptions& options = GetOptions();
    opRoute->setEnabled(!doc->Points.empty());
    opReleve->setEnabled(!doc->Releves.empty());
    cbReleve->setEnabled(!doc->Releves.empty());
    opBalise->setEnabled(doc->HasBalises());
    cbBalise->setEnabled(doc->HasBalises());
    opAPRS->setEnabled(!doc->Mobiles.empty());
    cbAPRS->setEnabled(!doc->Mobiles.empty());
    // The live position is offered while its window is shown, even before a position
    // came (OK then says so); once that window was opened and hidden, the route, a
    // mobile or a releve comes before a typed point.
    const TLiveState live = liveState ? liveState() : TLiveState{};
    opGPS->setEnabled(live.exists && live.shown);
    QRadioButton* chosen = opClic;
    if (live.exists && live.shown)
        chosen = opGPS;
    else if (live.exists)
        for (QRadioButton* choice : {opRoute, opAPRS, opReleve})
            if (choice->isEnabled()) {
                // The first enabled button wins, so the enabling above has to be done by now. With
                // no route points but a mobile in the document, opAPRS is taken.
                chosen = choice;
                break;
            }
    chosen->setChecked(true);

    cbReleve->clear();
    for (const TReleve& r : doc->Releves)
        cbReleve->addItem(Q(r.GetLabel()));
    if (!doc->Releves.empty()) cbReleve->setCurrentIndex(doc->CurrentReleve);
    FillBaliseList();
    cbAPRS->clear();
    int selectedMobile = -1;
    // The index follows the order of Mobiles while the box is sorted, so the selection is found
    // again by name. With M2 and M1 in the document and M2 selected, selectedMobile is 0 and the
    // row is 1. With several selected, the last one counts.
    for (std::size_t i = 0; i < doc->Mobiles.size(); ++i)
        if (doc->Mobiles[i].Selected) selectedMobile = static_cast<int>(i);
    QStringList mobiles;
    for (const TWayPoint& m : doc->Mobiles)
        mobiles << Q(m.Name);
    mobiles.sort();
    cbAPRS->addItems(mobiles);
    if (selectedMobile >= 0) cbAPRS->setCurrentIndex(mobiles.indexOf(Q(doc->Mobiles[selectedMobile].Name)));

    cbPointFormat->clear();
    cbPointFormat->addItems(formatNames);
    // A remembered format that is not in the list gives -1, and the caller's choice is used
    // instead.
    const int last = formatNames.indexOf(Q(options.LastRelevePointFormat));
    cbPointFormat->setCurrentIndex(last >= 0 ? last : selectedFormat);
    SetPointFormat(nullptr);
    chkAutoSave->setChecked(options.AutoSaveAfterReleve);
    btPointClic->setEnabled(static_cast<bool>(pickRequested));

    // clear() also empties the edit text, so it is saved first: a comment typed at an earlier
    // opening is offered again, and an empty one falls back to SendAPRSid.
    const QString text = cbComment->currentText();
    cbComment->clear();
    cbComment->addItem(Q(options.SendAPRSid));
    for (const TRelevePalette::TColoredID& rule : GetRelevePalette()->Rules)
        cbComment->addItem(Q(rule.ID));
    for (const TReleve& r : doc->Releves)
        cbComment->addItem(Q(r.GetComment()));
    cbComment->setEditText(text.isEmpty() ? Q(options.SendAPRSid) : text);
}

// The list may have been rebuilt, or nothing chosen: the index is bounded to it.
int TfrmReleve::FormatIndex() const {
    return BoundFormatIndex(cbPointFormat->currentIndex(), formats ? static_cast<int>(formats->size()) : 0);
}

// Puts the axis names of the chosen format on the captions, and writes a position when one is
// given. With null the texts in the fields stay as they are and will be read in the newly chosen
// format. A position is converted through the document's scaler; shownX and shownY keep the texts
// written, for UnreadField to set against what was typed since.
STRING_FALSE_ALARMS_OFF
void TfrmReleve::SetPointFormat(const TPos* position) {
    TOptions& options = GetOptions();
    if (!preparing && cbPointFormat->currentText().toStdString() != options.LastRelevePointFormat) {
        options.LastRelevePointFormat = cbPointFormat->currentText().toStdString();
        options.Modified = true;
    }
    const int f = FormatIndex();
    if (f < 0) return;
    const TScaler& format = *(*formats)[f];
    TGridPos names;
    names.gridType = format.GridType();
    // The ampersand makes a keyboard shortcut to txX, the label's buddy; lbY has no buddy and gets
    // no ampersand.
    lbX->setText(Q("&" + names.GetXName() + " :"));
    lbY->setText(Q(names.GetYName() + " :"));
    if (position) {
        std::string x, y;
        FormatPosition(doc->Scaler, format, *position, x, y);
        txX->setText(Q(x));
        txY->setText(Q(y));
        shownX = x;
        shownY = y;
    }
}
STRING_FALSE_ALARMS_ON

void TfrmReleve::FillBaliseList() {
    cbBalise->clear();
    bool first = true;
    for (int s = 0; s < static_cast<int>(doc->BaliseSets.size()); ++s) {
        const TBaliseSet& set = doc->BaliseSets[s];
        if (set.Points.empty()) continue;
        // Sets of two, zero and one beacons give these rows: header, (0,0), (0,1), blank, header,
        // (2,0). The empty set shows no row but still counts in the stored index.
        if (!first) cbBalise->addItem(QString(), QVariant());
        first = false;
        cbBalise->addItem(Q(set.GetCaption() + " :"));
        for (int b = 0; b < static_cast<int>(set.Points.size()); ++b) {
            cbBalise->addItem(Q(set.Points[b].Name));
            cbBalise->setItemData(cbBalise->count() - 1, s, kBaliseSetRole);
            cbBalise->setItemData(cbBalise->count() - 1, b, kBaliseIndexRole);
        }
    }
    // The balise nearest to the live position, else to the current route point, is offered.
    const TLiveState live = liveState ? liveState() : TLiveState{};
    // reference may point into live, so that local has to last until the search is over.
    const TPos* reference = nullptr;
    if (live.exists && live.position)
        reference = &live.position->Pos;
    else if (!doc->Points.empty() && doc->Current != doc->Points.end())
        reference = &doc->Current->Pos;
    if (!reference) return;
    const TPos& ref = *reference;
    int best = -1;
    double bestDistance = 0.0;
    for (int i = 0; i < cbBalise->count(); ++i) {
        const QVariant s = cbBalise->itemData(i, kBaliseSetRole);
        if (!s.isValid()) continue;
        const TPos& p =
            doc->BaliseSets[s.toInt()].Points[cbBalise->itemData(i, kBaliseIndexRole).toInt()].Pos;
        // The distances are only compared with each other, so their unit does not matter. From
        // (0,0), a beacon at (3,4) gives 5 and beats one at (6,0); on a tie the earlier row stays.
        const double d = std::hypot(p.x - ref.x, p.y - ref.y);
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    // Row 0 is a header, so a beacon found is at row 1 or later, and -1 means there was none.
    if (best > 0) cbBalise->setCurrentIndex(best);
}

// Needs Prepare to have run, for the document's scaler. Called outside Prepare, it also remembers
// the chosen format when that differs from the stored one. Checking opClic makes the fields the
// start, whatever source was chosen before.
void TfrmReleve::PointPicked(const TPos& position) {
    SetPointFormat(&position);
    opClic->setChecked(true);
}

// Fills start from the checked source. False means that this source has nothing to give, and start
// is then untouched.
bool TfrmReleve::GetStartPoint(TWayPoint& start) {
    if (opGPS->isChecked()) {
        const TLiveState live = liveState ? liveState() : TLiveState{};
        if (!live.exists || !live.position) return false;
        start = *live.position;
        return true;
    }
    if (opRoute->isChecked()) {
        if (doc->Points.empty() || doc->Current == doc->Points.end()) return false;
        start = *doc->Current;
        return true;
    }
    if (opClic->isChecked()) {
        const int f = FormatIndex();
        if (f < 0 || txX->text().isEmpty() || txY->text().isEmpty()) return false;
        // The texts are not checked here: Accept has already let UnreadField refuse those that do
        // not read or that name no place.
        start = TWayPoint();
        ParsePosition(doc->Scaler, *(*formats)[f], txX->text().toStdString(), txY->text().toStdString(),
                      start.Pos);
        return true;
    }
    if (opReleve->isChecked()) {
        const int r = cbReleve->currentIndex();
        if (r < 0 || r >= static_cast<int>(doc->Releves.size()) || doc->Releves[r].GetPointCount() == 0)
            return false;
        start = *doc->Releves[r].GetFirstPoint();
        return true;
    }
    if (opBalise->isChecked()) {
        const int i = cbBalise->currentIndex();
        const QVariant s = i >= 0 ? cbBalise->itemData(i, kBaliseSetRole) : QVariant();
        if (!s.isValid()) return false; // a header or a separator
        // The indices were stored when the list was filled, so they are checked against the sets
        // as they are now.
        const int set = s.toInt(), b = cbBalise->itemData(i, kBaliseIndexRole).toInt();
        if (set >= static_cast<int>(doc->BaliseSets.size()) ||
            b >= static_cast<int>(doc->BaliseSets[set].Points.size()))
            return false;
        start = doc->BaliseSets[set].Points[b];
        return true;
    }
    if (opAPRS->isChecked()) {
        // Looked up by name, because the sorted rows do not follow the order of Mobiles.
        const TWayPoint* mobile = doc->FindMobile(cbAPRS->currentText().toStdString());
        if (!mobile) return false;
        start = *mobile;
        return true;
    }
    return false;
}

// The field whose text does not read wholly: a bearing, a distance, or a typed
// position in the chosen format (degrees or plain numbers). Empty fields are not typos.
QLineEdit* TfrmReleve::UnreadField() const {
    for (QLineEdit* number : {txAzimut, txReleve}) {
        const std::string text = number->text().toStdString();
        if (!text.empty() && !ReadsWholly(text)) return number;
    }
    const int f = FormatIndex();
    // A position is checked only when opClic is checked, so a text left in unused coordinate
    // fields does not block Ok. An empty coordinate passes here and is refused by GetStartPoint.
    if (!opClic->isChecked() || f < 0 || txX->text().isEmpty() || txY->text().isEmpty()) return nullptr;
    const bool degrees = (*formats)[f]->GridType() == GridLatLon;
    const std::string x = txX->text().toStdString();
    const std::string y = txY->text().toStdString();
    switch (UnreadPositionField(degrees, x, y)) {
    case TPositionField::X:
        return txX;
    case TPositionField::Y:
        return txY;
    default:
        break;
    }
    // A position that reads may still be no place of its grid: the field named is the one
    // that makes it so beside the other coordinate as shown, whichever has the focus.
    TPos pos;
    if (ParsedPositionNamesAPlace(doc->Scaler, *(*formats)[f], x, y, pos)) return nullptr;
    const auto namesAPlace = [&](const std::string& px, const std::string& py) {
        TPos scratch;
        return ParsedPositionNamesAPlace(doc->Scaler, *(*formats)[f], px, py, scratch);
    };
    return FieldNamingNoPlace(namesAPlace, *txX, *txY, shownX, shownY, txY->hasFocus() ? *txY : *txX);
}

// Every check comes before the undo entry and the new releve, so a refusal leaves the document as
// it was. True means that the releve has been added.
bool TfrmReleve::Accept() {
    // A typo is refused and stays in its field, not read up to it ("45 30" is no bearing of 45);
    // the message names the field and says why.
    if (QLineEdit* unread = UnreadField()) {
        const int f = FormatIndex();
        const bool position = unread == txX || unread == txY;
        // A coordinate can be refused in two ways: when both texts read, the position is no place
        // of its grid; otherwise a text is not a number. A bearing or distance field leaves this
        // false, so 45 30 typed as a bearing gives FieldNotANumber.
        const bool reads =
            position && f >= 0 &&
            UnreadPositionField((*formats)[f]->GridType() == GridLatLon, txX->text().toStdString(),
                                txY->text().toStdString()) == TPositionField::None;
        platform::Ui().ShowMessage(platform::ApplicationTitle(),
                                   FieldRefusal(reads ? strid::FieldNoPlace : strid::FieldNotANumber, unread),
                                   platform::MessageIcon::Warning);
        unread->setFocus();
        return false;
    }
    // A distance that reads may still be none a releve can have; an empty one is 0.
    if (std::string refusal; !txReleve->text().trimmed().isEmpty() &&
                             !ReadTypedNumber(txReleve->text().toStdString(), FieldCaption(txReleve),
                                              ReleveDistanceDomain(), refusal)) {
        platform::Ui().ShowMessage(platform::ApplicationTitle(), refusal, platform::MessageIcon::Warning);
        txReleve->setFocus();
        return false;
    }
    TDistance distance(0.0, TDistance().GetUnit());
    distance.SetText(txReleve->text().toStdString());
    // An empty bearing gives 0; other text that does not read has been refused above.
    const double azimuth = ReadReleveNumber(txAzimut->text().toStdString()).value_or(0.0);
    TWayPoint start;
    if (!GetStartPoint(start)) {
        // The literal is split because a hex escape takes in every hex digit that follows: the c
        // and the e would otherwise be read as part of the escape before them.
        platform::Ui().ShowMessage(platform::ApplicationTitle(),
                                   "Position de d\xC3\xA9part non sp\xC3\xA9"
                                   "cifi\xC3\xA9"
                                   "e",
                                   platform::MessageIcon::Warning);
        return false;
    }
    // The entry must be pushed before NewReleve, so that undo goes back to the document without
    // the new releve.
    undo->Push(*doc, "Ajout de Relev\xC3\xA9");
    // Read before NewReleve, which may change CurrentReleve; -1 tells releveAdded that there was
    // no releve before.
    const int previous = doc->Releves.empty() ? -1 : doc->CurrentReleve;
    doc->NewReleve(start.Pos, UnitToMeters(distance.Value, TDistance().GetUnit()), azimuth,
                   cbComment->currentText().toStdString());
    if (releveAdded) releveAdded(previous);
    TOptions& options = GetOptions();
    // The choice is stored only once a releve has been added, so Cancel or a refusal leaves the
    // option alone. Modified is set only on a real change.
    if (options.AutoSaveAfterReleve != chkAutoSave->isChecked()) {
        options.AutoSaveAfterReleve = chkAutoSave->isChecked();
        options.Modified = true;
    }
    return true;
}
