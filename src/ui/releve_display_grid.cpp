/*
 * Prepares a scaler for listing a releve's points, starting from the document's calibration and
 * changing only the grid type and, where needed, the UTM zone and hemisphere.
 */
#include "ui/releve_display_grid.h"

#include "calibration/scaler.h"
#include "geodesy/utm.h"
#include "route/releve.h"

void ReleveDisplayGrid(TScaler& display, const TScaler& document, const TReleve& releve, bool degrees) {
    display.Assign(document);
    display.usePlugin = false;
    const TGridType own = document.GridType();
    display.origin.gridType = degrees ? GridLatLon : GridUTM;
    // UTM maps, and latitude/longitude maps whose positions are held as UTM, carry their zone.
    const bool ownZone = own == GridUTM || (own == GridLatLon && !document.keepsGeographic);
    // The zone copied by Assign stays as it is in these cases, as it does when the start cannot be
    // converted.
    if (degrees || ownZone || releve.Points.empty()) return;
    TSemicircle start;
    if (!releve.Points.front().Pos.GetSemicircle(start, document)) return;
    double easting = 0.0, northing = 0.0;
    SemicircleToUTM(start, easting, northing, display.zone, display.southern, document.datum);
}
