/*
 * Edits interval lists directly in the palettes handed to AddPalette, so the preview shows each
 * change at once, and SavedIntervals holds the copy that Cancel puts back. Edits by field, colour
 * or button end in ApplyEdit, which sorts the list, marks the palette modified and calls
 * ShowPalette to rebuild the rows. Sorting can move an interval to another row, so the edit
 * controls carry its identity: ShowPalette looks up the interval they describe and selects it
 * again. While the rows are rebuilt, updating_ keeps selection signals from overwriting those
 * controls.
 */
#include "ui/windows/palettes_dialog.h"

#include "ui/windows/edit_signals.h"

#include "foundation/c_format.h"
#include "foundation/distance_units.h"
#include "foundation/number_scan.h"
#include "foundation/options.h"
#include "foundation/settings_save.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_guards.h"
#include "foundation/windows/localize_form.h"
#include "foundation/windows/typed_field.h"
#include "route/segment_measures.h"
#include "ui/palette_editing.h"
#include "ui/windows/colour_list.h"
#include "ui/windows/colour_panel.h"
#include "ui/windows/paint_box.h"

#include "ui/windows/ok_cancel_row.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

TfrmPalettes::TfrmPalettes(QWidget* parent) : TDialogBase(parent, "frmPalettes", -1) {
    resize(578, 316);
    auto* layout = new QVBoxLayout(this);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false); // neither side narrower than its buttons and captions
    auto* panLeft = Named(new QWidget(split), "panLeft");
    auto* leftLayout = new QVBoxLayout(panLeft);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* panCombo = new QHBoxLayout;
    panCombo->addWidget(new QLabel(QStringLiteral("Palette :"), panLeft));
    cbPalettes = Named(new QComboBox(panLeft), "cbPalettes");
    panCombo->addWidget(cbPalettes, 1);
    leftLayout->addLayout(panCombo);
    lvPalette = Named(new TColourList(panLeft,
                                      {QString::fromStdString(LoadStr(strid::ColumnFrom)),
                                       QString::fromStdString(LoadStr(strid::ColumnTo)),
                                       QString::fromStdString(LoadStr(strid::ColumnColour))},
                                      {70, 70, 100}),
                      "lvPalette");
    // Reads the colour from the palette at each call, which is why the rows are filled with an
    // empty third text. The range check is needed because an interval can be erased before
    // ShowPalette has rebuilt the rows.
    lvPalette->CellColour = [this](int row) -> std::optional<TColor> {
        TRangePalette* p = CurrentPalette();
        if (!p || row < 0 || row >= int(p->Intervals.size())) return std::nullopt;
        return p->Intervals[row].Color;
    };
    lvPalette->setMinimumWidth(245); // the colour column in sight
    leftLayout->addWidget(lvPalette, 1);
    auto* panRight = Named(new QWidget(split), "panRight");
    auto* rightLayout = new QVBoxLayout(panRight);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    tpbCurve_ = new TPaintBox(this, "tpbCurve");
    tpbCurve_->SetPaintHandler([this](QPainter& painter) { PaintPreview(painter, tpbCurve_->rect()); });
    rightLayout->addWidget(tpbCurve_, 1);
    // The fields and buttons of an interval stand under the list and the curve, across the
    // window: beside the curve they made the window wider than a small screen.
    auto* panEdit = Named(new QWidget(this), "panEdit");
    auto* editLayout = new QGridLayout(panEdit);
    txFrom = Named(new QLineEdit(panEdit), "txFrom");
    txTo = Named(new QLineEdit(panEdit), "txTo");
    // Named as the list's columns, by which a refusal names them.
    txFrom->setAccessibleName(QString::fromStdString(LoadStr(strid::ColumnFrom)));
    txTo->setAccessibleName(QString::fromStdString(LoadStr(strid::ColumnTo)));
    panColor = Named(new TColourPanel(panEdit), "panColor");
    auto* btAdd = Named(new QPushButton(panEdit), "btAdd", strid::ButtonAdd);
    auto* btDelete = Named(new QPushButton(panEdit), "btDelete", strid::ButtonDelete);
    auto* btDefault = Named(new QPushButton(panEdit), "btDefault", strid::ButtonSetDefaults);
    auto* btSplit = Named(new QPushButton(panEdit), "btSplit", strid::ButtonSplit);
    auto* rdgCurve = Named(new QGroupBox(panEdit), "rdgCurve", strid::GroupCurve);
    MarkRadioGroup(rdgCurve);
    auto* curveLayout = new QHBoxLayout(rdgCurve);
    auto* rdgSample = Named(new QRadioButton(rdgCurve), "rdgCurve0", strid::CurveSample);
    rdgRoute = Named(new QRadioButton(rdgCurve), "rdgCurve1", strid::CurveRoute);
    rdgSample->setChecked(true);
    curveLayout->addWidget(rdgSample);
    curveLayout->addWidget(rdgRoute);
    editLayout->addWidget(txFrom, 0, 0);
    editLayout->addWidget(txTo, 0, 1);
    editLayout->addWidget(panColor, 0, 2);
    editLayout->addWidget(btAdd, 1, 0);
    editLayout->addWidget(btDelete, 1, 1);
    editLayout->addWidget(btDefault, 1, 2);
    editLayout->addWidget(btSplit, 1, 3);
    editLayout->addWidget(rdgCurve, 0, 3);
    split->addWidget(panLeft);
    split->addWidget(panRight);
    layout->addWidget(split, 1);
    layout->addWidget(panEdit);
    const TOkCancel buttons = AddOkCancelRow(*this, *layout);
    btOk = buttons.btOk;
    btOk->setEnabled(false);
    QPushButton* btCancel = buttons.btCancel;

    // The activated signal comes only from a choice by the user; code that sets the index itself
    // has to call ShowPalette, as showEvent does.
    Connect(cbPalettes, &QComboBox::activated, [this] {
        tpbCurve_->repaint();
        ShowPalette(CurrentPalette());
    });
    Connect(lvPalette, &QTreeWidget::itemSelectionChanged, [this] {
        if (!updating_) TransferInterval(SelectedInterval(), false);
    });
    for (QLineEdit* edit : {txFrom, txTo})
        Connect(edit, &QLineEdit::editingFinished, [this, edit] {
            // editingFinished also arrives when the field merely loses the focus, so an untouched
            // field is skipped; otherwise tabbing through would mark the palette modified and
            // enable OK.
            if (edit->isModified() && TypedBoundTaken(edit)) ApplyEdit(true);
        });
    // A new colour applies both bound fields as well, since TransferInterval reads all three
    // controls together.
    panColor->Changed = [this] { Guarded([this] { ApplyEdit(true); }); };
    Connect(btAdd, &QPushButton::clicked, [this] { btAddClick(); });
    Connect(btDelete, &QPushButton::clicked, [this] { btDeleteClick(); });
    Connect(btSplit, &QPushButton::clicked, [this] { btSplitClick(); });
    Connect(btDefault, &QPushButton::clicked, [this] { btDefaultClick(); });
    Connect(rdgSample, &QRadioButton::clicked, [this] { tpbCurve_->update(); });
    Connect(rdgRoute, &QRadioButton::clicked, [this] { tpbCurve_->update(); });
    Connect(btOk, &QPushButton::clicked, [this] { btOkClick(); });
    Connect(btCancel, &QPushButton::clicked, [this] { btCancelClick(); });
}

