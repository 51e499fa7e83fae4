// The map search of the main window: the catalogue's map under the reference
// position that is finer or coarser than the map shown.
#include "ui/windows/main_window.h"

#include "calibration/map_catalogue.h"
#include "foundation/pixel.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_guards.h"

namespace {} // namespace

// The current point, or the centre of the view for a document without points.
TPos TfrmMain::ReferencePosition() {
    TScaler& scaler = route->Scaler;
    TPos pos;
    if (!route->Points.empty() && route->Current != route->Points.end()) return route->Current->Pos;
    const TRect visible = GetVisibleRect();
    scaler.ScreenToMap(TPixelPos{double(visible.left + (visible.right - visible.left) / 2),
                                 double(visible.top + (visible.bottom - visible.top) / 2)},
                       pos);
    return pos;
}

void TfrmMain::MapSearchCommand(int direction) {
    if (busy) return;
    const qorUtil::TBoolSaver busyGuard(busy, true);
    TScaler& scaler = route->Scaler;
    if (scaler.PluginInUse()) {
        ZoomBy(direction);
        return;
    }
    const qorUtil::TWaitCursor wait;
    const TPos reference = ReferencePosition();
    // Off the map, or without one, any precision will do.
    if (scaler.picture->isNull() || !scaler.IsMapAvailable(reference)) direction = 0;
    TSemicircle gps;
    std::string found;
    if (reference.GetSemicircle(gps, scaler))
        found =
            GetMapArchive().FindMap({gps.lat, gps.lon}, scaler.ScreenDistance(nullptr, nullptr), direction);
    if (found.empty()) {
        SetStatusText(LoadStr(strid::NoMapFound));
        return;
    }
    {
        // Opening the map must not end the search's busy state.
        const qorUtil::TBoolSaver keepBusy(busy);
        OpenMap(found);
    }
    TPos moved;
    moved.SetSemicircle(gps, route->Scaler);
    TPixelPos screen;
    route->Scaler.MapToScreen(moved, screen);
    CenterOn(ToPixel(screen.x / route->Scaler.zoom), ToPixel(screen.y / route->Scaler.zoom));
}
