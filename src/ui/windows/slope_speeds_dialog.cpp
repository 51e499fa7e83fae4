/*
 * Lets the user edit the speed profiles of the shared speed computer and shows the durations they
 * give for the route. Edits go straight into the computer's profiles: showEvent keeps a backup,
 * btCancelClick puts it back and btOkClick saves. Changes to a profile's points mostly pass
 * through ApplyEdit, which sorts them and calls ShowProfile to rebuild the list, the fields, the
 * curve and the durations from the profile. The rows of the list and the entries of the combo box
 * have the same indexes as the points and the profiles. While updating_ is set, the selection
 * handler ignores changes made by the code itself.
 */
#include "ui/windows/slope_speeds_dialog.h"

#include "ui/windows/edit_signals.h"

#include "foundation/c_format.h"
#include "foundation/date_text.h"
#include "foundation/number_scan.h"
#include "foundation/options.h"
#include "foundation/setting_value.h"
#include "foundation/settings_save.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_guards.h"
#include "foundation/util_messages.h"
#include "foundation/util_text.h"
#include "foundation/windows/typed_field.h"
#include "platform/ui_provider.h"
#include "route/format_duration.h"
#include "route/route.h"
#include "route/speed_computer.h"
#include "route/undo.h"
#include "ui/profile_editing.h"
#include "ui/speed_units.h"
#include "ui/windows/slope_speed_curve.h"

#include "ui/windows/ok_cancel_row.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTime>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Used both to write the time field and to read it back, so the two must stay the same.
const QString kTimeFormat = QStringLiteral("HH:mm:ss");
const QTime kDefaultTime(9, 0, 0);

// Durations whose texts are the longest a duration of about that length shows
// as the speeds change: every part present, each with two digits.
std::vector<double> RoomyDurations(double seconds) {
    // For 5000 s there are no whole days, giving 86280 s (23 h 58 min) and 1798 s (29 min 58 s).
    // For 100000 s there is one day, giving 172680 s and, with a day more, 259080 s; at 9 days the
    // second text gains a digit. A negative duration counts as 0.
    const double days = std::floor(std::max(seconds, 0.0) / 86400.0);
    const double lastHour = 23 * 3600.0 + 58 * 60.0;
    std::vector<double> roomy{days * 86400.0 + lastHour};
    if (days == 0.0)
        roomy.push_back(29 * 60.0 + 58.0); // seconds are shown under half an hour
    else
        roomy.push_back((days + 1.0) * 86400.0 + lastHour); // one more digit of days
    return roomy;
}

} // namespace

