/*
 * Builds and runs the page that lists the document's releves and edits the current one. An edit
 * takes its undo step first, then changes the document, then asks the host to invalidate it. The
 * two refresh methods copy the document back into the widgets with updating set, so that the
 * signals they cause are not taken for edits. Typed numbers go through AzimuthOrDistanceExit, when
 * a field is left or when CommitEdits runs, and refused_ remembers the field whose text could not
 * be taken. A choice in the list goes through SelectReleve, where host.change may refuse it.
 */
#include "ui/windows/releve_page.h"

#include "calibration/grid_conversion.h"
#include "calibration/scaler.h"
#include "foundation/c_format.h"
#include "foundation/date_text.h"
#include "foundation/distance.h"
#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/typed_number.h"
#include "foundation/util_guards.h"
#include "foundation/windows/dialog_base.h"
#include "foundation/windows/field_caption.h"
#include "foundation/windows/list_columns.h"
#include "platform/qt_text.h"
#include "route/route.h"
#include "route/undo.h"
#include "ui/number_text.h"
#include "ui/releve_display_grid.h"
#include "ui/releve_input.h"
#include "ui/windows/current_changes.h"
#include "ui/windows/input_refusal.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TRelevePage::TRelevePage(QWidget* parent, TPageHost h) : TGuardedEvents(parent), host(std::move(h)) {
    NameComponent(this, "panReleves", -1);
    BuildLayout();
}

void TRelevePage::BuildLayout() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* buttons = new QHBoxLayout;
    btReleveCreate = new QPushButton(QStringLiteral("&Create"), this);
    NameComponent(btReleveCreate, "btReleveCreate", strid::ButtonCreate);
    btReleveDelete = new QPushButton(QStringLiteral("&Delete"), this);
    NameComponent(btReleveDelete, "btReleveDelete", strid::ButtonDelete);
    buttons->addWidget(btReleveCreate);
    buttons->addWidget(btReleveDelete);
    layout->addLayout(buttons);
    // The handler is looked up at the click, so it may be set after construction; until then the
    // button does nothing.
    Connect(btReleveCreate, &QPushButton::clicked, [this] {
        if (createHandler) createHandler();
    });
    Connect(btReleveDelete, &QPushButton::clicked, [this] { DeleteCurrentReleve(); });

    lvReleves = new QTreeWidget(this);
    NameComponent(lvReleves, "lvReleves", -1);
    lvReleves->setRootIsDecorated(false);
    lvReleves->setHeaderLabels(
        {Q(LoadStr(strid::ColumnName)), QStringLiteral("Date"), Q(LoadStr(strid::ColumnHour))});
    FitColumnsToContents(*lvReleves);
    // F2 edits the name column whatever column is current (eventFilter).
    lvReleves->setEditTriggers(QAbstractItemView::DoubleClicked);
    lvReleves->installEventFilter(this);
    // Selecting rows from code raises this signal too, and updating keeps that from passing for
    // the user's choice. An emptied selection is ignored, so the current releve stays as it is.
    Connect(lvReleves, &QTreeWidget::itemSelectionChanged, [this] {
        if (updating) return;
        const QList<QTreeWidgetItem*> rows = lvReleves->selectedItems();
        if (!Doc().Releves.empty() && !rows.isEmpty())
            SelectReleve(lvReleves->indexOfTopLevelItem(rows.front()), -2);
    });
    Connect(lvReleves, &QTreeWidget::itemChanged, [this](QTreeWidgetItem* item, int) { RowRenamed(item); });
    layout->addWidget(lvReleves, 1);

    auto* grpReleveInfo = new QGroupBox(QStringLiteral("Info"), this);
    NameComponent(grpReleveInfo, "grpReleveInfo", -1);
    auto* info = new QVBoxLayout(grpReleveInfo);
    lbReleveFormat = new QLabel(grpReleveInfo);
    NameComponent(lbReleveFormat, "lbReleveFormat", -1);
    info->addWidget(lbReleveFormat);
    lvRelevePoints = new QTreeWidget(grpReleveInfo);
    NameComponent(lvRelevePoints, "lvRelevePoints", -1);
    lvRelevePoints->setRootIsDecorated(false);
    lvRelevePoints->setHeaderLabels({QStringLiteral("n\u00B0"), QStringLiteral("x"), QStringLiteral("y")});
    FitColumnsToContents(*lvRelevePoints);
    info->addWidget(lvRelevePoints);
    auto* form = new QFormLayout;
    txReleveComment = new QLineEdit(grpReleveInfo);
    NameComponent(txReleveComment, "txReleveComment", -1);
    auto* label12 = new QLabel(QStringLiteral("&Comment :"), grpReleveInfo);
    NameComponent(label12, "Label12", strid::LabelComment);
    label12->setBuddy(txReleveComment);
    form->addRow(label12, txReleveComment);
    txReleveAzimut = new QLineEdit(grpReleveInfo);
    NameComponent(txReleveAzimut, "txReleveAzimut", -1);
    form->addRow(QStringLiteral("&Azimut :"), txReleveAzimut);
    auto* distance = new QHBoxLayout;
    txReleveDistance = new QLineEdit(grpReleveInfo);
    NameComponent(txReleveDistance, "txReleveDistance", -1);
    lbReleveDistanceUnit = new QLabel(grpReleveInfo);
    NameComponent(lbReleveDistanceUnit, "lbReleveDistanceUnit", -1);
    distance->addWidget(txReleveDistance);
    distance->addWidget(lbReleveDistanceUnit);
    auto* distanceLabel = new QLabel(QStringLiteral("&Distance :"), grpReleveInfo);
    distanceLabel->setBuddy(txReleveDistance); // a layout as field takes no buddy of its own
    form->addRow(distanceLabel, distance);
    info->addLayout(form);
    layout->addWidget(grpReleveInfo);
    // editingFinished comes on Return and again when the focus leaves, so the handlers must bear a
    // second call: the comment is compared with the stored one, and an applied number has its
    // modified flag cleared.
    Connect(txReleveComment, &QLineEdit::editingFinished, [this] { CommentExit(); });
    Connect(txReleveAzimut, &QLineEdit::editingFinished, [this] { AzimuthOrDistanceExit(false); });
    Connect(txReleveDistance, &QLineEdit::editingFinished, [this] { AzimuthOrDistanceExit(true); });
}

