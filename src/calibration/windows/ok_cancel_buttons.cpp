/*
 * Builds the closing button pair, hands both pointers back through the reference parameters and
 * wires them to the dialog's accept and reject.
 */
#include "calibration/windows/ok_cancel_buttons.h"

#include "foundation/string_ids.h"

#include <QBoxLayout>
#include <QPushButton>

void AddOkCancelButtons(TDialogBase& dialog, QBoxLayout& row, QWidget* parent, QPushButton*& ok,
                        QPushButton*& cancel, std::function<void()> onOk) {
    ok = dialog.Named(new QPushButton(QStringLiteral("&Ok"), parent), "btOk");
    cancel =
        dialog.Named(new QPushButton(QStringLiteral("&Annuler"), parent), "btCancel", strid::CancelCaption);
    ok->setDefault(true);
    row.addStretch(1);
    row.addWidget(ok);
    row.addWidget(cancel);
    // The callback returns nothing, so it cannot stop accept from following. The dialog is
    // captured by reference and must outlive the connection.
    dialog.Connect(ok, &QPushButton::clicked, [&dialog, onOk = std::move(onOk)] {
        if (onOk) onOk();
        dialog.accept();
    });
    dialog.Connect(cancel, &QPushButton::clicked, [&dialog] { dialog.reject(); });
}