TfrmSlopeSpeeds::TfrmSlopeSpeeds(QWidget* parent) : TDialogBase(parent, "frmSlopeSpeeds", -1) {
    resize(688, 447);
    auto* layout = new QVBoxLayout(this);
    auto* split = new QSplitter(Qt::Horizontal, this);
    auto* panLeft = Named(new QWidget(split), "panLeft");
    auto* leftLayout = new QVBoxLayout(panLeft);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* panCombo = new QGridLayout;
    panCombo->addWidget(Named(new QLabel(panLeft), "Label1", strid::LabelProfile), 0, 0);
    cbProfiles = Named(new QComboBox(panLeft), "cbProfiles");
    cbProfiles->setEditable(true);
    // Text typed here renames the current profile through cbProfilesExit; Enter must not add an
    // entry, as that would break the match between entries and profiles.
    cbProfiles->setInsertPolicy(QComboBox::NoInsert);
    panCombo->addWidget(cbProfiles, 0, 1, 1, 2);
    auto* btDeleteProfile = Named(new QPushButton(panLeft), "btDeleteProfile", strid::ButtonDelete);
    auto* btAddProfile = Named(new QPushButton(panLeft), "btAddProfile", strid::ButtonAdd);
    auto* btDuplicate = Named(new QPushButton(panLeft), "btDuplicate", strid::ButtonCopy);
    panCombo->addWidget(btDeleteProfile, 1, 0);
    panCombo->addWidget(btAddProfile, 1, 1);
    panCombo->addWidget(btDuplicate, 1, 2);
    leftLayout->addLayout(panCombo);
    lvPalette = Named(new QTreeWidget(panLeft), "lvPalette");
    lvPalette->setHeaderLabels({QString::fromStdString(LoadStr(strid::ColumnSlope)),
                                QString::fromStdString(LoadStr(strid::ColumnSpeed))});
    lvPalette->setColumnWidth(0, 100);
    lvPalette->setColumnWidth(1, 75);
    lvPalette->setRootIsDecorated(false);
    lvPalette->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Values are changed through the two fields or by dragging on the curve, not in the rows.
    lvPalette->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvPalette->header()->setSectionsClickable(false);
    leftLayout->addWidget(lvPalette, 1);

    auto* panRight = Named(new QWidget(split), "panRight");
    auto* rightLayout = new QVBoxLayout(panRight);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    tpbCurve = new TSlopeSpeedCurve(panRight);
    NameComponent(tpbCurve, "tpbCurve", -1);
    rightLayout->addWidget(tpbCurve, 1);
    // The point's fields on two rows, each with its button: on one row they made the window
    // wider than a small screen.
    auto* panEdit = new QGridLayout;
    auto* lbSlope = Named(new QLabel(panRight), "Label2", strid::LabelSlope);
    panEdit->addWidget(lbSlope, 0, 0);
    txSlope = Named(new QLineEdit(panRight), "txSlope");
    lbSlope->setBuddy(txSlope); // the caption a refusal names
    panEdit->addWidget(txSlope, 0, 1);
    panEdit->addWidget(new QLabel(QStringLiteral("%"), panRight), 0, 2);
    auto* lbSpeed = Named(new QLabel(panRight), "Label3", strid::LabelSpeed);
    panEdit->addWidget(lbSpeed, 1, 0);
    txSpeed = Named(new QLineEdit(panRight), "txSpeed");
    lbSpeed->setBuddy(txSpeed);
    panEdit->addWidget(txSpeed, 1, 1);
    // A filler text; showEvent puts in the name of the display unit.
    lbSpeedUnit = Named(new QLabel(QStringLiteral("Unit"), panRight), "lbSpeedUnit");
    panEdit->addWidget(lbSpeedUnit, 1, 2);
    auto* btAdd = Named(new QPushButton(panRight), "btAdd", strid::ButtonAdd);
    auto* btDelete = Named(new QPushButton(panRight), "btDelete", strid::ButtonDelete);
    panEdit->addWidget(btAdd, 0, 3);
    panEdit->addWidget(btDelete, 1, 3);
    rightLayout->addLayout(panEdit);
    split->addWidget(panLeft);
    split->addWidget(panRight);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);

    // The durations above the tools: side by side, a route's durations read whole made the
    // window wider than a small screen.
    auto* panResult = new QVBoxLayout;
    liResult = Named(new QListWidget(this), "liResult");
    // A display of results, kept out of the tab order.
    liResult->setFocusPolicy(Qt::NoFocus);
    liResult->setStyleSheet(QStringLiteral("QListWidget { background: palette(button); }"));
    panResult->addWidget(liResult, 1);
    auto* grpTools = Named(new QGroupBox(this), "grpTools", strid::GroupTools);
    auto* toolsLayout = new QGridLayout(grpTools);
    auto* GroupBox1 = Named(new QGroupBox(grpTools), "GroupBox1", strid::GroupSpeeds);
    auto* speedsLayout = new QVBoxLayout(GroupBox1);
    auto* btSpeedUp = Named(new QPushButton(QStringLiteral("+ 5%"), GroupBox1), "btSpeedUp");
    auto* btSpeedDown = Named(new QPushButton(QStringLiteral("- 5%"), GroupBox1), "btSpeedDown");
    speedsLayout->addWidget(btSpeedUp);
    speedsLayout->addWidget(btSpeedDown);
    toolsLayout->addWidget(GroupBox1, 0, 0, 2, 1);
    grpDateTime = Named(new QGroupBox(grpTools), "grpDateTime", strid::GroupTimeStamp);
    auto* dateLayout = new QGridLayout(grpDateTime);
    auto* btDateTimeRoute = Named(new QPushButton(grpDateTime), "btDateTimeRoute", strid::ButtonTimeStamp);
    dtpDate = Named(new QDateEdit(grpDateTime), "dtpDate");
    dtpDate->setCalendarPopup(true);
    dtpTime = Named(new QLineEdit(QStringLiteral("09:00:00"), grpDateTime), "dtpTime");
    // Wide enough for the whole time: the date beside it takes the row's room first.
    dtpTime->setMinimumWidth(dtpTime->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) +
                             2 * dtpTime->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 12);
    auto* udUp = Named(new QToolButton(grpDateTime), "udTimeUp");
    udUp->setArrowType(Qt::UpArrow);
    auto* udDown = Named(new QToolButton(grpDateTime), "udTimeDown");
    udDown->setArrowType(Qt::DownArrow);
    chkSection = Named(new QCheckBox(grpDateTime), "chkSection", strid::CheckDayPerSection);
    chkSection->setChecked(true);
    dateLayout->addWidget(btDateTimeRoute, 0, 0);
    dateLayout->addWidget(dtpDate, 0, 1);
    dateLayout->addWidget(dtpTime, 0, 2);
    dateLayout->addWidget(udUp, 0, 3);
    dateLayout->addWidget(udDown, 0, 4);
    dateLayout->addWidget(chkSection, 1, 0, 1, 5);
    toolsLayout->addWidget(grpDateTime, 0, 1);
    chkShowCurRoute = Named(new QCheckBox(grpTools), "chkShowCurRoute", strid::CheckSeeCurrentRoute);
    btGenerate = Named(new QPushButton(QStringLiteral("Calculer profil"), grpTools), "btGenerate");
    // Needs measured speeds, so chkShowCurRouteClick enables it once there are some.
    btGenerate->setEnabled(false);
    auto* routeRow = new QHBoxLayout;
    routeRow->addWidget(chkShowCurRoute);
    routeRow->addWidget(btGenerate);
    toolsLayout->addLayout(routeRow, 1, 1);
    panResult->addWidget(grpTools);
    layout->addLayout(panResult);

    const TOkCancel buttons = AddOkCancelRow(*this, *layout);
    btOk = buttons.btOk;
    btOk->setEnabled(false);
    QPushButton* btCancel = buttons.btCancel;

    // The curve holds the address of the member, so refilling the vector reaches it without
    // setting the pointer again; it still needs an update() to be drawn.
    tpbCurve->Measured = &FMeasured;
    // A click on the curve selects the row, and the selection handler below then fills the fields
    // and marks the point on the curve.
    tpbCurve->PointClicked = [this](int index) { Guarded([&] { SelectPoint(index); }); };
    tpbCurve->PointDragged = [this](int index, double speed) {
        Guarded([&] { PointSpeedDragged(index, speed); });
    };
    // The activated signal comes from a choice by the user, not from setCurrentIndex, so
    // FillProfileList does not set it off.
    Connect(cbProfiles, &QComboBox::activated, [this] { cbProfilesClick(); });
    Connect(cbProfiles->lineEdit(), &QLineEdit::editingFinished, [this] { cbProfilesExit(); });
    Connect(lvPalette, &QTreeWidget::itemSelectionChanged, [this] {
        // ShowProfile clears and refills the list with updating_ set. Without this test the
        // clearing would empty the fields, which SelectMatchingPoint still has to read.
        if (updating_) return;
        TransferPoint(SelectedPoint(), false);
        tpbCurve->SelectedIndex = SelectedIndex();
        tpbCurve->update();
    });
    for (QLineEdit* edit : {txSlope, txSpeed})
        Connect(edit, &QLineEdit::editingFinished, [this, edit] {
            // setText clears the modified flag, so it tells typing from filling. Without it,
            // merely leaving the field would write the rounded text back: a slope of 3.14 is shown
            // as 3.1 and would become 3.1.
            if (edit->isModified() && TypedFieldTaken(edit)) ApplyEdit(true);
        });
    Connect(btAdd, &QPushButton::clicked, [this] { btAddClick(); });
    Connect(btDelete, &QPushButton::clicked, [this] { btDeleteClick(); });
    Connect(btAddProfile, &QPushButton::clicked, [this] { AddProfile(TNewProfile::Empty); });
    Connect(btGenerate, &QPushButton::clicked, [this] { AddProfile(TNewProfile::Generated); });
    Connect(btDuplicate, &QPushButton::clicked, [this] { AddProfile(TNewProfile::Copy); });
    Connect(btDeleteProfile, &QPushButton::clicked, [this] { btDeleteProfileClick(); });
    Connect(btSpeedUp, &QPushButton::clicked, [this] { btSpeedUpDownClick(true); });
    Connect(btSpeedDown, &QPushButton::clicked, [this] { btSpeedUpDownClick(false); });
    Connect(btDateTimeRoute, &QPushButton::clicked, [this] { btDateTimeRouteClick(); });
    Connect(udUp, &QToolButton::clicked, [this] { StepTime(true); });
    Connect(udDown, &QToolButton::clicked, [this] { StepTime(false); });
    Connect(chkShowCurRoute, &QCheckBox::clicked, [this] { chkShowCurRouteClick(); });
    Connect(btOk, &QPushButton::clicked, [this] { btOkClick(); });
    Connect(btCancel, &QPushButton::clicked, [this] { btCancelClick(); });
}