// Rebuilds the list from the document, then fills the detail for the current releve. Texts typed
// and not yet applied are dropped, so a caller that wants them kept has to run CommitEdits first.
void TRelevePage::RefreshReleveList() {
    const qorUtil::TBoolSaver guard(updating, true);
    TRoute& doc = Doc();
    lvReleves->clear();
    const bool any = !doc.Releves.empty();
    for (QWidget* w : std::initializer_list<QWidget*>{lvReleves, btReleveDelete, txReleveComment,
                                                      txReleveAzimut, txReleveDistance})
        w->setEnabled(any);
    lvRelevePoints->clear();
    // setText, never clear(): clearing is an edit of the user's, undoable and marking the field typed.
    txReleveComment->setText(QString());
    txReleveAzimut->setText(QString());
    txReleveDistance->setText(QString());
    // The refusal goes with the text it was about; left set, it would make CommitEdits return
    // false over an emptied field.
    refused_ = nullptr;
    lbReleveFormat->setText(QString());
    lbReleveDistanceUnit->setText(QString());
    if (!any) return;
    for (const TReleve& r : doc.Releves) {
        auto* row = new QTreeWidgetItem(lvReleves, QStringList{Q(r.GetLabel()), Q(ShortDateText(r.GetDate())),
                                                               Q(LongTimeText(r.GetDate()))});
        // Tree items are not editable by default; without this flag neither a double click nor F2
        // could open the name editor.
        row->setFlags(row->flags() | Qt::ItemIsEditable);
    }
    // topLevelItem gives null for an index outside the list, in which case no row is selected.
    if (QTreeWidgetItem* current = lvReleves->topLevelItem(doc.CurrentReleve)) {
        lvReleves->setCurrentItem(current);
        lvReleves->scrollToItem(current);
    }
    RefreshReleveDetail();
}