// The order of the calls matters: PaintPreview takes the first palette for slopes, the second for
// absolute altitudes and any later one for relative speeds. The palettes are not owned or deleted
// here, so they must outlive the dialog. palettes_ and the combo box grow together, which lets one
// index serve both.
void TfrmPalettes::AddPalette(TRangePalette* palette, const std::string& name) {
    palette->SavedIntervals = palette->Intervals;
    palettes_.push_back(palette);
    cbPalettes->addItem(QString::fromStdString(name));
}

TRangePalette* TfrmPalettes::CurrentPalette() {
    const int index = cbPalettes->currentIndex();
    return index >= 0 && index < int(palettes_.size()) ? palettes_[index] : nullptr;
}

// The pointer leads into the Intervals vector: adding or erasing can leave it dangling, and
// sorting can put another interval behind it. Fetch it again after such a step.
TRangePalette::TInterval* TfrmPalettes::SelectedInterval() {
    TRangePalette* p = CurrentPalette();
    const int row = lvPalette->SelectedRow();
    return p && row >= 0 && row < int(p->Intervals.size()) ? &p->Intervals[row] : nullptr;
}

void TfrmPalettes::showEvent(QShowEvent* event) {
    TDialogBase::showEvent(event);
    // The backup is renewed at each opening, so that Cancel goes back to this opening and not to
    // the time of AddPalette.
    for (TRangePalette* p : palettes_)
        p->SavedIntervals = p->Intervals;
    if (sampleRoute_.Points.empty()) BuildSampleProfile(sampleRoute_);
    if (cbPalettes->currentIndex() < 0 && cbPalettes->count() > 0) cbPalettes->setCurrentIndex(0);
    ShowPalette(CurrentPalette());
    btOk->setEnabled(false);
}