TSlopeSpeeds* TfrmSlopeSpeeds::CurrentProfile() {
    return GetSpeedComputer()->CurrentProfile();
}

// The row index is also the index into the profile's points; -1 when no row is selected.
int TfrmSlopeSpeeds::SelectedIndex() const {
    const QList<QTreeWidgetItem*> items = lvPalette->selectedItems();
    return items.isEmpty() ? -1 : lvPalette->indexOfTopLevelItem(items.first());
}

// The pointer leads into the profile's points, so it must not be kept over an insertion, a removal
// or a sort. Null without a profile or a selected row.
TSlopeSpeeds::TSSpeed* TfrmSlopeSpeeds::SelectedPoint() {
    TSlopeSpeeds* profile = CurrentProfile();
    const int index = SelectedIndex();
    return profile && index >= 0 && index < int(profile->Points.size()) ? &profile->Points[index] : nullptr;
}

// An index outside the list just clears the selection. Outside updating_, the selection signals
// also refill the fields and move the mark on the curve.
void TfrmSlopeSpeeds::SelectPoint(int index) {
    QTreeWidgetItem* item =
        index >= 0 && index < lvPalette->topLevelItemCount() ? lvPalette->topLevelItem(index) : nullptr;
    lvPalette->clearSelection();
    if (!item) return;
    lvPalette->setCurrentItem(item);
    item->setSelected(true);
    lvPalette->scrollToItem(item);
}