// Fills the info group from the current releve and overwrites whatever the fields hold. With no
// valid current index it returns before touching a widget.
void TRelevePage::RefreshReleveDetail() {
    TRoute& doc = Doc();
    if (doc.CurrentReleve < 0 || doc.CurrentReleve >= static_cast<int>(doc.Releves.size())) return;
    const qorUtil::TBoolSaver guard(updating, true);
    TReleve& releve = doc.Releves[doc.CurrentReleve];
    // With an unchanged point count the rows are reused and only their texts replaced. Otherwise
    // all go and the loop makes them anew: from 3 points to 2, the third row would else remain.
    if (lvRelevePoints->topLevelItemCount() != releve.GetPointCount()) lvRelevePoints->clear();
    const TOptions& options = GetOptions();
    // A scaler for this call alone: ReleveDisplayGrid sets it up, and the description, the axis
    // names and the formatted coordinates below all come from it, so they agree with each other.
    TScaler display(TScaler::WithoutPlugin{});
    ReleveDisplayGrid(display, doc.Scaler, releve, options.PositionUnit == 1);
    lbReleveFormat->setText(Q(display.GetGridDescription()));
    // This position holds no point; it only carries the grid type to ask for the axis names, so
    // the headers are right even for a releve without points.
    TGridPos names;
    names.gridType = display.GridType();
    lvRelevePoints->headerItem()->setText(1, Q(names.GetXName()));
    lvRelevePoints->headerItem()->setText(2, Q(names.GetYName()));
    for (int i = 0; i < releve.GetPointCount(); ++i) {
        TGridPos grid;
        ConvertPosToGrid(grid, releve.GetPoint(i)->Pos, doc.Scaler, display);
        std::string x, y;
        grid.Format(x, y, display.datum);
        QTreeWidgetItem* row = lvRelevePoints->topLevelItem(i);
        if (!row) row = new QTreeWidgetItem(lvRelevePoints);
        row->setText(0, QString::number(i + 1));
        row->setText(1, Q(x));
        row->setText(2, Q(y));
        row->setTextAlignment(1, Qt::AlignRight);
        row->setTextAlignment(2, Qt::AlignRight);
    }
    txReleveComment->setText(Q(releve.GetComment()));
    double azimuth = 0.0, distance = 0.0;
    // An azimuth and a distance need two points; with fewer, both are shown as zero.
    if (releve.GetPointCount() >= 2) releve.GetAzimuthDistance(azimuth, distance, doc.Scaler);
    txReleveAzimut->setText(Q(qorUtil::FormatC("%.01lf", azimuth)));
    // The default TDistance supplies the unit. AzimuthOrDistanceExit takes the same unit to turn a
    // typed number back into metres, so the two places must stay alike.
    const TDistance shown(MetersToUnit(distance, TDistance().GetUnit()), TDistance().GetUnit());
    txReleveDistance->setText(Q(shown.Text()));
    // Unmodified fields are not applied when they are left, so the rounding on screen never
    // reaches the document: an azimuth of 45.26 is shown as 45.3 and stays 45.26.
    txReleveAzimut->setModified(false);
    txReleveDistance->setModified(false);
    refused_ = nullptr;
    lbReleveDistanceUnit->setText(Q(shown.UnitName()));
}

// Choosing the releve that is already current leaves the document alone and only opens the page
// and brings the first point into view. Any other index is applied through host.change, or
// directly when the host has none.
void TRelevePage::SelectReleve(int index, int previous) {
    TRoute& doc = Doc();
    if (previous == -2) previous = doc.CurrentReleve;
    if (previous == index) {
        Open();
        ShowCurrentReleve();
        return;
    }
    // The lambda holds references to this call's locals, so host.change has to run it before
    // returning and must not keep it.
    const auto apply = [&] {
        doc.SetCurrentReleve(index);
        if (host.invalidateDocument) host.invalidateDocument();
    };
    // Only the direct path follows up here; after a change that host.change accepted, this method
    // does nothing more to the page.
    if (!host.change) {
        apply();
        FollowCurrentReleve();
    } else if (!host.change(ccReleve, apply)) {
        // Refused: the list shows the current releve again, and the field the user went
        // back to keeps its text and the focus.
        SelectCurrentRow();
    }
}