void TfrmPalettes::ShowPalette(TRangePalette* palette) {
    // Refilling and selecting rows changes the selection. Without the guard the selection handler
    // would load the controls from another row, or clear them, before SelectMatchingInterval has
    // read them.
    const qorUtil::TBoolSaver guard(updating_, true);
    std::vector<QStringList> rows;
    if (palette)
        for (std::size_t i = 0; i < palette->Intervals.size(); ++i) {
            // The texts without relative scaling, as the palette writes them.
            const TRangePalette::TInterval& in = palette->Intervals[i];
            rows.push_back({QString::fromStdString(qorUtil::FormatC("%.2f", in.Min)),
                            QString::fromStdString(qorUtil::FormatC("%.2f", in.Max)), QString()});
        }
    lvPalette->SetRows(rows);
    // Without a match, as after a deletion or a change of palette, the first row is taken. An
    // empty palette leaves no selection, and the transfer below then clears the controls.
    if (!SelectMatchingInterval() && !rows.empty()) lvPalette->SelectRow(0);
    TransferInterval(SelectedInterval(), false);
}

bool TfrmPalettes::SelectMatchingInterval() {
    TRangePalette* p = CurrentPalette();
    if (!p) return false;
    TRangePalette::TInterval scratch{0.0, 0.0, 0x808080};
    // Reads the controls into a throwaway interval, so the palette itself stays unchanged by the
    // search.
    TransferInterval(&scratch, true);
    const int index = FindInterval(p->Intervals, scratch);
    if (index < 0) return false;
    lvPalette->SelectRow(index);
    return true;
}

// Moves one interval between the palette and the controls. Bounds pass through text with two
// decimals: a Min of 12.346 is shown as 12.35, and 12.35 is what a later transfer back stores. A
// null interval clears the controls in one direction and stores nothing in the other.
void TfrmPalettes::TransferInterval(TRangePalette::TInterval* interval, bool fromControls) {
    if (!interval) {
        if (!fromControls) {
            txFrom->setText(QString());
            txTo->setText(QString());
            panColor->SetNoColour();
        }
    } else if (fromControls) {
        ScanDouble(txFrom->text().toStdString(), interval->Min);
        ScanDouble(txTo->text().toStdString(), interval->Max);
        interval->Color = panColor->Colour();
    } else {
        txFrom->setText(QString::fromStdString(qorUtil::FormatC("%.2f", interval->Min)));
        txTo->setText(QString::fromStdString(qorUtil::FormatC("%.2f", interval->Max)));
        panColor->SetColour(interval->Color);
    }
    // setText clears this flag by itself, but reading the fields does not; left set, the next loss
    // of focus would apply the same text again.
    txFrom->setModified(false);
    txTo->setModified(false);
}

