/*
 * Computes the display order of a set as a list of indices, leaving the balises themselves in
 * place. Names are compared through a collator; the other modes reduce each balise to one number,
 * sorted ascending. The selection walk is separate and works on flags alone, so its caller must
 * pass them in the order shown.
 */
#include "ui/balise_order.h"

#include "calibration/scaler.h"
#include "route/waypoint.h"

#include <QCollator>
#include <QString>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// One answer for the whole set, so that metres and degrees are never compared with each other.
bool AllMetric(const std::vector<TWayPoint>& balises) {
    return std::all_of(balises.begin(), balises.end(), [](const TWayPoint& b) { return b.Pos.IsMetric(); });
}

// Latitude (north-south) or longitude (west-east) in the calibration's datum.
double GeographicKey(const TWayPoint& b, const TScaler* scaler, bool latitude) {
    TSemicircle point;
    // Without a calibration or a convertible position the key is 0, and such balises tie.
    if (!scaler || !b.Pos.GetSemicircle(point, *scaler)) return 0.0;
    double lat = 0.0, lon = 0.0;
    SemicircleToLatLon(point, lat, lon, scaler->datum);
    return latitude ? lat : lon;
}

// One number per balise; ascending order of it is the mode's order.
std::vector<double> NumericKeys(const std::vector<TWayPoint>& balises, int mode,
                                const TBaliseSortContext& c) {
    std::vector<double> keys(balises.size(), 0.0);
    const bool metric = AllMetric(balises);
    for (std::size_t i = 0; i < balises.size(); ++i) {
        const TWayPoint& b = balises[i];
        double& k = keys[i];
        switch (mode) {
        case bsNorthSouth:
            // Negated to put the north first. The floor is taken before the sign changes, so 5.2
            // and 5.9 both give -5 and keep their order.
            k = -(metric ? std::floor(b.Pos.y) : GeographicKey(b, c.scaler, true));
            break;
        case bsWestEast:
            k = metric ? std::floor(b.Pos.x) : GeographicKey(b, c.scaler, false);
            break;
        case bsInMap:
            // A balise without a flag counts as on the map.
            k = c.onMap && i < c.onMap->size() && !(*c.onMap)[i] ? 1.0 : 0.0;
            break;
        case bsSymbol:
            k = b.Symbol;
            break;
        case bsAltitude:
            k = -static_cast<double>(b.Altitude.Value);
            break;
        case bsCurrentPoint:
        case bsGpsPosition:
        case bsSelectedBalise:
            k = c.reference ? c.reference->Distance(b.Pos) : 0.0;
            break;
        // No sorting, or an unknown mode: the index as key keeps the set's order.
        default:
            k = static_cast<double>(i);
        }
        if (std::isnan(k)) k = 0.0; // NaN would break the ordering
    }
    return keys;
}

} // namespace

std::vector<int> SortedBaliseOrder(const std::vector<TWayPoint>& balises, int mode,
                                   const TBaliseSortContext& context) {
    std::vector<int> order(balises.size());
    std::iota(order.begin(), order.end(), 0);
    if (mode == bsAlphabetic) {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // Each name's sort key is built once here, not again at every comparison.
        std::vector<QCollatorSortKey> keys;
        keys.reserve(balises.size());
        for (const TWayPoint& b : balises)
            keys.push_back(collator.sortKey(QString::fromStdString(b.Name)));
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return keys[a].compare(keys[b]) < 0; });
        return order;
    }
    const std::vector<double> keys = NumericKeys(balises, mode, context);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] < keys[b]; });
    return order;
}

std::vector<bool> WalkBaliseSelection(std::vector<bool> selected, int given, bool shift, bool ctrl) {
    const int count = static_cast<int>(selected.size());
    if (ctrl) {
        // An index out of range leaves the selection as it is.
        if (given >= 0 && given < count) selected[given] = !selected[given];
        return selected;
    }
    bool seen = false, range = false;
    for (int i = 0; i < count; ++i) {
        // The range opens at the first gap after a selected balise and stays open. With 0 1 1 0 0
        // 0 and a Shift-click on index 4, indices 3 and 4 flip, giving 0 1 1 1 1 0. The test must
        // come before the flip, as it needs the old state.
        if (!range && seen && !selected[i]) range = true;
        if (shift) {
            if (range) selected[i] = !selected[i];
        } else {
            selected[i] = i == given;
        }
        if (selected[i]) seen = true;
        if (shift && i == given) break;
    }
    return selected;
}