void TfrmSlopeSpeeds::showEvent(QShowEvent* event) {
    TDialogBase::showEvent(event);
    // Held for the whole handler, so that filling the controls is not taken for input by the user.
    const qorUtil::TBoolSaver guard(updating_, true);
    const qorUtil::TBoolSaver sizing(resultsMayWiden_, true);
    liResult->setMinimumWidth(0); // sized again for this opening's route
    TSpeedComputer& computer = *GetSpeedComputer();
    // Taken before anything can be edited; btCancelClick copies it back together with the index
    // kept on the next line.
    computer.Backup = computer.Profiles;
    openingIndex_ = computer.Current;
    FillProfileList();
    ShowProfile(CurrentProfile());
    // Stays off until a profile is edited, added, deleted or renamed.
    btOk->setEnabled(false);
    dtpDate->setDate(QDate::currentDate().addDays(1));
    dtpTime->setText(kDefaultTime.toString(kTimeFormat));
    const bool hasPoints = FRoute && !FRoute->Points.empty();
    grpDateTime->setEnabled(hasPoints);
    // Speeds can be measured only on a route that carries times.
    chkShowCurRoute->setEnabled(hasPoints && FRoute->HasDates());
    // setChecked sends no clicked signal, so chkShowCurRouteClick does not run, and the button,
    // the measured speeds and the curve's flag are reset by hand here. The speeds of an earlier
    // opening may belong to another route.
    chkShowCurRoute->setChecked(false);
    btGenerate->setEnabled(false);
    FMeasured.clear();
    tpbCurve->ShowMeasured = false;
    lbSpeedUnit->setText(QString::fromStdString(SpeedUnitName()));
}

// Entries are added in the order of the profiles, so an entry's index is the profile's index;
// cbProfilesClick and cbProfilesExit rely on that. It reads Current, so a new current profile must
// be set before the call. Without profiles the box is empty and disabled.
void TfrmSlopeSpeeds::FillProfileList() {
    TSpeedComputer& computer = *GetSpeedComputer();
    const qorUtil::TBoolSaver guard(updating_, true);
    cbProfiles->clear();
    for (const TSlopeSpeeds& p : computer.Profiles)
        cbProfiles->addItem(QString::fromStdString(p.Name));
    if (!computer.Profiles.empty()) cbProfiles->setCurrentIndex(computer.Current);
    cbProfiles->setEnabled(!computer.Profiles.empty());
}

