#include "ui/windows/point_panel.h"
#include "ui/windows/symbol_combo.h"

#include "calibration/position_domain.h"
#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_guards.h"
#include "foundation/windows/dialog_base.h"
#include "foundation/windows/field_caption.h"
#include "route/gps_symbols.h"
#include "route/range_palette.h"
#include "route/symbol_images.h"
#include "route/undo.h"
#include "ui/number_text.h"
#include "ui/windows/colour_panel.h"
#include "ui/windows/deniv_opener.h"
#include "ui/windows/input_refusal.h"
#include "ui/windows/main_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

namespace {

// A control disabled while it has the focus leaves the focus with the window, not
// with the next field, where the next key would be typed unasked.
void Enable(QWidget* control, bool enabled) {
    if (!enabled && control->hasFocus()) control->clearFocus();
    control->setEnabled(enabled);
}

// The altitude field is filled blank when the selected points' altitudes differ:
// left empty, it then changes nothing.
bool AltitudeShownBlank(TRoute& doc) {
    TWayPoint values;
    TWayPoint same;
    doc.GetSelectionProperties(values, same);
    return !(float(same.Altitude) > 0.0f);
}

} // namespace

TPointPanel::TPointPanel(QWidget* parent, TfrmMain& main) : QGroupBox(parent), main_(main) {
    NameComponent(this, "grpPoints", -1);
    setTitle(QStringLiteral("Points"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        NameComponent(e, name, -1);
        return e;
    };
    auto button = [this](const char* name, int tag, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        NameComponent(b, name, tag);
        return b;
    };
    txX = edit("txX");
    txY = edit("txY");
    txZ = edit("txZ");
    txNom = edit("txNom");
    cbPointSymbols = new QComboBox(this);
    NameComponent(cbPointSymbols, "cbPointSymbols", -1);
    FillSymbols(static_cast<std::int8_t>(GetOptions().SymbolSet));
    chkInter = new QCheckBox(QStringLiteral("Inter&pol."), this);
    NameComponent(chkInter, "chkInter", strid::CheckInterpolated);
    chkStart = new QCheckBox(QStringLiteral("New secti&on"), this);
    NameComponent(chkStart, "chkStart", strid::CheckNewSection);
    chkDefaultColor = new QCheckBox(QStringLiteral("Default col."), this);
    NameComponent(chkDefaultColor, "chkDefaultColor", strid::ButtonDefaultColour);
    panPointColor = new TColourPanel(this);
    NameComponent(panPointColor, "panPointColor", -1);
    btLeft = button("btLeft", -1, "<");
    btRight = button("btRight", -1, ">");
    btAdd = button("btAdd", strid::MenuNew, "&New");
    btInsert = button("btInsert", strid::ButtonInsert, "&Insert");
    btSuppr = button("btSuppr", strid::ButtonDelete, "&Delete");
    btPointClic = button("btPointClic", strid::ButtonClick, "&Click");
    lbX = new QLabel(this);
    NameComponent(lbX, "lbX", -1);
    lbX->setBuddy(txX);
    lbY = new QLabel(this);
    NameComponent(lbY, "lbY", -1);
    grid->addWidget(lbX, 0, 0);
    grid->addWidget(txX, 0, 1, 1, 2);
    grid->addWidget(btPointClic, 0, 3);
    grid->addWidget(lbY, 1, 0);
    grid->addWidget(txY, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Alt. :"), this), 2, 0);
    grid->addWidget(txZ, 2, 1);
    grid->addWidget(chkInter, 2, 2, 1, 2);
    auto* Label4 = new QLabel(QStringLiteral("Na&me :"), this);
    NameComponent(Label4, "Label4", strid::LabelPointName);
    Label4->setBuddy(txNom);
    grid->addWidget(Label4, 3, 0);
    grid->addWidget(txNom, 3, 1, 1, 3);
    grid->addWidget(chkStart, 4, 0, 1, 2);
    grid->addWidget(panPointColor, 4, 2);
    grid->addWidget(chkDefaultColor, 4, 3);
    grid->addWidget(btLeft, 5, 0);
    grid->addWidget(btRight, 5, 1);
    grid->addWidget(btInsert, 5, 2);
    grid->addWidget(btAdd, 5, 3);
    grid->addWidget(btSuppr, 6, 2);
    auto* symbolLabel = new QLabel(QStringLiteral("&Symb. :"), this);
    symbolLabel->setBuddy(cbPointSymbols);
    grid->addWidget(symbolLabel, 7, 0);
    grid->addWidget(cbPointSymbols, 7, 1, 1, 3);

    // Positions and altitudes apply when their edit is left; names as they are typed.
    for (QLineEdit* e : {txX, txY, txZ})
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            if (e->isModified()) main_.PageHandler([&] { OnInputChange(e); });
        });
    connect(txNom, &QLineEdit::textEdited, this, [this] {
        naming_ = filledFor_ != nullptr;
        main_.PageHandler([&] { OnInputChange(txNom); });
    });
    connect(txNom, &QLineEdit::editingFinished, this, [this] {
        mergeField_ = nullptr;
        naming_ = false;
    });
    // A grayed box (points that disagree) takes a plain state once clicked.
    for (QCheckBox* c : {chkInter, chkStart})
        connect(c, &QCheckBox::clicked, this, [this, c] {
            c->setTristate(false);
            main_.PageHandler([&] { OnInputChange(c); });
        });
    connect(cbPointSymbols, &QComboBox::activated, this,
            [this] { main_.PageHandler([&] { OnInputChange(cbPointSymbols); }); });
    panPointColor->Changed = [this] { main_.PageHandler([&] { OnInputChange(panPointColor); }); };
    connect(chkDefaultColor, &QCheckBox::clicked, this, [this] {
        chkDefaultColor->setTristate(false);
        main_.PageHandler([&] { DefaultColorClicked(); });
    });
    connect(btLeft, &QPushButton::clicked, this, [this] { main_.PageHandler([&] { main_.OnBouge(-1); }); });
    connect(btRight, &QPushButton::clicked, this, [this] { main_.PageHandler([&] { main_.OnBouge(+1); }); });
    connect(btSuppr, &QPushButton::clicked, this,
            [this] { main_.PageHandler([&] { main_.DeleteSelectedPoints(); }); });
    for (QPushButton* b : {btAdd, btInsert, btPointClic})
        connect(b, &QPushButton::clicked, this,
                [this, b] { main_.PageHandler([&] { main_.SetCaptureMode(b); }); });
}

