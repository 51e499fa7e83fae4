// The map search of the main window: the catalogue's map under the reference
// position that is finer or coarser than the map shown.
#include "ui/windows/main_window.h"

#include "calibration/map_catalogue.h"
#include "foundation/pixel.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_guards.h"
#include "gps/windows/live_position_window.h"
#include "platform/held_messages.h"
#include "ui/windows/mobiles_opener.h"

#include <QTabWidget>

// What the user looks at: the live position, the selected mobile, the middle of
// the view for an empty document, the releve or balise of the page shown, or the
// current point.
const TWayPoint* TfrmMain::GetReferencePosition() {
    if (frmRTPosition && frmRTPosition->isVisible())
        if (const TWayPoint* live = frmRTPosition->GetCurrentPosition()) return live;
    if (const TWayPoint* mobile = ShownSelectedMobile(*this)) return mobile;
    TRoute& doc = *route;
    const bool points = !doc.Points.empty();
    // A centre never computed would stand at the grid's origin: it is the view's now.
    if (!viewCentreComputed || (!points && doc.Releves.empty() && !doc.HasBalises())) {
        const TRect visible = GetVisibleRect();
        viewCentrePoint.Screen = TPixelPos{double(visible.left + (visible.right - visible.left) / 2),
                                           double(visible.top + (visible.bottom - visible.top) / 2)};
        viewCentrePoint.RecalcMap(doc.Scaler);
        viewCentreComputed = true;
        if (!points && doc.Releves.empty() && !doc.HasBalises()) return &viewCentrePoint;
    }
    const QString page = tabMain->currentWidget()->objectName();
    if (!doc.Releves.empty() && page == QLatin1String("tabReleve") && doc.CurrentReleve >= 0 &&
        doc.CurrentReleve < static_cast<int>(doc.Releves.size()) &&
        doc.Releves[static_cast<std::size_t>(doc.CurrentReleve)].GetPointCount() > 0)
        return doc.Releves[static_cast<std::size_t>(doc.CurrentReleve)].GetFirstPoint();
    if (doc.HasBalises() && page == QLatin1String("tabBalises"))
        for (TBaliseSet& set : doc.BaliseSets)
            for (TWayPoint& balise : set.Points)
                if (balise.Selected) return &balise;
    if (!points) return &viewCentrePoint;
    if (doc.Current == doc.Points.end()) return nullptr;
    return &*doc.Current;
}

// The search and the opening each hold the busy state and the wait cursor; the
// question on an unapplied calibration is asked between them, with neither
// shown, and only once a map was found. What opening the map has to say, and
// the catalogue's and calibration readers' own words, wait until both have ended.
void TfrmMain::MapSearchCommand(int direction) {
    if (busy || !CommitEdits()) return;
    platform::TMessagesHeld readersSay;
    TSemicircle reference;
    const std::string found = SearchMap(direction, reference);
    std::string message;
    if (!found.empty() && EndCalibrationEdit()) message = OpenFoundMap(found, reference);
    readersSay.Release();
    ShowLoadMessage(message);
}

std::string TfrmMain::SearchMap(int direction, TSemicircle& gps) {
    const qorUtil::TBoolSaver busyGuard(busy, true);
    TScaler& scaler = route->Scaler;
    if (scaler.PluginInUse()) {
        ZoomBy(direction);
        return {};
    }
    const qorUtil::TWaitCursor wait;
    const TWayPoint* referencePoint = GetReferencePosition();
    std::string found;
    if (referencePoint) {
        const TPos reference = referencePoint->Pos;
        // Off the map, or without one, any precision will do.
        if (scaler.picture->isNull() || !scaler.IsMapAvailable(reference)) direction = 0;
        // The catalogue keeps metres per picture pixel, whatever the zoom the map is shown at.
        if (reference.GetSemicircle(gps, scaler))
            found = GetMapArchive().FindMap({gps.lat, gps.lon}, scaler.metersPerPixel, direction);
    }
    if (found.empty()) SetStatusText(LoadStr(strid::NoMapFound));
    return found;
}

std::string TfrmMain::OpenFoundMap(const std::string& found, const TSemicircle& gps) {
    const qorUtil::TBoolSaver busyGuard(busy, true);
    const qorUtil::TWaitCursor wait;
    std::string message;
    {
        // Opening the map must not end the busy state.
        const qorUtil::TBoolSaver keepBusy(busy);
        bool changed = false;
        PutMapUnder(found, changed, message);
        // Stopped, or not read: the view stays where it was too.
        if (!changed) return message;
    }
    TPos moved;
    moved.SetSemicircle(gps, route->Scaler);
    TPixelPos screen;
    route->Scaler.MapToScreen(moved, screen);
    CenterOn(ToPixel(screen.x / route->Scaler.zoom), ToPixel(screen.y / route->Scaler.zoom));
    return message;
}