// Rebuilds everything that depends on the profile; null empties the list, the fields and the
// results. It also renews the curve's plain pointer to the profile, so it has to follow when
// profiles are added or removed, before the curve is painted again.
void TfrmSlopeSpeeds::ShowProfile(TSlopeSpeeds* profile) {
    const qorUtil::TBoolSaver guard(updating_, true);
    lvPalette->clear();
    if (profile)
        for (const auto& p : profile->Points)
            lvPalette->addTopLevelItem(
                new QTreeWidgetItem({QString::fromStdString(qorUtil::FormatC("%.1f %%", p.Slope)),
                                     QString::fromStdString(FormatSpeed(p.Speed))}));
    // Comes before the fields are refilled, because their old contents are what finds the point
    // again after a sort. If none matches, the first row is selected.
    if (!SelectMatchingPoint() && lvPalette->topLevelItemCount() > 0) SelectPoint(0);
    TransferPoint(SelectedPoint(), false);
    tpbCurve->Profile = profile;
    tpbCurve->SelectedIndex = SelectedIndex();
    tpbCurve->update();
    RefreshResult(profile);
}

// Reads the fields into a scratch point and looks for an equal one in the profile. This is how a
// point stays selected when sorting has moved it to another row.
bool TfrmSlopeSpeeds::SelectMatchingPoint() {
    TSlopeSpeeds* profile = CurrentProfile();
    if (!profile) return false;
    TSlopeSpeeds::TSSpeed scratch;
    TransferPoint(&scratch, true);
    const auto it = std::find(profile->Points.begin(), profile->Points.end(), scratch);
    if (it == profile->Points.end()) return false;
    SelectPoint(int(it - profile->Points.begin()));
    return true;
}

// Copies a point into the two fields or, with fromControls, the fields into the point; a null
// point empties the fields. The display unit is handled here, since speeds are stored in km/h.
void TfrmSlopeSpeeds::TransferPoint(TSlopeSpeeds::TSSpeed* point, bool fromControls) {
    const qorUtil::TBoolSaver guard(updating_, true);
    if (!point) {
        txSlope->setText(QString());
        txSpeed->setText(QString());
        tpbCurve->update();
    } else if (fromControls) {
        ScanDouble(txSlope->text().toStdString(), point->Slope);
        ParseSpeed(txSpeed->text().toStdString(), point->Speed);
    } else {
        txSlope->setText(QString::fromStdString(qorUtil::FormatC("%.1f", point->Slope)));
        txSpeed->setText(QString::fromStdString(FormatSpeedValue(point->Speed, 2)));
    }
    // The fields now agree with the point. Enter and a later loss of focus both send
    // editingFinished; with the flag cleared the second one does nothing.
    txSlope->setModified(false);
    txSpeed->setModified(false);
}

// A slope that is no finite number would break the order of the points, and a speed
// below standing still gives a negative duration: either is refused naming its
// field, and the point's value comes back into it.
bool TfrmSlopeSpeeds::TypedFieldTaken(QLineEdit* edit) {
    // With no point selected there is no value to check against or to restore.
    if (!SelectedPoint()) return true;
    constexpr TNumberDomain kSlopes{-1000.0, 1000.0}; // percent: 1000 % is a cliff of 84 degrees
    if (TakeTypedNumber(edit, edit == txSpeed ? SpeedDomain() : kSlopes)) return true;
    // This also clears the modified flag, so leaving the field afterwards does not bring the same
    // refusal again.
    TransferPoint(SelectedPoint(), false);
    return false;
}

// Pass true when the change is still in the fields. Callers that have already changed the points
// pass false: after a deletion, for example, the selected row stands for the next point, and the
// fields would overwrite it.
void TfrmSlopeSpeeds::ApplyEdit(bool fromControls) {
    TSlopeSpeeds* profile = CurrentProfile();
    if (!profile) return;
    // Must precede the sort, as SelectedPoint goes by the row index, which fits the points only in
    // the order last shown.
    if (fromControls) TransferPoint(SelectedPoint(), true);
    profile->SortPoints();
    profile->Modified = true;
    btOk->setEnabled(true);
    ShowProfile(profile);
}