// The keys go to the list, where the arrows pick the next releve and F2 renames it.
void TRelevePage::Open() {
    if (host.activate) host.activate();
    lvReleves->setFocus();
}

// Reads the current index from the document, so it must come after the change. The row is selected
// silently and therefore does not lead back into SelectReleve.
void TRelevePage::FollowCurrentReleve() {
    Open();
    RefreshReleveDetail();
    SelectCurrentRow();
    ShowCurrentReleve();
}

// Without the guard, selecting the row would raise the selection signal and start another
// SelectReleve.
void TRelevePage::SelectCurrentRow() {
    const qorUtil::TBoolSaver guard(updating, true);
    if (QTreeWidgetItem* row = lvReleves->topLevelItem(Doc().CurrentReleve)) {
        lvReleves->setCurrentItem(row);
        lvReleves->scrollToItem(row);
    }
}

// Asks only the widgets and refused_, never the document.
bool TRelevePage::HoldsTyped() const {
    return refused_ || txReleveComment->isModified() || txReleveAzimut->isModified() ||
           txReleveDistance->isModified();
}

// Applies the comment, then the azimuth, then the distance. Taking the azimuth refreshes the
// detail, but a typed distance is put back with its modified flag, so it is still found here. The
// distance is tried only while no refusal stands.
bool TRelevePage::CommitEdits() {
    // While the page is being filled from the document there is nothing of the user's to apply.
    if (updating) return true;
    if (txReleveComment->isModified()) {
        CommentExit();
        // CommentExit leaves the flag set; still set, it would make HoldsTyped report a comment
        // that is already stored.
        txReleveComment->setModified(false);
    }
    if (txReleveAzimut->isModified()) AzimuthOrDistanceExit(false);
    if (!refused_ && txReleveDistance->isModified()) AzimuthOrDistanceExit(true);
    return !refused_;
}

void TRelevePage::ShowCurrentReleve() {
    TRoute& doc = Doc();
    if (doc.CurrentReleve < 0 || doc.CurrentReleve >= static_cast<int>(doc.Releves.size())) return;
    TReleve& releve = doc.Releves[doc.CurrentReleve];
    if (releve.GetPointCount() > 0 && host.ensureVisible)
        host.ensureVisible(static_cast<int>(releve.GetFirstPoint()->Screen.x),
                           static_cast<int>(releve.GetFirstPoint()->Screen.y));
}

bool TRelevePage::eventFilter(QObject* watched, QEvent* event) {
    if (watched != lvReleves || event->type() != QEvent::KeyPress ||
        static_cast<QKeyEvent*>(event)->key() != Qt::Key_F2)
        return TGuardedEvents::eventFilter(watched, event);
    const QList<QTreeWidgetItem*> rows = lvReleves->selectedItems();
    // Editing is asked for on column 0 by name, as the list's own trigger is the double click
    // alone. The key is consumed even when no row is selected.
    if (!rows.isEmpty()) lvReleves->editItem(rows.front(), 0);
    return true;
}

// Any change to an item arrives here, whatever its column. Rows stand in the order of doc.Releves,
// so the row index is the releve's index, and an unchanged label ends the matter without an undo
// step.
void TRelevePage::RowRenamed(QTreeWidgetItem* item) {
    if (updating) return;
    TRoute& doc = Doc();
    const int index = lvReleves->indexOfTopLevelItem(item);
    if (index < 0 || index >= static_cast<int>(doc.Releves.size())) return;
    const std::string text = item->text(0).toStdString();
    if (text == doc.Releves[index].GetLabel()) return;
    // The undo step is taken while the document still holds the old label.
    host.undo().Push(doc, "Modification label relev\xC3\xA9");
    doc.Releves[index].SetLabel(text);
    if (host.invalidateDocument) host.invalidateDocument();
}

void TRelevePage::DeleteCurrentReleve() {
    TRoute& doc = Doc();
    if (doc.Releves.empty()) return;
    host.undo().Push(doc, "Suppression de relev\xC3\xA9");
    doc.DeleteCurrentReleve();
    if (host.invalidateDocument) host.invalidateDocument();
    // The whole list is rebuilt, because the indexes after the deleted releve shift and the
    // current one has to be read again.
    RefreshReleveList();
}