// A bound that is no finite number breaks the order of the intervals and the colour
// of every value: refused naming the field, the interval's bound comes back into it.
bool TfrmPalettes::TypedBoundTaken(QLineEdit* edit) {
    // With no interval selected there is no bound to bring back, so the text is not checked.
    if (!SelectedInterval()) return true;
    constexpr TNumberDomain kBounds{-1000000.0, 1000000.0}; // altitudes in feet, slopes, speeds
    if (TakeTypedNumber(edit, kBounds)) return true;
    TransferInterval(SelectedInterval(), false);
    return false;
}

void TfrmPalettes::ApplyEdit(bool fromControls) {
    TRangePalette* p = CurrentPalette();
    if (!p) return;
    // Must come before the sort, while the selected row still stands for the edited interval. If
    // sorting moves it from row 0 to row 2, the list still has row 0 selected until ShowPalette
    // runs.
    if (fromControls) TransferInterval(SelectedInterval(), true);
    SortIntervals(p->Intervals);
    p->Modified = true;
    btOk->setEnabled(true);
    tpbCurve_->repaint();
    ShowPalette(p);
}

void TfrmPalettes::btAddClick() {
    TRangePalette* p = CurrentPalette();
    if (!p) return;
    p->Intervals.push_back(kNewInterval);
    // Loading the new interval into the controls makes ShowPalette select it wherever the sort
    // puts it. ApplyEdit gets false because the list still has the old row selected, and a
    // transfer from the controls would overwrite that interval with the new values.
    TransferInterval(&p->Intervals.back(), false);
    ApplyEdit(false);
}

void TfrmPalettes::btDeleteClick() {
    TRangePalette* p = CurrentPalette();
    const int row = lvPalette->SelectedRow();
    if (!p || row < 0 || row >= int(p->Intervals.size())) return;
    p->Intervals.erase(p->Intervals.begin() + row);
    // The controls still hold the erased interval; passing true would write it over the one that
    // moved up into its row.
    ApplyEdit(false);
}

void TfrmPalettes::btSplitClick() {
    TRangePalette* p = CurrentPalette();
    const int row = lvPalette->SelectedRow();
    if (!p || row < 0 || row >= int(p->Intervals.size())) return;
    // Kept as a copy, so that it stays usable whatever the sort does to the vector; its values in
    // the controls get this part selected afterwards.
    TRangePalette::TInterval lower = SplitInterval(p->Intervals, row);
    TransferInterval(&lower, false);
    ApplyEdit(false);
}

void TfrmPalettes::btDefaultClick() {
    TRangePalette* p = CurrentPalette();
    if (!p) return;
    p->Transfer(false, true);
    p->Modified = true;
    // The controls still show an interval from before the reset, so they must not be transferred
    // into the list.
    ApplyEdit(false);
}

void TfrmPalettes::btOkClick() {
    {
        qorUtil::TWaitCursor wait;
        // What none of the palettes could keep is said in one message.
        std::vector<TGenericOptions*> modified;
        for (TRangePalette* p : palettes_)
            if (p->Modified) modified.push_back(p);
        SaveSettings(modified);
    }
    accept();
}

void TfrmPalettes::btCancelClick() {
    for (TRangePalette* p : palettes_)
        p->Intervals = p->SavedIntervals;
    // Calls the base class directly: the reject() of this class leads back here and would recurse
    // without end.
    QDialog::reject();
}

// Escape and the title-bar button are Cancel as well: the intervals stay those saved.
void TfrmPalettes::reject() {
    Guarded([this] { btCancelClick(); });
}

namespace {

// A point's altitude carries no unit of its own; it is in the unit chosen in the options, whereas
// a distance brings its unit with it.
double AltitudeMetres(const TWayPoint& p) {
    return UnitToMeters(p.Altitude, GetOptions().Feet ? duFeet : duMeters);
}

double DistanceMetres(const TWayPoint& p) {
    return UnitToMeters(p.Dist3D.Value, p.Dist3D.GetUnit());
}

} // namespace