void TfrmSlopeSpeeds::RefreshResult(TSlopeSpeeds* profile) {
    liResult->clear();
    if (!profile || !FRoute || FRoute->Points.empty()) return;
    liResult->addItem(QString::fromStdString(LoadStr(strid::ResultForRoute) + FRoute->Name + " : "));
    liResult->addItem(QString());
    const QFontMetrics metrics(liResult->font());
    int growth = 0; // how much wider than now a result's line may grow
    const auto line = [&](const std::string& label, TRoute::iterator first, TRoute::iterator last) {
        // Dist3D runs on along the route, so a stretch is the difference of its ends: 12.5 at the
        // last point and 4 at the first give 8.5.
        TDistance length = last->Dist3D;
        length.Value -= first->Dist3D.Value;
        // ComputeDuration takes the end as one past the last point, while this function is given
        // the last point itself.
        const double seconds = FRoute->ComputeDuration(first, std::next(last), profile);
        const auto text = [&](double duration) {
            return QString::fromStdString(qorUtil::FormatC("         %s (%s) : %s", label.c_str(),
                                                           length.TextKmMeters().c_str(),
                                                           FormatDuration(duration).c_str()));
        };
        const QString shown = text(seconds);
        liResult->addItem(shown);
        for (const double roomy : RoomyDurations(seconds))
            growth =
                std::max(growth, metrics.horizontalAdvance(text(roomy)) - metrics.horizontalAdvance(shown));
    };
    // std::prev needs at least one point, which the test at the top ensures.
    line(LoadStr(strid::WholeRoute), FRoute->Points.begin(), std::prev(FRoute->Points.end()));
    const int sections = FRoute->SectionCount();
    // A single section would repeat the line for the whole route. Sections are numbered from 1.
    if (sections > 1)
        for (int s = 1; s <= sections; ++s) {
            TRoute::iterator first, last;
            FRoute->GetSection(s, first, last);
            // A section without both ends is skipped, since the line reads the points at its two
            // ends.
            if (first == FRoute->Points.end() || last == FRoute->Points.end()) continue;
            const std::string label =
                qorUtil::FormatC("Section %d (%s - %s)", s, FRoute->PointLabel(first).c_str(),
                                 FRoute->PointLabel(last).c_str());
            line(label, first, last);
        }
    // The durations are read whole: the list widens the dialog, with room for the
    // longer durations that the speed buttons lead to, rather than cut them. It
    // does so as the dialog opens and when another profile is shown, never on a
    // change of speeds, so that the buttons beside it stay under the mouse; a
    // duration wider still scrolls.
    if (resultsMayWiden_)
        liResult->setMinimumWidth(std::max(
            liResult->minimumWidth(), liResult->sizeHintForColumn(0) + growth + 2 * liResult->frameWidth() +
                                          liResult->verticalScrollBar()->sizeHint().width()));
}

void TfrmSlopeSpeeds::cbProfilesClick() {
    // Another profile may bring much longer durations, so RefreshResult may widen the list within
    // this call. Adding and deleting a profile do the same.
    const qorUtil::TBoolSaver sizing(resultsMayWiden_, true);
    const int index = cbProfiles->currentIndex();
    if (index < 0) return;
    SetCurrentProfile(*GetSpeedComputer(), index);
    ShowProfile(CurrentProfile());
    FDurationsChanged = true;
}

// Runs when Enter is pressed in the name or the focus leaves it, and renames the current profile.
// An unchanged name does nothing, so just passing through the box does not mark the profile as
// modified.
void TfrmSlopeSpeeds::cbProfilesExit() {
    TSlopeSpeeds* profile = CurrentProfile();
    if (!profile || updating_) return;
    const std::string text =
        SettingValueOf(cbProfiles->currentText().toStdString(), TFieldBlanks::MeanNothing);
    if (text == profile->Name) return;
    // A profile must keep a name, so an empty one is replaced by the old.
    if (text.empty()) {
        cbProfiles->setEditText(QString::fromStdString(profile->Name));
        return;
    }
    profile->Name = text;
    cbProfiles->setItemText(GetSpeedComputer()->Current, QString::fromStdString(text));
    profile->Modified = true;
    btOk->setEnabled(true);
}

