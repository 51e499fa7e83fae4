// The transfer window's status line, progress gauge and busy state.
#include "output/windows/transfer_window.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

// Shows the user how the work stands. ShowStatus and ShowError share the status line and
// statusError_, and both run pending events so that the text appears at once; other handlers may
// therefore run before they return.
void TfrmTransfert::ShowStatus(const std::string& text) {
    statusError_ = false;
    panStatus->setStyleSheet(QString());
    panStatus->setText(QString::fromStdString(text));
    QApplication::processEvents();
}

void TfrmTransfert::ShowError(const std::string& text) {
    statusError_ = true;
    panStatus->setStyleSheet(QStringLiteral("color: red"));
    panStatus->setText(QString::fromStdString(text));
    QApplication::processEvents();
}

std::string TfrmTransfert::StatusText() const {
    return panStatus->text().toStdString();
}

// A percent outside 0 to 100, such as -1, hides both gauge and Stop; 0 shows them.
void TfrmTransfert::SetProgress(int percent) {
    const bool shown = percent >= 0 && percent <= 100;
    cgProgress->setVisible(shown);
    cgProgress->setValue(std::clamp(percent, 0, 100));
    btStop->setVisible(shown);
}

void TfrmTransfert::SetBusy(bool busy) {
    busy_ = busy;
    grpWorkDir->setEnabled(!busy);
    panToWren->setEnabled(!busy);
    panToVMR->setEnabled(!busy);
    btCancel->setEnabled(!busy);
}
