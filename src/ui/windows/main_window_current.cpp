// The one place where the current objects and the open page change: every page
// and window commits what was typed, the change runs, every page and window
// follows it. A pick on the map and a pick in a list both come here.
#include "foundation/c_format.h"
#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_guards.h"
#include "foundation/windows/field_caption.h"
#include "platform/ui_provider.h"
#include "ui/windows/balise_page.h"
#include "ui/windows/calibration_page.h"
#include "ui/windows/deniv_opener.h"
#include "ui/windows/main_window.h"
#include "ui/windows/option_windows_openers.h"
#include "ui/windows/point_panel.h"
#include "ui/windows/releve_page.h"

#include <QAction>
#include <QLineEdit>
#include <QTabWidget>

// The pages join in the order they commit: the route page's fields first.
void TfrmMain::ListenToCurrentChanges() {
    currentChanges.Listen(pointPanel,
                          {[this] {
                               return pointPanel->CommitEdits() ||
                                      OfferRefusedField(pointPanel->RefusedField(),
                                                        [this] { pointPanel->Refresh(true); });
                           },
                           [this](unsigned what) {
                               // A typed text stays in its field until it is taken or dropped: figures that
                               // change behind it (a fix recorded meanwhile) leave the point's fields alone.
                               if (what & ccPoint || (what & ccFigures && !pointPanel->HoldsTyped()))
                                   pointPanel->Refresh(what & ccPoint);
                           },
                           [this] { return pointPanel->HoldsTyped(); }});
    currentChanges.Listen(relevePage, {[this] {
                                           return relevePage->CommitEdits() ||
                                                  OfferRefusedField(relevePage->RefusedField(), [this] {
                                                      relevePage->RefreshReleveDetail();
                                                  });
                                       },
                                       [this](unsigned what) {
                                           if (what == ccDocument)
                                               relevePage->RefreshReleveList();
                                           else if (what & ccReleve)
                                               relevePage->FollowCurrentReleve();
                                           else if (what & ccFigures && !relevePage->HoldsTyped())
                                               relevePage->RefreshReleveDetail();
                                           else if (what & ccPage && tabMain->currentWidget()->objectName() ==
                                                                         QLatin1String("tabReleve"))
                                               relevePage->ShowCurrentReleve();
                                       },
                                       [this] { return relevePage->HoldsTyped(); }});
    currentChanges.Listen(balisePage, {[this] {
                                           return balisePage->CommitEdits() ||
                                                  OfferRefusedField(balisePage->RefusedField(), [this] {
                                                      balisePage->RefreshBalisePanel();
                                                  });
                                       },
                                       [this](unsigned what) {
                                           if (what == ccDocument)
                                               balisePage->RefreshBaliseTree();
                                           else if (what & ccPoint)
                                               balisePage->CurrentPointChanged();
                                       },
                                       [this] { return balisePage->HoldsTyped(); }});
    currentChanges.Listen(calibrationPage, {[this] {
                                                return calibrationPage->CommitEdits() ||
                                                       OfferRefusedField(calibrationPage->RefusedField(),
                                                                         [this] { RefreshScalerPage(); });
                                            },
                                            [this](unsigned what) {
                                                if (what == ccDocument) RefreshScalerPage();
                                            },
                                            [this] { return calibrationPage->HoldsTyped(); }});
    // The map view, the route information, the elevation window, the point notes and the live formats.
    currentChanges.Listen(this, {nullptr,
                                 [this](unsigned what) {
                                     // Whatever changed shows on the map at once, drawn anew
                                     // over the kept map; a new document draws the map too.
                                     if (what == ccDocument)
                                         InvalidateMap();
                                     else if (what & ~ccPage)
                                         InvalidateDocument();
                                     if (what & ccFigures) ++documentRevision;
                                     if (what & (ccPoint | ccFigures)) {
                                         RefreshRouteInfo();
                                         EnablePointCommands();
                                     }
                                     if (what & ccFigures)
                                         DenivWindowRefresh();
                                     else if (what & ccPoint)
                                         DenivWindowUpdateMarker();
                                     if (what & (ccPoint | ccBalise | ccPage)) RefreshPointNotesWindow(*this);
                                     if (what == ccDocument) RefreshLiveFormats();
                                 },
                                 nullptr});
}

