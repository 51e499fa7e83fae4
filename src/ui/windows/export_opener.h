#pragma once
// File > Export: opens the export window on the main window's document.
class TfrmMain;

// Makes the window on first use (kept for the run, owned by the main window),
// hands it the document and the beacon list's coordinate formats, captions it
// after the menu command and shows it modally.
void mnuExportClick(TfrmMain& main);
