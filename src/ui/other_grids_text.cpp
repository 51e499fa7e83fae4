/*
 * Writes one position in the grid systems other than the map's own, as a tail for the status line.
 * The position is first turned into semicircles through the document's calibration, then each grid
 * type is tried in turn on a working copy of the scaler set to the default datum. Grids whose area
 * does not hold the position are left out.
 */
#include "ui/other_grids_text.h"

#include "calibration/scaler.h"
#include "foundation/c_format.h"
#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "geodesy/national_grids.h"
#include "geodesy/utm.h"

#include <cstring>
#include <stdexcept>

std::string OtherGridsText(const TScaler& document, const TPos& pos) {
    const std::string invalid = LoadStr(strid::HoverInvalidGps);
    if (!document.IsCalibrated()) return invalid;
    const TOptions& options = GetOptions();
    const std::int16_t datum = options.DefaultDatum;
    const TGridType own = document.GridType();
    std::string text = " ; ";
    // The datum is named unless the map is in UTM or latitude/longitude and already uses the
    // default datum.
    if (!((own == GridUTM || own == GridLatLon) && document.datum == datum))
        text += GetDatumName(datum, false) + " : ";
    try {
        // The loop changes the grid type, zone and square of this copy, so the document keeps its
        // own.
        TScaler work(TScaler::WithoutPlugin{});
        work.Assign(document);
        work.datum = datum;
        TSemicircle gps;
        if (!pos.GetSemicircle(gps, document)) return text + invalid;
        bool first = true;
        for (int t = 0; t < GridTypeCount; ++t) {
            const TGridType type = static_cast<TGridType>(t);
            // A British grid map still tries BNG, because the position may lie in another lettered
            // square than the map's; the square test below decides.
            bool shown = type != own || type == GridBNG;
            if (own == GridLatLon && type == GridLatLon)
                shown = !document.keepsGeographic && options.PositionUnit == 0;
            if (own == GridLatLon && type == GridUTM) shown = true;
            if (!shown) continue;
            work.origin.gridType = type;
            if (type != GridUTM && !pos.IsInGridArea(document, work)) continue;
            std::string suffix;
            if (type == GridUTM) {
                double e = 0.0, n = 0.0;
                // The zone and hemisphere go into work here because work.GridSystem() is read
                // further down for the conversion.
                SemicircleToUTM(gps, e, n, work.zone, work.southern, datum);
                suffix = qorUtil::FormatC(" z%d%s", work.zone, work.southern ? " S" : "");
            } else if (type == GridBNG) {
                double e = 0.0, n = 0.0;
                char letters[3] = {0, 0, 0};
                SemicircleToBNG(gps, e, n, letters);
                // The map's own square is already the position shown.
                if (own == GridBNG && std::strncmp(letters, document.origin.square, 2) == 0) continue;
                // Three bytes take the two letters and the closing zero.
                std::memcpy(work.origin.square, letters, 3);
                suffix = std::string(" ") + letters;
            }
            TGridPos grid;
            grid.gridType = type;
            std::memcpy(grid.square, work.origin.square, 3);
            grid.SetSemicircle(gps, work.GridSystem());
            if (!first) text += " ; ";
            first = false;
            text += GetGridTypeCode(type) + " " + grid.GetText(datum) + suffix;
        }
    } catch (const std::exception&) {
        // Grids already written before the failure stay in the text, followed by the
        // invalid-coordinates message.
        return text + invalid;
    }
    return text;
}
