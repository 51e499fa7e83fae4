#pragma once
// The "&Ok" and "&Cancel" buttons that end a dialog's button row.
#include "foundation/windows/dialog_base.h"

#include <functional>

class QBoxLayout;
class QPushButton;

// Appends a stretch, btOk (default) and btCancel to row, made children of
// parent: OK runs onOk (when given) and closes the dialog with OK, Cancel closes
// it with Cancel.
void AddOkCancelButtons(TDialogBase& dialog, QBoxLayout& row, QWidget* parent, QPushButton*& ok,
                        QPushButton*& cancel, std::function<void()> onOk = {});