void TPointPanel::Refresh(bool afresh) {
    const bool saved = updating_;
    updating_ = true;
    // The axes are named as the positions are shown: "lon" and "lat" in degrees.
    lbX->setText(QString::fromStdString("&" + TPos::GetXName() + " :"));
    lbY->setText(QString::fromStdString(TPos::GetYName() + " :"));
    // Typing altitudes and stepping onto an interpolated point: the box that governs the
    // altitude takes the focus (Space unchecks it and hands the focus back), not nothing.
    const bool typingAltitude = txZ->hasFocus();
    TRoute& doc = main_.Document();
    const bool has = !doc.Points.empty() && doc.Current != doc.Points.end();
    const int n = has ? doc.SelectedCount() : 0;
    const bool single = n == 1;
    const bool first = has && doc.Current == doc.Points.begin();
    for (QWidget* w : std::initializer_list<QWidget*>{txZ, btInsert, btSuppr, btPointClic})
        Enable(w, has);
    for (QWidget* w :
         std::initializer_list<QWidget*>{chkInter, txNom, cbPointSymbols, panPointColor, chkDefaultColor})
        Enable(w, n >= 1);
    Enable(chkStart, n >= 1 && !first);
    Enable(txX, has && single);
    Enable(txY, has && single);
    Enable(btLeft, has && doc.Current != doc.Points.begin());
    Enable(btRight, has && std::next(doc.Current) != doc.Points.end());
    // A box the selected points disagree on is grayed.
    const auto tick = [](QCheckBox* box, bool agree, bool checked) {
        box->setTristate(!agree);
        box->setCheckState(!agree ? Qt::PartiallyChecked : checked ? Qt::Checked : Qt::Unchecked);
    };
    if (n >= 1) {
        TWayPoint values;
        TWayPoint same;
        doc.GetSelectionProperties(values, same);
        if (single) {
            std::string x, y;
            values.Pos.Format(x, y, doc.Scaler, TPos::GetDisplayMode(&values.Pos));
            txX->setText(QString::fromStdString(x));
            txY->setText(QString::fromStdString(y));
            // A point that opens a section has no incoming segment to colour.
            if (values.SectionStart || first) {
                Enable(chkDefaultColor, false);
                Enable(panPointColor, false);
            }
        } else {
            txX->setText(QString());
            txY->setText(QString());
        }
        tick(chkInter, same.Interp, values.Interp);
        Enable(txZ, chkInter->checkState() != Qt::Checked);
        txZ->setText(float(same.Altitude) > 0.0f ? QString::fromStdString(values.Altitude.Text())
                                                 : QString());
        tick(chkStart, same.SectionStart, values.SectionStart);
        namesDiffer_ = same.Name.empty();
        const QString name = namesDiffer_ ? QString() : QString::fromStdString(values.Name);
        // Filled for another point, the field's own undo starts afresh (Ctrl+Z there never
        // brings back an older name); for the same point a name being typed keeps its cursor.
        const bool sameObject = &*doc.Current == filledFor_ && n == filledCount_;
        if (afresh || !sameObject || txNom->text() != name) txNom->setText(name);
        // Entry 0 is no symbol; a code outside the list selects nothing.
        cbPointSymbols->setCurrentIndex(same.Symbol < 0       ? -1
                                        : !values.HasSymbol() ? 0
                                                              : cbPointSymbols->findData(values.Symbol));
        const bool sameColour = same.Color != clDefaultColor;
        tick(chkDefaultColor, sameColour, values.Color == clDefaultColor);
        panPointColor->SetColour(sameColour ? values.Color : clDefaultColor);
    } else {
        panPointColor->SetColour(clDefaultColor);
        for (QCheckBox* box : {chkInter, chkStart, chkDefaultColor})
            tick(box, true, false);
        // setText, never clear(): clearing is an edit of the user's, which Ctrl+Z would take back.
        for (QLineEdit* e : {txX, txY, txZ, txNom})
            e->setText(QString());
        cbPointSymbols->setCurrentIndex(-1);
        namesDiffer_ = false;
    }
    for (QLineEdit* e : {txX, txY, txZ, txNom})
        e->setModified(false);
    refused_ = nullptr;
    if (!has || &*doc.Current != filledFor_ || n != filledCount_) naming_ = false;
    filledFor_ = has ? &*doc.Current : nullptr;
    filledCount_ = n;
    if (typingAltitude && !txZ->isEnabled() && chkInter->isEnabled()) chkInter->setFocus();
    updating_ = saved;
}

