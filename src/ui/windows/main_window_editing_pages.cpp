// The main window's editing pages (route information, releves, balises), the
// route point commands of the Edit menu and the releve entry command.
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "gps/windows/live_position_window.h"
#include "platform/ui_provider.h"
#include "route/undo.h"
#include "ui/windows/balise_page.h"
#include "ui/windows/deniv_opener.h"
#include "ui/windows/main_window.h"
#include "ui/windows/option_windows_openers.h"
#include "ui/windows/releve_dialog.h"
#include "ui/windows/releve_page.h"
#include "ui/windows/route_info_panel.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Giving the layout its page as parent installs it there, and adding the content makes it a child
// of the page. With zero margins the content takes the whole page.
void FillPage(QWidget* page, QWidget* content) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

} // namespace

void TfrmMain::BuildEditingPages() {
    // Pages are looked up by object name, so the names passed here must match those of the tab
    // pages: the result is used directly.
    auto pageOf = [this](const char* name) { return tabMain->findChild<QWidget*>(QLatin1String(name)); };
    // The callbacks reach the route and the undo list through the window at each call, so a page
    // works on whatever document the window holds then, not on the one present at start.
    TPageHost host;
    host.document = [this]() -> TRoute& { return *route; };
    host.undo = [this]() -> TUndo& { return *undo; };
    host.invalidateDocument = [this] { InvalidateDocument(); };
    host.centerOn = [this](int x, int y) { CenterOn(x, y); };
    host.ensureVisible = [this](int x, int y) { EnsureVisible(x, y); };
    host.status = [this](const std::string& text) { SetStatusText(text); };
    host.inputRead = [this](bool read) { ReportInputRead(read); };
    host.armPick = [this](QWidget* button) { SetCaptureMode(button); };
    host.change = [this](unsigned what, const std::function<void()>& apply) {
        return currentChanges.Change(what, apply);
    };
    host.readFile = [this](const std::string& fileName,
                           const std::function<void(platform::TProgress&)>& read) {
        ReadFileUnderProgress(fileName, read);
    };

    QWidget* tabBalises = pageOf("tabBalises");
    // The one callback that differs between the two pages: it is set anew before each page is
    // built, so that each brings its own tab to the front.
    host.activate = [this, tabBalises] { tabMain->setCurrentWidget(tabBalises); };
    balisePage = new TBalisePage(tabBalises, host);
    balisePage->openAnnotation = [this] { ShowPointNotesWindow(*this); };
    balisePage->treeRebuilt = [this] { EnablePointCommands(); };
    FillPage(tabBalises, balisePage);

    QWidget* tabReleve = pageOf("tabReleve");
    host.activate = [this, tabReleve] { tabMain->setCurrentWidget(tabReleve); };
    relevePage = new TRelevePage(tabReleve, host);
    relevePage->SetCreateHandler([this] { ReleveManuelCommand(); });
    FillPage(tabReleve, relevePage);

    QWidget* tabRoute = pageOf("tabRoute");
    routeInfo = new TRouteInfoPanel(tabRoute, [this]() -> TRoute& { return *route; });
    // The panel goes in just before the last item of the layout and takes the stretch: with 3
    // items it gets index 2 and the former last one moves to 3. In an empty layout the index is
    // -1, which Qt takes as the end.
    if (auto* layout = qobject_cast<QVBoxLayout*>(tabRoute->layout()))
        layout->insertWidget(layout->count() - 1, routeInfo, 1);

    const std::pair<const char*, std::function<void()>> commands[] = {
        {"mnuDeleteAll", [this] { DeleteAllPoints(); }},
        {"mnuReverseRoute", [this] { ReverseRoute(); }},
        {"mnuChangeStartPoint", [this] { ChangeStartPoint(); }},
        {"mnuRemoveSections", [this] { MergeSections(); }},
        {"mnuDeletePointNames", [this] { DeletePointNames(); }},
        {"mnuSmooth1", [this] { SmoothAltitudes(3); }},
        {"mnuSmooth2", [this] { SmoothAltitudes(5); }},
        {"mnuSmooth3", [this] { SmoothAltitudes(7); }},
        {"mnuSmooth4", [this] { SmoothAltitudes(9); }},
        {"mnuReleveManuel", [this] { ReleveManuelCommand(); }},
    };
    // An entry whose action is not found is passed over; the others are connected and enabled all
    // the same.
    for (const auto& [name, handler] : commands)
        if (auto* item = findChild<QAction*>(QLatin1String(name))) {
            Connect(item, &QAction::triggered, handler);
            item->setEnabled(true);
        }
    // The submenu has an action of its own, which the loop above does not reach. While that one is
    // disabled the four smoothing entries cannot be opened.
    if (auto* smooth = findChild<QMenu*>(QStringLiteral("mnuSmoothAlt")))
        smooth->menuAction()->setEnabled(true);

    // Map clicks asked for by the balise page and the releve dialog come back here.
    baliseCapture = [this](QWidget* button, const TPos& pos, const TAltitude& altitude, bool interp) {
        // The armed button's name tells the two uses apart: btAddBalise makes a new balise with
        // its altitude, and any other button only hands the position to the page.
        if (button->objectName() == QLatin1String("btAddBalise"))
            balisePage->AddBalise(pos, altitude, interp);
        else
            balisePage->PositionPicked(pos);
    };
    relevePicked = [this](const TPos& pos) { ReleveDialogPicked(pos); };
    ListenToCurrentChanges();
    SetToolWindowOpeners([this] { ShowNotesWindow(*this); }, [this] { mnuDenivClick(*this); },
                         [this] { ShowSlopeSpeeds(*this); }, [this] { ShowPointNotesWindow(*this); });
}

