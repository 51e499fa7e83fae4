/*
 * Edits a palette's identifier and colour rules in place, through a list and two fields beside it.
 * An edit goes round one loop: RulesChanged writes the fields into the selected rule, FillList
 * rebuilds the rows and finds the row again by its content, and TransferRule fills the fields from
 * it. SetPalette has to come before the window is shown, because it takes the copy that Cancel
 * puts back. filling_ keeps a rebuild from being taken for a selection made by the user.
 */
#include "ui/windows/releve_colors_dialog.h"

#include "ui/windows/edit_signals.h"

#include "foundation/setting_value.h"
#include "foundation/settings_save.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_guards.h"
#include "foundation/util_text.h"
#include "ui/windows/colour_list.h"
#include "ui/windows/colour_panel.h"

#include "ui/windows/ok_cancel_row.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

QString PlainText(int id) {
    return QString::fromStdString(qorUtil::PlainCaption(LoadStr(id)));
}

} // namespace

TfrmReleveColors::TfrmReleveColors(QWidget* parent) : TDialogBase(parent, "frmReleveColors", -1) {
    resize(520, 300);
    auto* layout = new QVBoxLayout(this);
    auto* Splitter1 = Named(new QSplitter(Qt::Horizontal, this), "Splitter1");
    lvPalette = Named(
        new TColourList(Splitter1, {PlainText(strid::LabelId), PlainText(strid::LabelColor)}, {100, 100}),
        "lvPalette");
    // The colour is looked up by row number at each call, so rows and rules must keep the same
    // order.
    lvPalette->CellColour = [this](int row) -> std::optional<TColor> {
        if (!palette_ || row < 0 || row >= int(palette_->Rules.size())) return std::nullopt;
        return palette_->Rules[row].Color;
    };
    auto* editor = new QWidget(Splitter1);
    auto* grid = new QGridLayout(editor);
    grid->addWidget(Named(new QLabel(editor), "lbID", strid::LabelId), 0, 0);
    txFrom = Named(new QLineEdit(editor), "txFrom");
    grid->addWidget(txFrom, 0, 1);
    grid->addWidget(Named(new QLabel(editor), "lbColor", strid::LabelColor), 1, 0);
    panColor = Named(new TColourPanel(editor), "panColor");
    grid->addWidget(panColor, 1, 1);
    auto* btAdd = Named(new QPushButton(editor), "btAdd", strid::ButtonAdd);
    auto* btDelete = Named(new QPushButton(editor), "btDelete", strid::ButtonDelete);
    grid->addWidget(btAdd, 2, 0);
    grid->addWidget(btDelete, 2, 1);
    auto* Label3 = Named(new QLabel(editor), "Label3", strid::LabelReleveColorRule);
    auto* Label4 = Named(new QLabel(editor), "Label4", strid::LabelReleveDefaultColors);
    Label3->setWordWrap(true);
    Label4->setWordWrap(true);
    grid->addWidget(Label3, 3, 0, 1, 2);
    grid->addWidget(Label4, 4, 0, 1, 2);
    grid->setRowStretch(5, 1);
    layout->addWidget(Splitter1, 1);
    const TOkCancel buttons = AddOkCancelRow(*this, *layout);
    btOk = buttons.btOk;
    btOk->setEnabled(false);
    QPushButton* btCancel = buttons.btCancel;

    Connect(lvPalette, &QTreeWidget::itemSelectionChanged, [this] {
        if (!filling_) TransferRule(SelectedRule(), false);
    });
    // editingFinished comes on Enter and again when the field loses the focus; the modified flag,
    // which TransferRule clears, keeps the same text from being applied twice.
    Connect(txFrom, &QLineEdit::editingFinished, [this] {
        if (txFrom->isModified()) RulesChanged(true);
    });
    panColor->Changed = [this] { Guarded([this] { RulesChanged(true); }); };
    Connect(btAdd, &QPushButton::clicked, [this] { btAddClick(); });
    Connect(btDelete, &QPushButton::clicked, [this] { btDeleteClick(); });
    Connect(btOk, &QPushButton::clicked, [this] { btOkClick(); });
    Connect(btCancel, &QPushButton::clicked, [this] { btCancelClick(); });
}

void TfrmReleveColors::SetPalette(TRelevePalette* palette) {
    palette_ = palette;
    if (palette_) palette_->SavedRules = palette_->Rules;
}

