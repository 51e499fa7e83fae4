#pragma once
// The "&Ok" and "&Cancel" buttons at the bottom right of a dialog.
class QBoxLayout;
class QPushButton;
class TDialogBase;

struct TOkCancel {
    QPushButton* btOk;
    QPushButton* btCancel;
};

TOkCancel AddOkCancelRow(TDialogBase& dialog, QBoxLayout& layout);