// Every page and window follows the document as a whole.
void TfrmMain::RefreshEditingPages() {
    FollowChange(ccDocument);
}

// After an edit of the current point's figures: what shows them follows.
void TfrmMain::RefreshRouteInfo() {
    if (routeInfo) routeInfo->RefreshRouteInfo(documentRevision);
    if (balisePage) balisePage->CurrentPointChanged();
    RefreshPointNotesTitle(*this);
}

// Distances are recomputed where the route operation leaves them stale, and
// every view that shows them follows at once.
void TfrmMain::PointsChanged(bool distances) {
    // This comes before the views are told, or they would show the old distances.
    if (distances) route->ComputeDistances();
    InvalidateDocument();
    FollowChange(ccPoint | ccFigures);
}

// Each command first commits what was typed for the points it changes.
void TfrmMain::DeleteSelectedPoints() {
    // When the typed text cannot be committed the command ends here, before an undo step is pushed
    // or the route is touched.
    if (!CommitEdits()) return;
    undo->Push(*route, LoadStr(strid::UndoDeletePoint));
    if (route->DeleteSelected()) {
        PointsChanged(false);
        EnsureCurrentPointVisible();
    }
}

void TfrmMain::DeleteAllPoints() {
    if (!CommitEdits()) return;
    // Any answer but Yes leaves the points alone and pushes no undo step.
    if (platform::Ui().Ask(platform::ApplicationTitle(), LoadStr(strid::ConfirmDeleteAllPoints),
                           platform::MessageIcon::Question,
                           platform::Buttons::YesNo) != platform::Answer::Yes)
        return;
    undo->Push(*route, LoadStr(strid::UndoDeleteAll));
    route->Points.clear();
    // The point that Current stood on is gone, so it must not be kept. The end iterator is what
    // ChangeStartPoint tests for as "no current point".
    route->Current = route->Points.end();
    // The points were cleared directly and not through a method of the route, so the flag is
    // raised by hand.
    route->StatsDirty = true;
    PointsChanged(false);
}

void TfrmMain::ReverseRoute() {
    if (!CommitEdits()) return;
    undo->Push(*route, LoadStr(strid::UndoReverseRoute));
    route->Reverse();
    PointsChanged(false);
}

