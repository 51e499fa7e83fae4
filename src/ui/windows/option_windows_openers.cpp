#include "ui/windows/option_windows_openers.h"
#include "ui/windows/balise_page.h"
#include "ui/windows/deniv_opener.h"

#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_text.h"
#include "platform/ui_provider.h"
#include "route/range_palette.h"
#include "route/releve_palette.h"
#include "route/undo.h"
#include "ui/windows/about_window.h"
#include "ui/windows/magnifier.h"
#include "ui/windows/main_window.h"
#include "ui/windows/mobiles_opener.h"
#include "ui/windows/notes_window.h"
#include "ui/windows/options_page.h"
#include "ui/windows/palettes_dialog.h"
#include "ui/windows/paste_window.h"
#include "ui/windows/point_notes_window.h"
#include "ui/windows/releve_colors_dialog.h"
#include "ui/windows/shortcut_chart.h"
#include "ui/windows/slope_speeds_dialog.h"
#include "ui/windows/trips_dialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Windows of the main window, made on first use and kept while it lives.
template <class Window> Window* Made(TfrmMain& main) {
    auto* window = main.findChild<Window*>(QString(), Qt::FindDirectChildrenOnly);
    return window ? window : new Window(&main);
}

QString PlainCaptionOf(TfrmMain& main, const char* item, const char* fallback = "") {
    if (const auto* action = main.findChild<QAction*>(QLatin1String(item)))
        return QString::fromStdString(qorUtil::PlainCaption(action->text().toStdString()));
    if (const auto* button = main.findChild<QPushButton*>(QLatin1String(item)))
        return QString::fromStdString(qorUtil::PlainCaption(button->text().toStdString()));
    return QString::fromUtf8(fallback);
}

// A window manager gives a tool window no focus of its own accord: keys typed
// next would go to the main window.
void ShowWithFocus(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

// A notes window shown already is not set up again, which would drop what was typed
// into it: the focus goes between it and the main window. False when it is hidden.
// (A tool window counts as active whenever its owner is: the application says which has the keys.)
bool FocusToggled(TfrmMain& main, QWidget& window) {
    if (!window.isVisible()) return false;
    if (QApplication::activeWindow() == &window)
        main.activateWindow();
    else
        ShowWithFocus(window);
    return true;
}

void Connect(TfrmMain& main, const char* item, void (*command)(TfrmMain&)) {
    auto* action = main.findChild<QAction*>(QLatin1String(item));
    if (!action) return;
    action->setEnabled(true);
    QObject::connect(action, &QAction::triggered, &main,
                     [&main, command] { main.Guarded([&] { command(main); }); });
}

} // namespace

TOptionsPage* InstallOptionsPage(TfrmMain& main, QTabWidget* tabMain) {
    QWidget* tab = tabMain->findChild<QWidget*>(QStringLiteral("tabOptions"));
    if (!tab) return nullptr;
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* page = new TOptionsPage(main, tab);
    page->setObjectName(QStringLiteral("optionsPage"));
    page->Hooks.openPalettes = [&main] { ShowPalettes(main); };
    // The pages are built after this one: the hooks look for them when they run.
    page->Hooks.refreshPanels = [&main] {
        main.RefreshPointPanel();
        main.RefreshEditingPages();
    };
    page->Hooks.refreshSymbolLists = [&main] {
        if (TBalisePage* balises = main.BalisePage())
            balises->FillSymbols(static_cast<std::int8_t>(GetOptions().SymbolSet));
        main.RefreshEditingPages();
    };
    page->Hooks.refreshBaliseTree = [&main] {
        if (TBalisePage* balises = main.BalisePage()) balises->RefreshBaliseTree();
    };
    page->Hooks.degreeFormatChanged = [&main] {
        main.RefreshScalerPage();
        main.RefreshPointPanel();
        main.RefreshEditingPages();
    };
    page->Hooks.invalidateCalMarks = [&main] { main.InvalidateMap(); };
    page->Hooks.refreshDeniv = [] { DenivWindowRefresh(); };
    layout->addWidget(page);
    return page;
}

