#pragma once
// Mobiles > Configuration: opens the APRS settings on the options.
class TfrmMain;

// Makes the dialog on first use (kept for the run), gives it the APRS symbol
// pictures and shows it modally; a changed label look repaints the map when
// the document has mobiles.
void mnuAPRSConfigClick(TfrmMain& main);