void TfrmMain::ChangeStartPoint() {
    if (!CommitEdits()) return;
    // With no current point, or with the first one current already, there is nothing to move.
    // Leaving before the push avoids an undo step that changes nothing; an empty route is caught
    // too, since Current is then the end.
    if (route->Current == route->Points.end() || route->Current == route->Points.begin()) return;
    undo->Push(*route, LoadStr(strid::UndoChangeStartPoint));
    route->ChangeStartPoint();
    PointsChanged(false);
}

void TfrmMain::MergeSections() {
    if (!CommitEdits()) return;
    undo->Push(*route, LoadStr(strid::UndoMergeSections));
    route->ClearSectionStarts();
    PointsChanged(true);
}

void TfrmMain::SmoothAltitudes(int window) {
    if (!CommitEdits()) return;
    undo->Push(*route, LoadStr(strid::UndoSmoothAltitudes));
    // The menu passes 3, 5, 7 or 9. The views follow, with new distances, only if the route
    // reports a change.
    if (route->SmoothAltitudes(window)) PointsChanged(true);
}

void TfrmMain::DeletePointNames() {
    if (!CommitEdits()) return;
    // The undo step is pushed at the first named point, before its name is cleared, so it still
    // covers all the names. With the names "", "A", "", "B" the push comes at the second point and
    // the fourth is only cleared; with no names at all there is neither a step nor a refresh.
    bool pushed = false;
    for (TWayPoint& p : route->Points) {
        if (p.Name.empty()) continue;
        if (!pushed) {
            undo->Push(*route, LoadStr(strid::UndoDeletePointNames));
            pushed = true;
        }
        p.Name.clear();
    }
    if (pushed) PointsChanged(false);
}

// The dialog adds a releve and makes it current: what was typed for the current
// one goes to it first, and a map pick armed before stays behind no dialog.
void TfrmMain::ReleveManuelCommand() {
    CancelCaptureMode();
    if (!CommitEdits()) return;
    // Made and wired on first use, then kept as a child of the window; what changes between two
    // openings goes through Prepare below.
    if (!frmReleve) {
        frmReleve = new TfrmReleve(this);
        // The new releve is selected against the one current before: both are drawn anew.
        frmReleve->releveAdded = [this](int previous) {
            // The list is rebuilt first, so that the new releve has its row when it is selected.
            relevePage->RefreshReleveList();
            relevePage->SelectReleve(route->CurrentReleve, previous);
        };
        frmReleve->save = [this] { SaveCommand(); };
        // Arms the map with the dialog's own button; the click comes back through relevePicked to
        // ReleveDialogPicked.
        frmReleve->pickRequested = [this] { SetCaptureMode(frmReleve->btPointClic); };
        // Read at the moment the dialog asks, since the live window may be made, shown or hidden
        // meanwhile. Without that window both flags are false and the position is null.
        frmReleve->liveState = [this] {
            TfrmReleve::TLiveState live;
            live.exists = frmRTPosition != nullptr;
            live.shown = live.exists && frmRTPosition->isVisible();
            live.position = live.exists ? frmRTPosition->GetCurrentPosition() : nullptr;
            return live;
        };
    }
    frmReleve->setWindowTitle(QStringLiteral("Add Record"));
    QStringList names;
    // The names are copied at each opening in the order of the combo box, so that its current
    // index, passed to Prepare, points at the right name.
    QComboBox* combo = balisePage->FormatCombo();
    for (int i = 0; i < combo->count(); ++i)
        names << combo->itemText(i);
    frmReleve->Prepare(route.get(), undo.get(), &balisePage->Formats(), names, combo->currentIndex());
    // open() returns at once, so no result can be read here: the dialog reports through the
    // handlers set above.
    frmReleve->open();
}

void TfrmMain::ReleveDialogPicked(const TPos& position) {
    if (!frmReleve) return;
    // The position is handed over before the dialog is shown again. Prepare is not called on this
    // way, so it cannot reset what was entered before the pick.
    frmReleve->PointPicked(position);
    frmReleve->open();
}
