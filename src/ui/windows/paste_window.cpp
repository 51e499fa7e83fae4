/*
 * Offers the position and the order of a pasting as two radio buttons and a check box, which
 * Before() and Reverse() read directly. Nothing here resets the controls, so an instance shown
 * again keeps its last settings, even those made before a Cancel.
 */
#include "ui/windows/paste_window.h"

#include "foundation/string_ids.h"
#include "foundation/windows/localize_form.h"

#include "ui/windows/ok_cancel_row.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmPaste::TfrmPaste(QWidget* parent) : TDialogBase(parent, "frmPaste", -1) {
    setFixedSize(366, 141);
    auto* layout = new QVBoxLayout(this);
    auto* rdgWhere = Named(new QGroupBox(this), "rdgWhere", strid::GroupPasteDestination);
    MarkRadioGroup(rdgWhere);
    auto* whereLayout = new QVBoxLayout(rdgWhere);
    rdgAfter = Named(new QRadioButton(rdgWhere), "rdgWhere0", strid::PasteAfterCurrent);
    rdgBefore = Named(new QRadioButton(rdgWhere), "rdgWhere1", strid::PasteBeforeCurrent);
    // Gives the group a choice from the start, so that Before() returns false until the other
    // button is picked.
    rdgAfter->setChecked(true);
    whereLayout->addWidget(rdgAfter);
    whereLayout->addWidget(rdgBefore);
    layout->addWidget(rdgWhere);
    chkReverse = Named(new QCheckBox(this), "chkReverse", strid::CheckReversePaste);
    layout->addWidget(chkReverse);
    const auto [btOk, btCancel] = AddOkCancelRow(*this, *layout);
    btOk->setDefault(true);
    Connect(btOk, &QPushButton::clicked, [this] { accept(); });
    Connect(btCancel, &QPushButton::clicked, [this] { reject(); });
}

bool TfrmPaste::Reverse() const {
    return chkReverse->isChecked();
}

bool TfrmPaste::Before() const {
    return rdgBefore->isChecked();
}
