/*
 * Builds a right-aligned row of two buttons parented to the dialog and returns both, so that the
 * caller can connect them.
 */
#include "ui/windows/ok_cancel_row.h"

#include "foundation/string_ids.h"
#include "foundation/windows/dialog_base.h"

#include <QHBoxLayout>
#include <QPushButton>

TOkCancel AddOkCancelRow(TDialogBase& dialog, QBoxLayout& layout) {
    auto* row = new QHBoxLayout;
    // The stretch comes first and pushes both buttons right.
    row->addStretch();
    auto* btOk = dialog.Named(new QPushButton(QStringLiteral("&Ok"), &dialog), "btOk");
    auto* btCancel = dialog.Named(new QPushButton(&dialog), "btCancel", strid::ButtonCancel);
    row->addWidget(btOk);
    row->addWidget(btCancel);
    layout.addLayout(row);
    return {btOk, btCancel};
}