bool TPointPanel::HoldsTyped() const {
    return refused_ || naming_ || txX->isModified() || txY->isModified() || txZ->isModified();
}

// The proposed name is selected: what the user types replaces it.
void TPointPanel::NameCurrentPoint() {
    txNom->setFocus();
    txNom->selectAll();
    naming_ = filledFor_ != nullptr && txNom->isEnabled();
}

// Run before the current point, the selection, the page or the document changes.
bool TPointPanel::CommitEdits() {
    if (updating_) return true;
    // The name applied at each key: the user's act ends its typing.
    naming_ = false;
    const bool position = txX->isModified() || txY->isModified();
    const bool altitude = txZ->isModified();
    // Applying the position refills the panel: the typed altitude is put back first.
    const QString z = txZ->text();
    if (position) {
        OnInputChange(txY);
        if (refused_) return false;
    }
    if (altitude) {
        txZ->setText(z);
        txZ->setModified(true);
        OnInputChange(txZ);
    }
    return !refused_;
}

void TPointPanel::FillSymbols(std::int8_t symbolSet) {
    const bool saved = updating_;
    updating_ = true;
    FillSymbolCombo(*cbPointSymbols, symbolSet);
    updating_ = saved;
}

void TPointPanel::SetPosition(const TPos& pos) {
    std::string x, y;
    pos.Format(x, y, main_.Document().Scaler, TPos::GetDisplayMode(&pos));
    txX->setText(QString::fromStdString(x));
    txY->setText(QString::fromStdString(y));
    txX->setModified(true);
    txY->setModified(true);
    OnInputChange(txY);
}