// Adds a point at slope 0 and speed 0. It is put into the fields first, so that
// SelectMatchingPoint finds it wherever the sort in ApplyEdit places it; the focus then waits in
// the slope field for the real value.
void TfrmSlopeSpeeds::btAddClick() {
    TSlopeSpeeds* profile = CurrentProfile();
    if (!profile) return;
    profile->Points.push_back({0.0, 0.0});
    TransferPoint(&profile->Points.back(), false);
    ApplyEdit(false);
    txSlope->setFocus();
}

// Erases the point of the selected row. The fields still hold the erased point, so ShowProfile
// normally finds no match and selects the first row.
void TfrmSlopeSpeeds::btDeleteClick() {
    TSlopeSpeeds* profile = CurrentProfile();
    const int index = SelectedIndex();
    if (!profile || index < 0 || index >= int(profile->Points.size())) return;
    profile->Points.erase(profile->Points.begin() + index);
    ApplyEdit(false);
}

void TfrmSlopeSpeeds::AddProfile(TNewProfile kind) {
    const qorUtil::TBoolSaver sizing(resultsMayWiden_, true);
    TSpeedComputer& computer = *GetSpeedComputer();
    // Built apart and added once complete, so leaving early for want of a profile to copy changes
    // nothing.
    TSlopeSpeeds profile;
    if (kind == TNewProfile::Copy) {
        const TSlopeSpeeds* current = CurrentProfile();
        if (!current) return;
        profile = *current;
        // The copy has taken over the old name, so a new one has to be set after it.
        profile.Name = UniqueProfileName(computer, LoadStr(strid::CopyOf) + current->Name);
    } else if (kind == TNewProfile::Generated) {
        profile.Name = UniqueProfileName(computer, "Auto");
        profile.Points = GeneratedProfilePoints(FMeasured);
    } else {
        profile.Name = UniqueProfileName(computer, LoadStr(strid::NewProfile));
        profile.Points = FlatProfilePoints();
    }
    profile.Modified = true;
    computer.Profiles.push_back(std::move(profile));
    // The order matters: the new profile becomes current first, then FillProfileList reads that
    // index and ShowProfile shows the profile.
    SetCurrentProfile(computer, int(computer.Profiles.size()) - 1);
    FillProfileList();
    ShowProfile(CurrentProfile());
    cbProfiles->setFocus();
    btOk->setEnabled(true);
    FDurationsChanged = true;
}

// The last profile may go too: FillProfileList then disables the box, and ShowProfile accepts
// null.
void TfrmSlopeSpeeds::btDeleteProfileClick() {
    const qorUtil::TBoolSaver sizing(resultsMayWiden_, true);
    TSpeedComputer& computer = *GetSpeedComputer();
    if (!CurrentProfile()) return;
    DeleteCurrentProfile(computer);
    FillProfileList();
    ShowProfile(CurrentProfile());
    btOk->setEnabled(true);
    FDurationsChanged = true;
}

void TfrmSlopeSpeeds::btSpeedUpDownClick(bool up) {
    TSlopeSpeeds* profile = CurrentProfile();
    if (!profile) return;
    // The two factors are not inverses: 1.05 times 0.95 is 0.9975, so one step up and one down
    // leave slightly less than before.
    ScaleSpeeds(*profile, up ? 1.05 : 0.95);
    ApplyEdit(false);
}

// Writes times into the route, computed from the current profile and the chosen start. The route
// changes at once and does not wait for OK; btCancelClick restores the profiles, not these times.
void TfrmSlopeSpeeds::btDateTimeRouteClick() {
    TSlopeSpeeds* profile = CurrentProfile();
    if (!profile || !FRoute) return;
    if (FRoute->HasDates() &&
        platform::Ui().Ask(platform::ApplicationTitle(), LoadStr(strid::RouteAlreadyTimeStamped),
                           platform::MessageIcon::Question,
                           platform::Buttons::YesNo) != platform::Answer::Yes)
        return;
    // Pushed after the question, so that declining leaves no undo step, and before SetTimes, so
    // that the step holds the old times.
    if (FUndo) FUndo->Push(*FRoute, qorUtil::PlainCaption(grpDateTime->title().toStdString()));
    QTime time = QTime::fromString(dtpTime->text(), kTimeFormat);
    if (!time.isValid()) {
        // The field is corrected as well, so it shows the start that was really used.
        dtpTime->setText(kDefaultTime.toString(kTimeFormat));
        time = kDefaultTime;
    }
    const double start = DateOfDay(dtpDate->date(), time);
    FRoute->SetTimes(profile, start, chkSection->isChecked());
    // The measured speeds come from the route's times, which have just changed. They are computed
    // again now if shown; otherwise chkShowCurRouteClick does so when it finds them empty.
    FMeasured.clear();
    if (chkShowCurRoute->isChecked()) {
        FMeasured = MeasuredSpeeds(*FRoute);
        tpbCurve->update();
    }
    FDurationsChanged = true;
    platform::Ui().ShowMessage(windowTitle().toStdString(), LoadStr(strid::RouteTimeStamped),
                               platform::MessageIcon::Information);
}

