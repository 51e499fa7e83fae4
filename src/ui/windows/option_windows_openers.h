#pragma once
// The openers of the main window's option dialogs and small windows: each window
// is made on first use (owned by the main window) and kept for the run.
#include <optional>

class QTabWidget;
class TfrmMain;
class TOptionsPage;

// The options page, put into the page "tabOptions" of the tab control.
TOptionsPage* InstallOptionsPage(TfrmMain& main, QTabWidget* tabMain);
// Gives the menu items of these windows their commands.
void ConnectOptionWindowCommands(TfrmMain& main);

void ShowNotesWindow(TfrmMain& main);      // route notes: shown, or the focus toggled when it is
void ShowPointNotesWindow(TfrmMain& main); // point notes: shown, or the focus toggled when it is
// The point notes window follows the current point (only while shown); a text typed for
// the point it shows, and still shows, stays as typed.
void RefreshPointNotesWindow(TfrmMain& main);
// The point notes window's title follows an edit of its point's figures.
void RefreshPointNotesTitle(TfrmMain& main);
// The document's content changed as a whole, nothing typed since it was committed.
// Replaced (new, opened), the notes window closes, so that its OK cannot write into
// another document; changed (undone, pasted into, imported into), it keeps what was
// typed into it. The point notes window shows its point anew: the one it showed went.
void DocumentWindowsFollow(TfrmMain& main, bool replaced);
// The route notes typed in its open window go into the document, the window staying open.
void CommitRouteNotes(TfrmMain& main);
void ShowAboutBox(TfrmMain& main);
void ShowShortcutChart(TfrmMain& main);
void ToggleMagnifier(TfrmMain& main);
void ShowSlopeSpeeds(TfrmMain& main);
void ShowPalettes(TfrmMain& main);
void ShowReleveColors(TfrmMain& main);
void ShowTrips(TfrmMain& main);

struct TPasteChoice {
    bool reverse = false;
    bool before = false;
};
// The paste options asked modally; none when cancelled.
std::optional<TPasteChoice> AskPasteOptions(TfrmMain& main);
