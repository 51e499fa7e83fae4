#pragma once
// What the main window's pages and the windows showing its document show,
// against pages and windows of the same kinds made beside them and filled once
// from the same document. The window under test is only read: nothing of it is
// refilled, so a step after the comparison acts on what the steps before left.
#include "shown_state.h"

#include "calibration/windows/axis_frame_window.h"
#include "foundation/options.h"
#include "foundation/windows/localize_form.h"
#include "ui/windows/balise_page.h"
#include "ui/windows/calibration_page.h"
#include "ui/windows/deniv_window.h"
#include "ui/windows/main_window.h"
#include "ui/windows/notes_window.h"
#include "ui/windows/options_page.h"
#include "ui/windows/page_host.h"
#include "ui/windows/point_notes_window.h"
#include "ui/windows/point_panel.h"
#include "ui/windows/releve_page.h"
#include "ui/windows/route_info_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QShowEvent>
#include <QTabWidget>
#include <QTreeWidget>

#include <limits>
#include <string>

namespace mainWindowTest {

// The choices of how a page shows (an order, a range, a format) are the user's,
// not the document's: the page made afresh takes them from the page shown.
inline void SameChoice(QWidget* shown, QWidget* afresh, const char* name) {
    auto* from = shown->findChild<QComboBox*>(QLatin1String(name));
    auto* to = afresh->findChild<QComboBox*>(QLatin1String(name));
    if (from && to) to->setCurrentIndex(from->currentIndex());
}

// The fields of a window made afresh: as it shows, without showing it (which
// would take the focus from the window under test).
inline void FillAsShown(QWidget& window) {
    QShowEvent show;
    QApplication::sendEvent(&window, &show);
}

// The lines that differ, each page and window under its title; empty when all follow.
inline std::string PagesNotFollowing(TfrmMain& main) {
    std::string out;
    // The tool bars' own buttons and what fits in them follow the page's width.
    const auto compare = [&out](const std::string& title, const QWidget* shown, const QWidget* afresh,
                                const std::vector<QString>& layout = {}) {
        std::vector<QString> skipped = layout;
        skipped.push_back(QStringLiteral("qt_toolbar_ext_button"));
        const std::string difference =
            StateDifference(ShownState(shown, skipped), ShownState(afresh, skipped));
        if (!difference.empty()) out += "---- " + title + "\n" + difference;
    };
    TRoute& doc = main.Document();
    QWidget holder; // never shown
    TPageHost host;
    host.document = [&main]() -> TRoute& { return main.Document(); };
    host.undo = [&main]() -> TUndo& { return main.Undo(); };
    host.armPick = [](QWidget*) {}; // the pick buttons enabled as in the window
    const auto fresh = [](auto* page) {
        LocalizeForm(page);
        return page;
    };

    auto* point = new TPointPanel(&holder, main);
    fresh(point)->Refresh(true);
    compare("Route", &main.PointPanel(), point);

    auto* info = new TRouteInfoPanel(&holder, [&main]() -> TRoute& { return main.Document(); });
    fresh(info);
    info->RangeCombo()->setCurrentIndex(main.RouteInfoPanel()->RangeCombo()->currentIndex());
    info->RefreshRouteInfo(std::numeric_limits<std::uint64_t>::max());
    compare("Info", main.RouteInfoPanel(), info);

    auto* releves = new TRelevePage(&holder, host);
    fresh(releves)->RefreshReleveList();
    compare("Releves", main.RelevePage(), releves);

    auto* balises = new TBalisePage(&holder, host);
    balises->openAnnotation = [] {};
    fresh(balises);
    balises->FillSymbols(static_cast<std::int8_t>(GetOptions().SymbolSet));
    for (const char* choice : {"cbBaliseSort", "cbBaliseFormat"})
        SameChoice(main.BalisePage(), balises, choice);
    balises->RefreshBaliseTree();
    compare("Balises", main.BalisePage(), balises, {"cbBaliseSort"});

    auto* scale = new TCalibrationPage(&holder, main);
    fresh(scale);
    scale->FollowMapPlugin(doc.Scaler.PluginInUse());
    scale->Follow();
    compare("Scale", &main.CalibrationPage(), scale);

    auto* options = new TOptionsPage(main, &holder);
    fresh(options)->TransferOptions(true);
    compare("Options", main.findChild<TOptionsPage*>(QStringLiteral("optionsPage")), options);

    // The windows open beside the main window.
    const auto open = [&main](auto* kind) -> decltype(kind) {
        auto* window = main.findChild<std::remove_pointer_t<decltype(kind)>*>();
        return window && window->isVisible() ? window : nullptr;
    };
    if (TfrmNotes* shown = open(static_cast<TfrmNotes*>(nullptr))) {
        TfrmNotes notes(&holder);
        notes.SetDocument(&doc, &main.Undo());
        FillAsShown(notes);
        compare("Notes", shown, &notes);
    }
    if (TfrmPointNotes* shown = open(static_cast<TfrmPointNotes*>(nullptr))) {
        TfrmPointNotes notes(&holder);
        notes.SetDocument(&doc, &main.Undo());
        notes.SelectedBalise = shown->SelectedBalise;
        notes.BaliseEditable = shown->BaliseEditable;
        FillAsShown(notes);
        compare("Point notes", shown, &notes);
        if (shown->windowTitle() != notes.windowTitle())
            out += "---- Point notes title\n  shown:  " + shown->windowTitle().toStdString() +
                   "\n  afresh: " + notes.windowTitle().toStdString() + "\n";
    }
    if (TfrmDeniv* shown = open(static_cast<TfrmDeniv*>(nullptr))) {
        TfrmDeniv profile(&holder);
        profile.m_pRoute = &doc;
        profile.resize(shown->size());
        FillAsShown(profile);
        profile.RefreshAll();
        compare("Elevation", shown, &profile);
        // The profile is drawn: what the window paints against a drawing of the same route made anew.
        if (shown->grab().toImage() != profile.grab().toImage()) out += "---- Elevation profile drawn\n";
    }
    // The axis-frame tool edits the calibration that the Scale page shows (compared above);
    // a second one would start an edit of its own. Of the document's settings it shows the sub-grid.
    if (TfrmCal* shown = open(static_cast<TfrmCal*>(nullptr));
        shown && shown->chkSubGrid->isChecked() != GetOptions().ShowSubGrid)
        out += "---- Axis frame\n  chkSubGrid differs from the option\n";
    return out;
}

} // namespace mainWindowTest
