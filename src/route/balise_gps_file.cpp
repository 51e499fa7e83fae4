#include "route/balise_gps_file.h"

#include "calibration/scaler.h"
#include "gps/files/gps_data.h"
#include "route/balise_set.h"
#include "route/waypoint.h"

platform::TOutcome LoadGpsBeaconFile(const std::string& fileName, const TScaler& scaler, TBaliseSet& set,
                                     platform::TProgress& progress) {
    TGPSFile gps;
    // A damaged file gives the beacons read before its fault (maybe none), with its message.
    platform::TOutcome read = gps.Load(fileName, false, &scaler, true, progress);
    if (read.WasCancelled() || (!read && gps.waypoints.empty())) return read;
    std::size_t placed = 0;
    for (const TGPSWayPoint& w : gps.waypoints) {
        // Placing many beacons takes its time too: the gauge stays full and Stop is heard.
        if (++placed % 4096 == 0) {
            progress.Report(1, 1);
            if (progress.Cancelled()) return platform::TOutcome::Cancelled();
        }
        TWayPoint beacon;
        beacon.Pos.SetSemicircle(w.position, scaler);
        if (IsAltitudeKnown(w.position.alt)) {
            beacon.Interp = false;
            beacon.Altitude.Set(w.position.alt, false);
        } else {
            beacon.Interp = true;
            beacon.Altitude = 0.0f;
        }
        beacon.Date = w.position.date;
        beacon.Name = w.name;
        beacon.Notes = w.comment;
        beacon.Symbol = w.symbol == NoSymbol ? kNoSymbol : static_cast<std::int32_t>(w.symbol);
        set.AddPoint(beacon, scaler);
    }
    return read;
}
