// Options > Map plug-in: after the settings closed with OK, the document moves
// between the plug-in's calibration and the picture map's one. The picture's
// calibration is kept aside while the plug-in is in use, for this document only.
#include "calibration/map_plugin.h"
#include "calibration/scaler.h"
#include "foundation/options.h"
#include "route/route.h"
#include "route/route_visitors.h"
#include "ui/windows/main_window.h"
#include "ui/windows/map_dialog_openers.h"

// The calibration being edited would not survive the move between calibrations, nor
// a text typed into the pages, which show the points anew.
void TfrmMain::MapPluginSettings() {
    if (!CommitEdits() || !EndCalibrationEdit() || !mnuMapPluginClick(*this)) return;
    SwitchMapCalibration();
}

void TfrmMain::SwitchMapCalibration() {
    TScaler& scaler = route->Scaler;
    const bool wanted = GetOptions().UseMapPlugin;
    const bool active = scaler.usePlugin;
    if (!wanted && !active) {
        InitMapPlugin();
        InvalidateMap();
        return;
    }
    if (wanted && !active) {
        savedCalibration = std::make_unique<TScaler>();
        savedCalibration->Assign(scaler);
    }
    TScaler old;
    old.Assign(scaler);
    mapPlugin::CallGuarded([&] {
        scaler.Reset();
        if (!wanted && savedCalibration) scaler.Assign(*savedCalibration);
    });
    TVisitorChangeScaler change(old, scaler);
    route->AcceptAllLayers(change);
    LayoutMapView();
    route->RecalcScreen();
    EnsureCurrentPointVisible();
    RefreshScalerPage();
    RefreshPointPanel();
    RefreshEditingPages();
    if (scaler.usePlugin) {
        InvalidateMap();
        route->RecalcScreen();
    }
    InitMapPlugin();
    InvalidateMap();
}
