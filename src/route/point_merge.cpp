/*
 * Copies altitude or date only where the kept point lacks it and the dropped one does not.
 */
#include "route/point_merge.h"

#include "route/waypoint.h"

void TakeWhatIsMissing(TWayPoint& kept, const TWayPoint& dropped) {
    if (kept.Interp && !dropped.Interp) {
        kept.Interp = false;
        kept.Altitude = dropped.Altitude;
    }
    if (!kept.HasDate() && dropped.HasDate()) kept.Date = dropped.Date;
}
