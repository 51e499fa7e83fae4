// The status line and the progress of a print.
#include "output/windows/print_dialog.h"

#include "foundation/string_ids.h"
#include "foundation/string_table.h"

#include <QLabel>

// One label carries both errors and information, so each message replaces the last; PaintPreview
// compares this text to clear only its own overflow warning.
std::string TfrmPrint::StatusText() const {
    return lbStatus->text().toStdString();
}

// An empty text clears the line and the error flag together.
void TfrmPrint::SetStatusError(const std::string& text) {
    statusError_ = !text.empty();
    lbStatus->setStyleSheet(QStringLiteral("color: red"));
    lbStatus->setText(QString::fromStdString(text));
}

void TfrmPrint::SetStatusInfo(const std::string& text) {
    if (lbStatus->text().toStdString() == text) return;
    statusError_ = false;
    lbStatus->setStyleSheet(QString());
    lbStatus->setText(QString::fromStdString(text));
}

void TfrmPrint::PrintProgress(int percent) {
    // PrintPage passes -1 once done reaches total, which empties the line; 0 percent shows nothing
    // either.
    if (percent < 1)
        SetStatusInfo("");
    else
        SetStatusInfo(LoadStr(strid::Printing) + "image " + std::to_string(percent) + " %...");
}
