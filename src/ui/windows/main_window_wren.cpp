// The "wrenGPS" menu item: the handheld transfer window on the document, made
// once and kept for the run.
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "output/windows/transfer_window.h"
#include "route/route.h"
#include "route/undo.h"
#include "ui/windows/main_window.h"

#include <QPointer>

#include <cstdint>
#include <memory>

namespace {
QPointer<TfrmTransfert> frmTransfert; // made on first use, kept while the main window lives
} // namespace

// What was typed is committed first, as for every document command: the window
// sends and takes what the user sees.
void TfrmMain::mnuWrenGPSClick() {
    if (!route || !CommitEdits()) return;
    if (!frmTransfert) frmTransfert = new TfrmTransfert(this);
    const TRect viewport = GetVisibleRect();
    frmTransfert->SetWrenGPS(route.get(), &viewport, TfrmTransfert::TListing::WhenShown);
    // The track read replaces the document: its unsaved changes are asked about as Import
    // does, while the window still holds the track, which a refusal leaves there.
    // The track is converted after the question, letting events through: a fix recorded
    // meanwhile came after it, and is asked about before the document goes.
    const auto asked = std::make_shared<std::uint64_t>(route->Modified.Stamp());
    frmTransfert->mayReplaceDocument = [this, asked] {
        if (AskSaveChanges()) return false;
        *asked = route->Modified.Stamp();
        return true;
    };
    if (frmTransfert->exec() != QDialog::Accepted || !frmTransfert->ImportedRoute()) return;
    if (ChangedSince(*asked) && AskSaveChanges()) return;
    // The window's route becomes the document and the document the undo step, neither copied.
    undo->PushReplaced(*route, LoadStr(strid::UndoWrenImport));
    *route = std::move(*frmTransfert->ImportedRoute());
    route->ForgetFile();
    if (!route->Points.empty()) route->SetCurrent(route->Points.begin());
    route->RecalcScreen();
    route->ComputeDistances();
    ShowLoadMessage(ShowChangedContent(true, false, true));
}
