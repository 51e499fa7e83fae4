#pragma once
// Display > Elevation: opens the elevation-profile window of the main window's
// document, keeps it following the current point, and prints its page.
class QPrinter;
class TfrmMain;
class TPrintParams;
class TRoute;

// Makes the window on first use (kept for the run), captions it after the menu
// command, gives it the document and shows it (not modal).
void mnuDenivClick(TfrmMain& main);
// The current point changed: the shown window moves its marker.
void DenivWindowUpdateMarker();
// The route or the palettes changed: the shown window repaints.
void DenivWindowRefresh();
// The elevation page as one print job titled after the route (the printer's copy
// count makes the copies); false when the printer cannot be opened.
bool PrintDenivPage(QPrinter& printer, TRoute& route, TPrintParams& params);