// An elevation curve over the distance, each piece in the colour the palette
// gives it: by slope, by altitude or by relative speed, after the chosen palette.
void TfrmPalettes::PaintPreview(QPainter& painter, const QRect& area) {
    TRangePalette* palette = CurrentPalette();
    // Falls back to the sample profile when the route is chosen but none has been set.
    TRoute& route = rdgRoute->isChecked() && FRoute ? *FRoute : sampleRoute_;
    if (!palette || route.Points.size() < 2) return;
    const int mode = cbPalettes->currentIndex() == 0   ? pmSlopes
                     : cbPalettes->currentIndex() == 1 ? pmAbsoluteAltitudes
                                                       : pmRelativeSpeeds;
    double zMin = 1e300, zMax = -1e300, sMin = 1e300, sMax = -1e300;
    const TWayPoint* previous = nullptr;
    for (const TWayPoint& p : route.Points) {
        zMin = std::min(zMin, AltitudeMetres(p));
        zMax = std::max(zMax, AltitudeMetres(p));
        if (previous) {
            const double speed = MeasuredSpeedBetween(*previous, p);
            // A negative speed marks a piece without a measured speed; it stays out of the range
            // and is drawn in kNoSpeedColor. Speeds of 5, -1 and 12 give the range 5 to 12.
            if (speed >= 0.0) {
                sMin = std::min(sMin, speed);
                sMax = std::max(sMax, speed);
            }
        }
        previous = &p;
    }
    // sMin stays above sMax when no speed was measured, and the range is then left alone. This
    // sets the range in the palette itself and must precede the GetRelativeColor calls below.
    if (mode == pmRelativeSpeeds && sMin <= sMax) palette->SetRange(sMin, sMax);
    const double length = DistanceMetres(route.Points.back());
    if (length <= 0.0) return;
    const QRect plot = area.adjusted(8, 8, -8, -8);
    // A flat profile gets a span of 1, which avoids dividing by zero and draws the curve along the
    // bottom edge.
    const double zSpan = zMax > zMin ? zMax - zMin : 1.0;
    // Scales distance to the width and altitude to the height, with y growing downwards. At 250 m
    // of 1000 m in a plot 200 pixels wide, a point lies 50 pixels from the left; an altitude of
    // 300 m between 100 and 500 lies halfway up.
    const auto at = [&](const TWayPoint& p) {
        return QPointF(plot.left() + DistanceMetres(p) / length * plot.width(),
                       plot.bottom() - (AltitudeMetres(p) - zMin) / zSpan * plot.height());
    };
    painter.setRenderHint(QPainter::Antialiasing);
    previous = nullptr;
    for (const TWayPoint& p : route.Points) {
        if (previous) {
            TColor colour = 0;
            if (mode == pmSlopes)
                colour = palette->GetColor(SlopeBetween(p, *previous));
            else if (mode == pmAbsoluteAltitudes)
                colour = palette->GetColor(AltitudeMetres(p));
            else {
                const double speed = MeasuredSpeedBetween(*previous, p);
                colour = speed < 0.0 ? kNoSpeedColor : palette->GetRelativeColor(speed);
            }
            painter.setPen(QPen(ToQColor(colour), 3));
            painter.drawLine(at(*previous), at(p));
        }
        previous = &p;
    }
}

QImage TfrmPalettes::RenderPreview(const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    // PaintPreview draws no background, and a new QImage has undefined contents until it is
    // filled.
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintPreview(painter, QRect(QPoint(0, 0), size));
    return image;
}

TfrmPalettes::~TfrmPalettes() {
    // The child widgets are deleted only in the base destructor, after palettes_ is gone; an edit
    // signal sent then would reach a handler that still uses it.
    StopEditSignals(this);
}
