// File > Import: the import dialog on the document, made once and kept.
#include "foundation/util_text.h"
#include "gps/windows/import_dialog.h"
#include "route/route.h"
#include "ui/windows/main_window.h"

#include <QAction>
#include <QPointer>

#include <cstdint>

namespace {
QPointer<TfrmImport> frmImport; // made on first use, kept while the main window lives
} // namespace

// What was typed is committed first, as for every document command: the import
// adds to the document that the pages show.
bool TfrmMain::OpenImportDialog(const std::string& fileName, bool askSave) {
    if (!route || !CommitEdits()) return false;
    if (!frmImport) frmImport = new TfrmImport(this);
    // The preview replaces the whole document: its unsaved changes are asked about as New and Open do.
    // A caller that asked already is taken at its word only for the document as it stands
    // now: a change made while the file is read (a fix recorded) is asked about.
    const std::uint64_t asked = route->Modified.Stamp();
    frmImport->mayReplaceDocument = [this, askSave, asked] {
        return (!askSave && !ChangedSince(asked)) || !AskSaveChanges();
    };
    if (const auto* item = findChild<QAction*>(QStringLiteral("mnuImport")))
        frmImport->setWindowTitle(QString::fromStdString(qorUtil::PlainCaption(item->text().toStdString())));
    // Closed while the file given was read (a long read shows the dialog): nothing more to ask.
    if (!frmImport->Setup(route.get(), undo.get(), fileName)) return false;
    if (frmImport->exec() != QDialog::Accepted) return false;
    if (!route->Points.empty()) route->SetCurrent(route->Points.begin());
    route->RecalcScreen();
    route->ComputeDistances();
    ShowLoadMessage(ShowChangedContent(true, false, true));
    return true;
}