// Only the marks, labels and segments the edit changes are drawn again, before and
// after; a palette that spans the whole route may recolour all of it.
bool TPointPanel::OnInputChange(QWidget* sender) {
    if (updating_) return false;
    const bool marksOnly = sender == txNom || sender == cbPointSymbols;
    std::vector<TRect> rects = main_.PointRects(marksOnly ? 2 : 3);
    // A colour chosen in the swatch is the points' own, no longer the default one.
    if (sender == panPointColor) {
        const qorUtil::TBoolSaver guard(updating_, true);
        chkDefaultColor->setTristate(false);
        chkDefaultColor->setChecked(false);
    }
    refused_ = nullptr;
    const bool changed = ApplyPointPanel(sender);
    // A text that cannot be read stays typed: the next commit refuses it again.
    if (!refused_)
        for (QLineEdit* e : {txX, txY, txZ})
            e->setModified(false);
    if (changed) {
        TRoute& doc = main_.Document();
        doc.ComputeDistances();
        const std::vector<TRect> after = main_.PointRects(marksOnly ? 2 : 3);
        rects.insert(rects.end(), after.begin(), after.end());
        main_.EnsureCurrentPointVisible();
        const bool reshapes =
            sender == txX || sender == txY || sender == txZ || sender == chkInter || sender == chkStart;
        if (reshapes && GetOptions().RoutePalette != pmNone)
            main_.InvalidateDocument();
        else
            main_.InvalidateRects(rects);
        // A new position, altitude or flag can change what the panel shows (lengths,
        // the altitude field's state), so it is refilled from the document.
        const bool refill =
            sender == txX || sender == txY || sender == txZ || sender == chkInter || sender == chkStart;
        if (refill) main_.RefreshPointPanel();
        // The lengths and the profile follow the edited points.
        main_.RefreshRouteInfo();
        // Interpolation turned off: the altitude is to be typed next.
        if (sender == chkInter && chkInter->checkState() == Qt::Unchecked) txZ->setFocus();
        DenivWindowRefresh();
    }
    return changed;
}

