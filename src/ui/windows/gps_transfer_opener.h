#pragma once
// GPS > Transfer data: opens the transfer dialog on the main window's document.
class TfrmMain;

// Makes the dialog on first use (kept for the run, so that the receiver, the
// data read and the route settings carry over), captions it after the menu
// command and shows it modally; the main window follows an accepted import.
void mnuShowGPSClick(TfrmMain& main);