TRelevePalette::TColoredID* TfrmReleveColors::SelectedRule() {
    const int row = lvPalette->SelectedRow();
    if (!palette_ || row < 0 || row >= int(palette_->Rules.size())) return nullptr;
    return &palette_->Rules[row];
}

void TfrmReleveColors::TransferRule(TRelevePalette::TColoredID* rule, bool save) {
    if (!rule) {
        txFrom->setText(QString());
        panColor->SetNoColour();
    } else if (save) {
        rule->ID = SettingValueOf(txFrom->text().toStdString(), TFieldBlanks::MeanNothing);
        rule->Color = panColor->Colour();
    } else {
        txFrom->setText(QString::fromStdString(rule->ID));
        panColor->SetColour(rule->Color);
    }
    // setText clears the flag by itself, but the save branch sets no text: without this line a
    // saved text would still count as one to apply.
    txFrom->setModified(false);
}

void TfrmReleveColors::FillList() {
    if (!palette_) return;
    const qorUtil::TBoolSaver guard(filling_, true);
    std::vector<QStringList> rows;
    for (const auto& rule : palette_->Rules)
        rows.push_back({QString::fromStdString(rule.ID), QString()});
    lvPalette->SetRows(rows);
    // The row is found again by the identifier and colour still in the fields. With rules A and B,
    // renaming B to C leaves C in the field and the search gives row 1; an equal rule higher up
    // would win, as the first match ends the loop. No match gives row 0, an empty palette -1.
    const TRelevePalette::TColoredID shown{qorUtil::Trimmed(txFrom->text().toStdString()),
                                           panColor->Colour()};
    int row = -1;
    for (std::size_t i = 0; i < palette_->Rules.size() && row < 0; ++i)
        if (palette_->Rules[i] == shown) row = int(i);
    if (row < 0 && !palette_->Rules.empty()) row = 0;
    lvPalette->SelectRow(row);
    // The guard has muted the selection handler, so the fields are filled here; with no rule left
    // this clears them.
    TransferRule(SelectedRule(), false);
}

void TfrmReleveColors::RulesChanged(bool save) {
    if (!palette_) return;
    if (save) {
        if (TRelevePalette::TColoredID* rule = SelectedRule())
            TransferRule(rule, true);
        else
            TransferRule(nullptr, false);
    }
    btOk->setEnabled(true);
    palette_->Modified = true;
    FillList();
    if (InvalidateReleves) InvalidateReleves();
}

void TfrmReleveColors::btAddClick() {
    if (!palette_) return;
    palette_->Rules.push_back({"<id>", 0x808080});
    // The fields must show the new rule before RulesChanged runs, since FillList picks the row
    // that matches them. RulesChanged gets false because the list still has the former row
    // selected, and saving would overwrite that rule with the new one's values.
    TransferRule(&palette_->Rules.back(), false);
    txFrom->setFocus();
    RulesChanged(false);
}

void TfrmReleveColors::btDeleteClick() {
    const int row = lvPalette->SelectedRow();
    if (!palette_ || row < 0 || row >= int(palette_->Rules.size())) return;
    palette_->Rules.erase(palette_->Rules.begin() + row);
    // The fields still hold the erased rule, so unless an equal one remains FillList goes to the
    // first row, or clears the fields when the palette is empty.
    RulesChanged(false);
}

void TfrmReleveColors::showEvent(QShowEvent* event) {
    TDialogBase::showEvent(event);
    FillList();
    btOk->setEnabled(false);
}

void TfrmReleveColors::btOkClick() {
    if (palette_ && palette_->Modified) {
        qorUtil::TWaitCursor wait;
        SaveSettings(*palette_);
    }
    accept();
}

void TfrmReleveColors::btCancelClick() {
    if (palette_) {
        const bool changed = palette_->Modified;
        palette_->Rules = palette_->SavedRules;
        if (changed && InvalidateReleves) InvalidateReleves();
    }
    // Qualified, because reject() is overridden to call this method and would recurse.
    QDialog::reject();
}

// Escape and the title-bar button are Cancel: the rules of the opening come back.
void TfrmReleveColors::reject() {
    Guarded([this] { btCancelClick(); });
}

TfrmReleveColors::~TfrmReleveColors() {
    // The child widgets are destroyed by the base class, when this class's members are already
    // gone, so this call has to come here.
    StopEditSignals(this);
}
