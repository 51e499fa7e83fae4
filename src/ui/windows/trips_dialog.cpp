/*
 * Lets the user edit a private copy of a document's trips. SetDocument fills the copy and showing
 * the dialog fills the list, whose row numbers are the indices into the copy. Adding, deleting and
 * recolouring change the copy and then refill the list. Adding and reloading read files through
 * RunStoppable, where a Stop or a close can break in; done postpones such a close until the
 * reading has ended.
 */
#include "ui/windows/trips_dialog.h"

#include "foundation/c_format.h"
#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_dialogs.h"
#include "foundation/util_guards.h"
#include "foundation/util_paths.h"
#include "foundation/windows/dialog_progress.h"
#include "foundation/windows/hidden_place.h"
#include "platform/held_messages.h"
#include "platform/ui_provider.h"
#include "platform/write_target.h"
#include "ui/windows/colour_list.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <utility>

TfrmTrips::TfrmTrips(QWidget* parent) : TDialogBase(parent, "frmTrips", -1) {
    resize(560, 300);
    auto* layout = new QHBoxLayout(this);
    auto* listSide = new QVBoxLayout;
    lvPalette = Named(new TColourList(this,
                                      {QString::fromStdString(LoadStr(strid::ColumnFile)),
                                       QString::fromStdString(LoadStr(strid::ColumnColour))},
                                      {335, 100}),
                      "lvPalette");
    // A row outside the copy gets no colour, so a list not yet refilled cannot index past the end.
    lvPalette->CellColour = [this](int row) -> std::optional<TColor> {
        if (row < 0 || row >= int(trips_.size())) return std::nullopt;
        return trips_[row].GetColor();
    };
    lvPalette->CellText = [this](int row) {
        const bool own = row >= 0 && row < int(trips_.size()) && trips_[row].Color != clDefaultColor;
        return own ? std::string() : LoadStr(strid::DefaultColour);
    };
    listSide->addWidget(lvPalette, 1);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(cgProgress = Named(new QProgressBar(this), "cgProgress"), 1);
    progressRow->addWidget(btStop = Named(new QPushButton(QStringLiteral("&Stop"), this), "btStop"));
    for (QWidget* w : std::initializer_list<QWidget*>{cgProgress, btStop}) {
        RetainSizeWhenHidden(*w);
        w->hide();
    }
    listSide->addLayout(progressRow);
    layout->addLayout(listSide, 1);
    auto* side = new QVBoxLayout;
    auto* btAdd = Named(new QPushButton(this), "btAdd", strid::ButtonAdd);
    btDelete = Named(new QPushButton(this), "btDelete", strid::ButtonDelete);
    btColor = Named(new QPushButton(this), "btColor", strid::ButtonColour);
    btDefaultColor = Named(new QPushButton(this), "btDefaultColor", strid::ButtonDefaultColour);
    btReload = Named(new QPushButton(this), "btReload", strid::ButtonReloadAll);
    chkPoints = Named(new QCheckBox(this), "chkPoints", strid::CheckShowPoints);
    for (QWidget* w :
         std::initializer_list<QWidget*>{btAdd, btDelete, btColor, btDefaultColor, btReload, chkPoints})
        side->addWidget(w);
    side->addStretch();
    auto* btOk = Named(new QPushButton(QStringLiteral("&Ok"), this), "btOk");
    auto* btCancel = Named(new QPushButton(this), "btCancel", strid::ButtonCancel);
    side->addWidget(btOk);
    side->addWidget(btCancel);
    layout->addLayout(side);
    // These are disabled while files are read; the gauge and Stop are left out so that Stop stays
    // usable.
    controls_ = {lvPalette, btAdd, btDelete, btColor, btDefaultColor, btReload, chkPoints, btOk, btCancel};

    // Refilling the list can change the selection in passing; the flag skips those changes, and
    // FillList updates the buttons once at its end.
    Connect(lvPalette, &QTreeWidget::itemSelectionChanged, [this] {
        if (!filling_) UpdateButtons();
    });
    Connect(btAdd, &QPushButton::clicked, [this] { btAddClick(); });
    Connect(btDelete, &QPushButton::clicked, [this] { btDeleteClick(); });
    Connect(btColor, &QPushButton::clicked, [this] { btColorClick(); });
    Connect(btDefaultColor, &QPushButton::clicked, [this] { btDefaultColorClick(); });
    Connect(btReload, &QPushButton::clicked, [this] { btReloadClick(); });
    // The clicked signal comes from the user, not from setChecked, so UpdateButtons does not write
    // back into a trip.
    Connect(chkPoints, &QCheckBox::clicked, [this] {
        if (TRoute* trip = SelectedTrip()) trip->NamesVisible = chkPoints->isChecked();
    });
    Connect(btOk, &QPushButton::clicked, [this] { accept(); });
    Connect(btCancel, &QPushButton::clicked, [this] { reject(); });
}

// Keeps the pointer as well as the copied trips, since paths, calibration and loading still need
// the document; it must outlive that use. A null document gives an empty list and makes adding and
// reloading do nothing.
void TfrmTrips::SetDocument(TRoute* document) {
    document_ = document;
    trips_ = document ? document->Trips : std::vector<TRoute>();
}

void TfrmTrips::showEvent(QShowEvent* event) {
    TDialogBase::showEvent(event);
    FillList();
}