// The edited values go to every selected point; one undo entry holds the document before.
bool TPointPanel::ApplyPointPanel(QWidget* sender) {
    TRoute& doc = main_.Document();
    if (doc.Points.empty() || doc.Current == doc.Points.end()) return false;
    TRoute before = doc;
    main_.SetStatusText("");
    const bool position = sender == txX || sender == txY;
    TPos pos;
    if (position) {
        const std::string x = txX->text().toStdString();
        const std::string y = txY->text().toStdString();
        const bool degrees = TPos::GetDisplayMode(&doc.Current->Pos) == PosDisplayDegrees;
        const TPositionField unread = UnreadPositionField(degrees, x, y);
        if (unread != TPositionField::None) {
            refused_ = unread == TPositionField::X ? txX : txY;
            main_.ReportInputRead(false);
            return false;
        }
        pos.SetGeographic(doc.Current->Pos.IsGeographic());
        pos.Parse(x, y, doc.Scaler);
        // A number that reads may still be no place: two zeros too many put a point
        // 30000 km east, where the grid's series fold back onto nonsense.
        if (!PositionNamesAPlace(pos, doc.Scaler)) {
            // The field to name is the one that makes it no place: a y left as it was is not to blame for an
            // x.
            std::string shownX, shownY;
            doc.Current->Pos.Format(shownX, shownY, doc.Scaler, TPos::GetDisplayMode(&doc.Current->Pos));
            const auto namesAPlace = [&](const std::string& px, const std::string& py) {
                TPos p;
                p.SetGeographic(doc.Current->Pos.IsGeographic());
                p.Parse(px, py, doc.Scaler);
                return PositionNamesAPlace(p, doc.Scaler);
            };
            refused_ =
                FieldNamingNoPlace(namesAPlace, *txX, *txY, shownX, shownY, sender == txY ? *txY : *txX);
            ReportInputRefused(main_, FieldRefusal(strid::FieldNoPlace, refused_));
            return false;
        }
    }
    // An altitude that does not read is refused, not taken as 0 for every selected point;
    // an emptied field is refused too, rather than showing blank over the altitude kept.
    TAltitude altitude;
    const bool altitudeGiven =
        sender == txZ && (!txZ->text().trimmed().isEmpty() || !AltitudeShownBlank(doc));
    if (altitudeGiven && !ReadAltitude(txZ->text().toStdString(), altitude)) {
        refused_ = txZ;
        ReportInputRefused(main_, AltitudeRefusal(FieldCaption(txZ), txZ->text().trimmed().toStdString()));
        return false;
    }
    const std::string name = txNom->text().toStdString();
    bool changed = false;
    for (TWayPoint& p : doc.Points) {
        if (!p.Selected) continue;
        if (position && !pos.IsSameXY(p.Pos)) {
            p.Pos = pos;
            p.RecalcScreen(doc.Scaler);
            changed = true;
        }
        if (altitudeGiven && float(p.Altitude) != float(altitude)) {
            p.Altitude = altitude;
            p.Interp = false;
            changed = true;
        }
        // Different names stay when the empty field is left empty.
        if (sender == txNom && p.Name != name && !(namesDiffer_ && name.empty())) {
            p.Name = name;
            changed = true;
        }
        if (sender == cbPointSymbols && cbPointSymbols->currentIndex() >= 0) {
            const int symbol =
                cbPointSymbols->currentIndex() == 0 ? kNoSymbol : cbPointSymbols->currentData().toInt();
            if (p.Symbol != symbol) {
                p.Symbol = symbol;
                changed = true;
            }
        }
        if (sender == chkInter && p.Interp != chkInter->isChecked()) {
            p.Interp = chkInter->isChecked();
            changed = true;
        }
        if (sender == chkStart && p.SectionStart != chkStart->isChecked()) {
            p.SectionStart = chkStart->isChecked();
            changed = true;
        }
        if (sender == panPointColor || sender == chkDefaultColor) {
            const TColor colour =
                chkDefaultColor->isChecked() || p.SectionStart ? clDefaultColor : panPointColor->Colour();
            if (p.Color != colour) {
                p.Color = colour;
                changed = true;
            }
        }
    }
    if (!changed) return false;
    TUndo& undo = main_.Undo();
    // The keystrokes of one name make one entry, so that typing never evicts the history.
    const bool merge = sender == txNom && mergeField_ == txNom && undo.Changes() == mergeCount_;
    if (!merge) undo.Push(before, LoadStr(strid::UndoPointChange));
    doc.Modified = true;
    mergeField_ = sender == txNom ? sender : nullptr;
    mergeCount_ = undo.Changes();
    return true;
}

// Checked: the default colour. Unchecked: the colour of the point before when it has
// one of its own, else the colour chooser.
void TPointPanel::DefaultColorClicked() {
    if (updating_) return;
    TRoute& doc = main_.Document();
    if (doc.Points.empty() || doc.Current == doc.Points.end()) return;
    if (chkDefaultColor->isChecked()) {
        panPointColor->SetColour(clDefaultColor);
        OnInputChange(chkDefaultColor);
        return;
    }
    if (doc.Current != doc.Points.begin() && std::prev(doc.Current)->Color != clDefaultColor) {
        panPointColor->SetColour(std::prev(doc.Current)->Color);
        OnInputChange(chkDefaultColor);
        return;
    }
    panPointColor->ChooseAndNotify();
}
