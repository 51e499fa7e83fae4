#pragma once
// The main window's openers of the map and calibration dialogs: each dialog is
// made on first use and kept for the run, owned by the main window.
#include <optional>

class TfrmMain;

// Display > Grid overlay: the special grid's settings; the map is redrawn on OK.
void mnuSpecialGridClick(TfrmMain& main);
// Options > Map plug-in: true when the dialog closed with OK.
bool mnuMapPluginClick(TfrmMain& main);
// Maps > Map list: the catalogue window on the document.
void mnuMapListClick(TfrmMain& main);
// The calibration page's axis-frame tool on the document's calibration (not modal).
void btCalClick(TfrmMain& main);

// The scale and resolution entered in the scale dialog; none when it was
// cancelled or either number is zero.
struct TAutoScaleInput {
    double mapScale;
    double dpi;
};
std::optional<TAutoScaleInput> btAssistClick(TfrmMain& main);