void ConnectOptionWindowCommands(TfrmMain& main) {
    Connect(main, "mnuRouteNotes", ShowNotesWindow);
    Connect(main, "mnuPointNotes", ShowPointNotesWindow);
    Connect(main, "mnuLoupe", ToggleMagnifier);
    Connect(main, "mnuSlopeSpeeds", ShowSlopeSpeeds);
    Connect(main, "mnuTrips", ShowTrips);
    Connect(main, "mnuPalettes", ShowPalettes);
    Connect(main, "mnuReleveColors", ShowReleveColors);
    Connect(main, "mnuHelpShortcuts", ShowShortcutChart);
    Connect(main, "mnuAbout", ShowAboutBox);
    if (auto* loupe = main.findChild<QAction*>(QStringLiteral("mnuLoupe"))) loupe->setCheckable(true);
    // Their shortcuts work from the notes windows too, where they give the keys back to
    // the main window; a modal dialog still holds them.
    for (const char* name : {"mnuRouteNotes", "mnuPointNotes"})
        if (auto* item = main.findChild<QAction*>(QLatin1String(name)))
            item->setShortcutContext(Qt::ApplicationShortcut);
}

void ShowNotesWindow(TfrmMain& main) {
    if (!main.HasDocument()) return;
    TfrmNotes* notes = Made<TfrmNotes>(main);
    if (FocusToggled(main, *notes)) return;
    notes->setWindowTitle(PlainCaptionOf(main, "mnuRouteNotes"));
    notes->SetDocument(&main.Document(), &main.Undo());
    ShowWithFocus(*notes);
}

void DocumentWindowsFollow(TfrmMain& main, bool replaced) {
    if (auto* notes = main.findChild<TfrmNotes*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (replaced)
            notes->DocumentReplaced();
        else
            notes->DocumentChanged();
    }
    // What the point notes window showed went with the content: it shows the point anew.
    auto* pointNotes = main.findChild<TfrmPointNotes*>(QString(), Qt::FindDirectChildrenOnly);
    if (pointNotes && pointNotes->isVisible()) pointNotes->Refresh();
    MobilesFollowDocument(main);
}

// A hidden window's text was cancelled: only an open one holds a text to keep.
void CommitRouteNotes(TfrmMain& main) {
    auto* notes = main.findChild<TfrmNotes*>(QString(), Qt::FindDirectChildrenOnly);
    if (notes && notes->isVisible()) notes->CommitNotes();
}

namespace {

// The balise of the balises page's chosen node while that page is open.
TWayPoint* NotesBalise(TfrmMain& main) {
    const TBalisePage* page = main.BalisePage();
    if (!page || main.Pages()->currentWidget()->objectName() != QLatin1String("tabBalises")) return nullptr;
    const QTreeWidgetItem* item = page->Tree()->currentItem();
    const int set = page->ItemSet(item);
    const int balise = page->ItemBalise(item);
    if (balise < 0) return nullptr;
    return &main.Document().BaliseSets[std::size_t(set)].Points[std::size_t(balise)];
}

} // namespace

void ShowPointNotesWindow(TfrmMain& main) {
    if (!main.HasDocument()) return;
    TfrmPointNotes* notes = Made<TfrmPointNotes>(main);
    notes->SetDocument(&main.Document(), &main.Undo());
    if (!notes->PointChanged) {
        notes->PointChanged = [&main] { main.InvalidateMap(); };
        notes->SelectedBalise = [&main] { return NotesBalise(main); };
        // Balises of files are never written to.
        notes->BaliseEditable = [&main] {
            const TBalisePage* page = main.BalisePage();
            const int set = page ? page->ItemSet(page->Tree()->currentItem()) : -1;
            return set >= 0 && main.Document().BaliseSets[std::size_t(set)].FileName.empty();
        };
        // The typed notes go to their point before any current object changes; the
        // window then shows the new one (RefreshPointNotesWindow).
        main.CurrentChanges().Listen(notes, {[notes] {
                                                 notes->CommitNotes();
                                                 return true;
                                             },
                                             nullptr, [notes] { return notes->HoldsTyped(); }});
    }
    if (FocusToggled(main, *notes)) return;
    ShowWithFocus(*notes);
}

void RefreshPointNotesWindow(TfrmMain& main) {
    auto* notes = main.findChild<TfrmPointNotes*>(QString(), Qt::FindDirectChildrenOnly);
    if (notes && notes->isVisible()) notes->Follow();
}

void RefreshPointNotesTitle(TfrmMain& main) {
    auto* notes = main.findChild<TfrmPointNotes*>(QString(), Qt::FindDirectChildrenOnly);
    if (notes && notes->isVisible()) notes->RefreshTitle();
}

void ShowAboutBox(TfrmMain& main) {
    TfrmAbout* about = Made<TfrmAbout>(main);
    // "About Tervolen": the command's caption and the program's name.
    about->setWindowTitle(PlainCaptionOf(main, "mnuAbout") + QLatin1Char(' ') +
                          QString::fromStdString(platform::ApplicationTitle()));
    about->exec();
}