bool TfrmMain::CommitEdits() {
    return currentChanges.AboutToChange();
}

// Background work (a fix recorded, a map found for it) takes nothing from the fields
// and asks nothing: while a field holds typed text, or the user's question about one
// is open, the current objects and the map stay as they are.
bool TfrmMain::MayChangeInBackground() {
    return !askingRefusal && !currentChanges.HoldsTyped();
}

void TfrmMain::FollowChange(unsigned what) {
    currentChanges.Changed(what);
}

bool TfrmMain::SetCurrentPoint(TRoute::iterator point) {
    if (point == route->Points.end()) return false;
    return currentChanges.Change(ccPoint, [&] {
        route->SetCurrent(point);
        InvalidateDocument();
    });
}

bool TfrmMain::ToggleSelection(TRoute::iterator point) {
    if (point == route->Points.end()) return false;
    return currentChanges.Change(ccPoint, [&] {
        point->Selected = !point->Selected;
        InvalidateDocument();
    });
}

bool TfrmMain::SelectReleve(int index) {
    return currentChanges.Change(ccReleve, [&] {
        route->SetCurrentReleve(index);
        InvalidateDocument();
    });
}

bool TfrmMain::SelectBalise(const TWayPoint* balise, Qt::KeyboardModifiers modifiers) {
    return currentChanges.Change(ccBalise, [&] { balisePage->SelectBalise(balise, modifiers); });
}

bool TfrmMain::ShowPage(const char* name) {
    QWidget* page = tabMain->findChild<QWidget*>(QLatin1String(name));
    if (!page) return false;
    if (page == tabMain->currentWidget()) return true;
    if (!CommitEdits()) return false;
    tabMain->setCurrentWidget(page);
    return true;
}

// One typo must not hold every command back: the user chooses between the field and
// what was typed.
bool TfrmMain::OfferRefusedField(QWidget* field, const std::function<void()>& dropTyped) {
    if (!field || askingRefusal) return false;
    const std::string caption = FieldCaption(field);
    const std::string question =
        caption.empty() ? LoadStr(strid::RefusedFieldUnnamed)
                        : qorUtil::FormatC(LoadStr(strid::RefusedFieldQuestion).c_str(), caption.c_str());
    platform::Answer answer;
    {
        const qorUtil::TBoolSaver asking(askingRefusal, true);
        answer = platform::Ui().Ask(platform::ApplicationTitle(), question, platform::MessageIcon::Warning,
                                    platform::Buttons::YesNo);
    }
    // Only No drops: a question closed without an answer keeps what was typed.
    if (answer != platform::Answer::No) return ReturnToField(field);
    dropTyped();
    ReportInputRead(true);
    return true;
}

// A field whose text cannot be read keeps the user with it: its page shows again, the
// pages first when they were hidden, and it has the focus.
bool TfrmMain::ReturnToField(QWidget* field) {
    if (!field) return false;
    if (QAction* hideTabs = findChild<QAction*>(QStringLiteral("mnuHideTabs"));
        hideTabs && hideTabs->isChecked())
        hideTabs->trigger();
    QWidget* page = field;
    while (page && tabMain->indexOf(page) < 0)
        page = page->parentWidget();
    if (page && page != tabMain->currentWidget()) {
        const qorUtil::TBoolSaver guard(returningToField, true);
        tabMain->setCurrentWidget(page);
    }
    field->setFocus();
    return false;
}

// A page opened from its tab commits too: a field of the page left behind keeps
// the focus until the next click. A refusal brings its page back.
void TfrmMain::PageChanged() {
    CancelCaptureMode();
    GetOptions().ScalerPageActive = tabMain->currentWidget()->objectName() == QLatin1String("tabScale");
    InvalidateMap();
    if (!returningToField && !CommitEdits()) return;
    FollowChange(ccPage);
}