// Moves the time by an hour but not past midnight, where QTime would wrap round without changing
// the date. 22:30 goes up to 23:30 and stays there; 01:00 goes down to 00:00, while 00:59 stays.
// Text that is no valid time is left as typed.
void TfrmSlopeSpeeds::StepTime(bool up) {
    const QTime time = QTime::fromString(dtpTime->text(), kTimeFormat);
    if (!time.isValid()) return;
    if (up && time < QTime(23, 0, 0))
        dtpTime->setText(time.addSecs(3600).toString(kTimeFormat));
    else if (!up && time >= QTime(1, 0, 0))
        dtpTime->setText(time.addSecs(-3600).toString(kTimeFormat));
}

void TfrmSlopeSpeeds::chkShowCurRouteClick() {
    if (updating_) return;
    // Computed at the first tick and kept, so unticking and ticking again does not measure the
    // route anew.
    if (chkShowCurRoute->isChecked() && FMeasured.empty() && FRoute) FMeasured = MeasuredSpeeds(*FRoute);
    btGenerate->setEnabled(!FMeasured.empty());
    tpbCurve->ShowMeasured = chkShowCurRoute->isChecked();
    tpbCurve->update();
}

// Takes the speed at the end of a drag. The slope is unchanged, so the points keep their order,
// and one row is updated instead of rebuilding the list through ApplyEdit.
void TfrmSlopeSpeeds::PointSpeedDragged(int index, double speed) {
    TSlopeSpeeds* profile = CurrentProfile();
    if (!profile || index < 0 || index >= int(profile->Points.size())) return;
    // Written before SelectPoint, whose selection signal fills the fields from the point and so
    // already shows the new speed.
    profile->Points[index].Speed = speed;
    SelectPoint(index);
    TransferPoint(&profile->Points[index], false);
    if (QTreeWidgetItem* item = lvPalette->topLevelItem(index))
        item->setText(1, QString::fromStdString(FormatSpeed(speed)));
    RefreshResult(profile);
    profile->Modified = true;
    btOk->setEnabled(true);
    tpbCurve->update();
}

void TfrmSlopeSpeeds::btOkClick() {
    TSpeedComputer& computer = *GetSpeedComputer();
    if (computer.IsModified()) {
        FDurationsChanged = true;
        // The profiles with the options (they hold the current profile's index):
        // what neither could keep is said in one message, and the options saved
        // here are not saved again when the dialog closes.
        TOptions& options = GetOptions();
        std::vector<TGenericOptions*> settings{&computer};
        // The options join the save when they have changes of their own.
        if (options.Modified) settings.push_back(&options);
        SaveSettings(settings);
    }
    accept();
}

// The profiles of the opening come back, and with them the index of the opening:
// an index chosen in the dialog could name a profile that no longer exists.
void TfrmSlopeSpeeds::btCancelClick() {
    TSpeedComputer& computer = *GetSpeedComputer();
    computer.Profiles = computer.Backup;
    // Follows the restored profiles, because the index must name one of them.
    SetCurrentProfile(computer, openingIndex_);
    // The base class is called directly: this class's reject() leads back here and would recurse
    // without end.
    QDialog::reject();
}

// Escape and the window's close button reach a QDialog through reject(), so they restore the
// profiles just as Cancel does.
void TfrmSlopeSpeeds::reject() {
    Guarded([this] { btCancelClick(); });
}

TfrmSlopeSpeeds::~TfrmSlopeSpeeds() {
    // The child widgets are deleted by the QWidget destructor, after this class's members are
    // gone. A field that sent editingFinished at that point would run a handler on a dialog
    // already partly destroyed.
    StopEditSignals(this);
}