// A field left untouched reads nothing of the document, which may be gone already
// when the closing window takes the focus away.
void TRelevePage::CommentExit() {
    if (updating || !txReleveComment->isModified()) return;
    TRoute& doc = Doc();
    if (doc.Releves.empty()) return;
    TReleve& releve = doc.Releves[doc.CurrentReleve];
    const std::string text = txReleveComment->text().toStdString();
    // A comment typed and then typed back to what it was leaves no undo step.
    if (text == releve.GetComment()) return;
    host.undo().Push(doc, "Modification commentaire relev\xC3\xA9");
    releve.SetComment(text);
    if (host.invalidateDocument) host.invalidateDocument();
}

// An unreadable number is refused and stays typed, as on the other pages: nothing
// changes, and the next commit asks about it (a 0 typed on purpose still deletes
// the end point).
void TRelevePage::AzimuthOrDistanceExit(bool distance) {
    QLineEdit* edit = distance ? txReleveDistance : txReleveAzimut;
    if (updating || !edit->isModified()) return;
    TRoute& doc = Doc();
    if (doc.Releves.empty()) return;
    // A new attempt voids this field's earlier refusal. One that concerns the other field stands,
    // as its text is still not taken.
    if (refused_ == edit) refused_ = nullptr;
    // A typo is refused with the program's message, not read up to it ("1O0" is not 1).
    const std::string text = edit->text().toStdString();
    const std::optional<double> value = ReadsWholly(text) ? ReadReleveNumber(text) : std::nullopt;
    ReportInputRead(host, value.has_value());
    if (!value) {
        refused_ = edit;
        return;
    }
    const double number = value.value_or(0.0);
    // A distance that reads may still be none a releve can have.
    if (std::string refusal;
        distance && !ReadTypedNumber(text, FieldCaption(edit), ReleveDistanceDomain(), refusal)) {
        ReportInputRefused(*this, refusal);
        // The modified flag stays set, so the next commit tries this text again, just as for an
        // unreadable number.
        refused_ = edit;
        return;
    }
    // Pushed only after both checks, so refused input leaves no undo step. The literal is split
    // because a hex escape takes every hex digit that follows: joined up, the "e" of "es" would
    // become part of \xA9.
    host.undo().Push(doc, "Modification donn\xC3\xA9"
                          "es relev\xC3\xA9");
    TReleve& releve = doc.Releves[doc.CurrentReleve];
    if (distance) {
        // An end point made anew lies on the bearing shown, due north after a distance of 0.
        const bool endPointMade = releve.GetPointCount() == 1;
        // The number is in the unit shown and is handed over in metres: 1.5 typed in kilometres
        // goes in as 1500. The point count had to be read before this call, which can add the end
        // point.
        releve.SetDistance(UnitToMeters(number, TDistance().GetUnit()), doc.Scaler);
        // The bearing is the field's text, so an azimuth typed but not yet applied counts too:
        // with "45.0" shown, the new end point is set at 45. A text that does not read gives 0.
        const std::string bearing = txReleveAzimut->text().toStdString();
        if (endPointMade)
            releve.SetAzimuth(ReadsWholly(bearing) ? ReadReleveNumber(bearing).value_or(0.0) : 0.0,
                              doc.Scaler);
    } else
        releve.SetAzimuth(number, doc.Scaler);
    // The other edit's text typed and not yet taken stays over the figures shown anew.
    QLineEdit* other = distance ? txReleveAzimut : txReleveDistance;
    // Saved before the refresh, which overwrites both fields and clears refused_. Here refused_
    // can only be null or the other field, as this one's refusal was cleared above.
    const bool otherTyped = other->isModified();
    const QString otherText = other->text();
    QLineEdit* const refused = refused_;
    RefreshReleveDetail();
    if (otherTyped) {
        other->setText(otherText);
        // setText clears the modified flag, so it is set again afterwards; otherwise the restored
        // text would never be applied.
        other->setModified(true);
        refused_ = refused;
    }
    if (host.invalidateDocument) host.invalidateDocument();
}
