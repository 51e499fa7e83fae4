#pragma once
// File > Print: opens the print window on the main window's document.
class TfrmMain;

// Makes the window on first use (kept for the run, owned by the main window),
// fills the print settings kept for the run from the options, captions the
// window after the menu command and shows it modally.
void mnuPrintClick(TfrmMain& main);
