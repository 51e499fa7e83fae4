#pragma once
// Display > 3D view: opens the 3D view of the main window's document.
class TfrmMain;

// Makes the window on first use (kept for the run, owned by the main window),
// captions it after the menu command, gives it the document and shows it modally.
void mnu3DClick(TfrmMain& main);