// The pointer goes into trips_, so it holds only until the vector grows or loses an element; fetch
// it anew after an add or a delete.
TRoute* TfrmTrips::SelectedTrip() {
    const int row = lvPalette->SelectedRow();
    return row >= 0 && row < int(trips_.size()) ? &trips_[row] : nullptr;
}

void TfrmTrips::FillList() {
    if (!document_) return;
    const qorUtil::TBoolSaver guard(filling_, true);
    // Read before SetRows replaces the rows, so the same row number can be selected again; after a
    // delete that is the trip that moved up into the gap.
    const int selected = lvPalette->SelectedRow();
    std::vector<QStringList> rows;
    for (const TRoute& trip : trips_)
        rows.push_back({QString::fromStdString(qorUtil::MakeRelativePath(document_->FileName, trip.FileName)),
                        QString()});
    lvPalette->SetRows(rows);
    lvPalette->SelectRow(selected);
    UpdateButtons();
}

void TfrmTrips::UpdateButtons() {
    const TRoute* trip = SelectedTrip();
    btDelete->setEnabled(trip);
    btColor->setEnabled(trip);
    btDefaultColor->setEnabled(trip && trip->Color != clDefaultColor);
    chkPoints->setEnabled(trip);
    chkPoints->setChecked(trip && trip->NamesVisible);
    btReload->setEnabled(!trips_.empty());
}

void TfrmTrips::btAddClick() {
    if (!document_) return;
    qorUtil::TWaitCursor wait;
    platform::FileDialogRequest request;
    request.title = LoadStr(strid::AddRoutes);
    request.defaultExt = "vmr";
    const std::string title = platform::ApplicationTitle();
    request.filter = qorUtil::FormatC(LoadStr(strid::FileTypeFilter).c_str(), title.c_str(), "vmr", "vmr");
    request.mustExist = true;
    request.initialFolder =
        document_->FileName.empty() ? GetOptions().WorkDir : platform::FolderPartOf(document_->FileName);
    const std::vector<std::string> files = platform::ChooseFiles(request);
    if (files.empty()) return;
    AddFiles(files);
}

void TfrmTrips::AddFiles(const std::vector<std::string>& files) {
    TRoute temporary;
    temporary.Reset();
    temporary.Scaler.Assign(document_->Scaler);
    temporary.Scaler.zoom = document_->Scaler.zoom;
    bool added = false;
    const bool read = RunStoppable([&](platform::TProgress& progress) {
        for (const std::string& file : files) {
            // A failed AddTrip leaves its entry behind, hence the pop_back: with A good, B
            // unreadable and C good, the trips go A, A B, A, A C. After a Stop the leftovers do
            // not matter, as the whole temporary route is dropped.
            if (temporary.AddTrip(file, progress))
                added = true;
            else if (progress.Cancelled())
                return;
            else
                temporary.Trips.pop_back(); // a file that cannot be read adds nothing
        }
    });
    if (!read || !added) return;
    for (TRoute& trip : temporary.Trips)
        trips_.push_back(std::move(trip));
    FillList();
}

void TfrmTrips::btDeleteClick() {
    const int row = lvPalette->SelectedRow();
    if (row < 0 || row >= int(trips_.size())) return;
    trips_.erase(trips_.begin() + row);
    FillList();
}

void TfrmTrips::btColorClick() {
    TRoute* trip = SelectedTrip();
    if (!trip) return;
    TColor colour = trip->GetColor();
    const TColor before = colour;
    // Confirming the colour unchanged leaves the trip alone, so one drawn in the default colour
    // does not acquire a colour of its own.
    if (!qorUtil::PickColor(colour) || colour == before) return;
    trip->SetColor(colour);
    FillList();
}

void TfrmTrips::btDefaultColorClick() {
    TRoute* trip = SelectedTrip();
    if (!trip || trip->Color == clDefaultColor) return;
    trip->Color = clDefaultColor;
    FillList();
}

// A Stop leaves the trip being read, and those after it, as they were.
void TfrmTrips::btReloadClick() {
    if (!document_) return;
    qorUtil::TWaitCursor wait;
    RunStoppable([this](platform::TProgress& progress) {
        for (TRoute& trip : trips_) {
            // A copy of the name, since LoadTrip receives the very trip that holds it.
            const std::string file = trip.FileName;
            document_->LoadTrip(trip, file, progress);
            if (progress.Cancelled()) return;
        }
    });
}

// The inner block fixes the order at the end: running_ is cleared first, then the progress object
// goes, then the held messages are released, and only then is a postponed close carried out.
bool TfrmTrips::RunStoppable(const std::function<void(platform::TProgress&)>& work) {
    bool whole = false;
    {
        // What the readers say waits for the gauge and Stop to go.
        const platform::TMessagesHeld readersSay;
        TDialogProgress progress(*this, *cgProgress, *btStop, controls_);
        running_ = &progress;
        const auto idle = qScopeGuard([this] { running_ = nullptr; });
        work(progress);
        whole = !progress.Cancelled();
    }
    // The exchange empties closeAsked_ before done runs; with running_ already null, that call
    // goes on to the base class.
    if (closeAsked_) done(*std::exchange(closeAsked_, std::nullopt));
    return whole;
}

// A close while trip files are read stops the reading, and closes once it has stopped.
void TfrmTrips::done(int result) {
    // The work still uses the dialog and its widgets, so the result is only noted here. A
    // rejection stores 0, the reading stops, and RunStoppable then calls done(0) again.
    if (running_) {
        closeAsked_ = result;
        running_->Stop();
        return;
    }
    TDialogBase::done(result);
}
