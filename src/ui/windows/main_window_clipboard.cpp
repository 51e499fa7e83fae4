// Edit > Copy and Paste: the route's selected stretch or the selected balises
// put on the system clipboard as a GPX document, and a GPX document pasted into
// the route. The menu's commands act on the document whatever has the focus; a
// focused text field keeps its own Ctrl+C and Ctrl+V, since the window hands it
// every key it uses before a shortcut runs (TfrmMain::eventFilter).
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "gps/windows/gpx_clipboard.h"
#include "route/route.h"
#include "route/undo.h"
#include "ui/windows/main_window.h"
#include "ui/windows/option_windows_openers.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QTabWidget>

std::string TfrmMain::ActivePageName() const {
    const QWidget* page = tabMain ? tabMain->currentWidget() : nullptr;
    return page ? page->objectName().toStdString() : std::string();
}

// What was typed is committed first: the copy holds it.
void TfrmMain::CopyCommand() {
    if (!route || !CommitEdits()) return;
    const std::string page = ActivePageName();
    // Only the route and balises pages have something to copy: elsewhere the clipboard stays as it is.
    if (page != "tabRoute" && page != "tabBalises") return;
    TRoute copy;
    copy.Reset();
    copy.Scaler.Assign(route->Scaler);
    if (page == "tabRoute" && !route->Points.empty()) {
        const TRoute::iterator last = route->LastSelected();
        for (TRoute::iterator it = route->FirstSelected(); it != route->Points.end(); ++it) {
            copy.Points.push_back(*it);
            if (it == last) break;
        }
    } else if (page == "tabBalises") {
        for (const TBaliseSet& set : route->BaliseSets)
            for (const TWayPoint& balise : set.Points)
                if (balise.Selected) copy.BaliseSets.front().AddPoint(balise, copy.Scaler);
    }
    copy.ComputeDistances();
    WriteGPXDocumentToClipboard(copy);
}

// The pasted points join the route, which keeps its calibration and its edit.
void TfrmMain::PasteCommand() {
    if (!route || !CommitEdits()) return;
    TRoute pasted;
    pasted.Reset();
    if (!ReadGPXDocumentFromClipboard(pasted)) return;
    bool reverse = false;
    bool before = false;
    if (!pasted.Points.empty() && !AskPasteOptions(reverse, before)) return;
    PushUndo(*route, LoadStr(strid::UndoPaste));
    route->Paste(pasted, reverse, before);
    route->RecalcScreen();
    route->ComputeDistances();
    RefreshAfterDocumentChange(false);
}

// The paste options window asks where the points go and in which order.
bool TfrmMain::AskPasteOptions(bool& reverse, bool& before) {
    const std::optional<TPasteChoice> choice = ::AskPasteOptions(*this);
    if (!choice) return false;
    reverse = choice->reverse;
    before = choice->before;
    return true;
}

void TfrmMain::WatchClipboard() {
    QAction* paste = findChild<QAction*>(QStringLiteral("mnuPaste"));
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!paste || !clipboard) return;
    auto follow = [paste] { paste->setEnabled(ClipboardHasGPX()); };
    Connect(clipboard, &QClipboard::dataChanged, follow);
    follow();
}