void ShowShortcutChart(TfrmMain& main) {
    TfrmShortCuts* chart = Made<TfrmShortCuts>(main);
    chart->setWindowTitle(PlainCaptionOf(main, "mnuHelpShortcuts"));
    chart->show();
    chart->raise();
}

void ToggleMagnifier(TfrmMain& main) {
    TfrmLoupe* loupe = Made<TfrmLoupe>(main);
    auto* item = main.findChild<QAction*>(QStringLiteral("mnuLoupe"));
    if (!loupe->Closed)
        loupe->Closed = [item] {
            if (item) item->setChecked(false);
        };
    if (loupe->isVisible()) {
        loupe->close();
        return;
    }
    std::vector<std::string> zooms;
    if (const auto* cbZoom = main.findChild<QComboBox*>(QStringLiteral("cbZoom")))
        for (int i = 0; i < cbZoom->count(); ++i)
            zooms.push_back(cbZoom->itemText(i).toStdString());
    loupe->SetZoomList(std::move(zooms));
    loupe->setWindowTitle(PlainCaptionOf(main, "mnuLoupe"));
    // Until the mouse moves over the map, the magnifier shows the middle of the view.
    if (main.HasDocument()) {
        const TRect view = main.GetVisibleRect();
        loupe->SetPosition(view.left + (view.right - view.left) / 2, view.top + (view.bottom - view.top) / 2,
                           &main.Document().Scaler);
    }
    loupe->show();
    if (item) item->setChecked(true);
}

void ShowSlopeSpeeds(TfrmMain& main) {
    if (!main.HasDocument()) return;
    TfrmSlopeSpeeds* dialog = Made<TfrmSlopeSpeeds>(main);
    dialog->setWindowTitle(PlainCaptionOf(main, "mnuSlopeSpeeds"));
    dialog->FRoute = &main.Document();
    dialog->FUndo = &main.Undo();
    dialog->FDurationsChanged = false;
    dialog->exec();
    if (dialog->FDurationsChanged) {
        main.Document().StatsDirty = true;
        main.InvalidateMap();
        main.FollowChange(ccFigures); // the durations shown follow the new profile
    }
}

void ShowPalettes(TfrmMain& main) {
    TfrmPalettes* dialog = Made<TfrmPalettes>(main);
    if (!dialog->HasPalettes()) {
        dialog->FRoute = main.HasDocument() ? &main.Document() : nullptr;
        dialog->setWindowTitle(PlainCaptionOf(main, "btPalettes", "Palettes"));
        dialog->AddPalette(GetSlopePalette(), LoadStr(strid::PaletteNameSlopes));
        dialog->AddPalette(GetAltitudePalette(), LoadStr(strid::PaletteNameAltitudes));
        dialog->AddPalette(GetSpeedPalette(), LoadStr(strid::PaletteNameRelativeSpeeds));
    }
    if (dialog->exec() == QDialog::Accepted) {
        main.InvalidateMap();
        main.FollowChange(ccFigures);
    }
}

void ShowReleveColors(TfrmMain& main) {
    TfrmReleveColors* dialog = Made<TfrmReleveColors>(main);
    dialog->setWindowTitle(PlainCaptionOf(main, "mnuReleveColors"));
    dialog->InvalidateReleves = [&main] { main.InvalidateMap(); };
    dialog->SetPalette(GetRelevePalette());
    dialog->exec();
}

// What was typed is committed first: its undo step comes before the trips'.
void ShowTrips(TfrmMain& main) {
    if (!main.HasDocument() || !main.CommitEdits()) return;
    TfrmTrips* dialog = Made<TfrmTrips>(main);
    dialog->setWindowTitle(PlainCaptionOf(main, "mnuTrips"));
    dialog->SetDocument(&main.Document());
    if (dialog->exec() != QDialog::Accepted) return;
    main.Undo().Push(main.Document(), LoadStr(strid::UndoTrips));
    main.Document().Trips = dialog->Trips();
    main.InvalidateMap();
}

std::optional<TPasteChoice> AskPasteOptions(TfrmMain& main) {
    TfrmPaste* dialog = Made<TfrmPaste>(main);
    dialog->setWindowTitle(PlainCaptionOf(main, "mnuPaste"));
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    return TPasteChoice{dialog->Reverse(), dialog->Before()};
}
