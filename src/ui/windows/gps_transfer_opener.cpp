#include "ui/windows/gps_transfer_opener.h"

#include "foundation/util_text.h"
#include "gps/windows/gps_transfer_dialog.h"
#include "ui/windows/main_window.h"

#include <QAction>
#include <QPointer>

namespace {
QPointer<TfrmGPS> frmGPS; // made on first use, kept while the main window lives
} // namespace

// What was typed is committed first: the dialog works on it.
void mnuShowGPSClick(TfrmMain& main) {
    if (!main.HasDocument() || !main.CommitEdits()) return;
    if (!frmGPS) frmGPS = new TfrmGPS(&main);
    frmGPS->Setup(&main.Document(), &main.Undo());
    // Accepting replaces the document's releves and route: its unsaved changes are asked about first.
    frmGPS->mayReplaceDocument = [&main] { return !main.AskSaveChanges(); };
    if (const auto* item = main.findChild<QAction*>(QStringLiteral("mnuShowGPS")))
        frmGPS->setWindowTitle(QString::fromStdString(qorUtil::PlainCaption(item->text().toStdString())));
    if (frmGPS->exec() != QDialog::Accepted) return;
    // Accept may have placed the data on a fresh calibration.
    main.Document().RecalcScreen();
    main.DocumentChangedByDialog();
}
