/*
 * Compares the selected balises with the first one, writes the user's changes into one balise at a
 * time, and finds a name and a set for a new balise. An edit carries just the fields to change,
 * and the result flags tell the caller whether the drawing or only the data is affected. No state
 * is kept between calls.
 */
#include "ui/balise_edit.h"

#include "calibration/scaler.h"
#include "foundation/c_format.h"
#include "route/route.h"

#include <QString>

#include <unordered_set>

TBaliseSummary SummarizeBalises(const std::vector<TSelectedBalise>& selection) {
    TBaliseSummary s;
    for (const TSelectedBalise& item : selection) {
        const TWayPoint& b = *item.balise;
        s.fromFile = s.fromFile || item.fromFile;
        // The first balise supplies the reference values; an empty selection returns the defaults
        // with count 0.
        if (s.count++ == 0) {
            s.pos = b.Pos;
            s.altitude = b.Altitude;
            s.symbol = b.Symbol;
            s.interp = b.Interp;
            continue;
        }
        s.sameSymbol = s.sameSymbol && b.Symbol == s.symbol;
        s.samePos = s.samePos && b.Pos.IsSameXY(s.pos);
        s.sameAltitude = s.sameAltitude && b.Altitude.Value == s.altitude.Value;
        s.sameInterp = s.sameInterp && b.Interp == s.interp;
    }
    return s;
}

TBaliseChange ApplyBaliseEdit(TWayPoint& b, const TBaliseEdit& edit, const TScaler& scaler) {
    TBaliseChange result;
    if (edit.symbol && *edit.symbol != b.Symbol) {
        b.Symbol = *edit.symbol;
        result.moved = true;
    }
    if (edit.pos && !edit.pos->IsSameXY(b.Pos)) {
        b.Pos = *edit.pos;
        // The screen position derives from Pos and must follow it.
        b.RecalcScreen(scaler);
        result.moved = true;
    }
    // The flag goes before the altitude: clearing it in the same edit lets the new altitude in,
    // while setting it zeroes the altitude and blocks the step below.
    if (edit.interp && *edit.interp != b.Interp) {
        b.Interp = *edit.interp;
        if (b.Interp) b.Altitude = 0.0f;
        result.changed = true;
    }
    if (!b.Interp && edit.altitude && edit.altitude->Value != b.Altitude.Value) {
        b.Altitude = *edit.altitude;
        result.changed = true;
    }
    result.changed = result.changed || result.moved;
    return result;
}

std::string NextBaliseName(const TRoute& document) {
    std::unordered_set<std::string> taken;
    for (const TBaliseSet& set : document.BaliseSets)
        for (const TWayPoint& b : set.Points)
            taken.insert(QString::fromStdString(b.Name).toUpper().toStdString());
    // Ends because the taken names are finite; after "999" comes "1000", as %03d only sets a
    // minimum width.
    for (int n = 1;; ++n) {
        std::string name = qorUtil::FormatC("%03d", n);
        if (!taken.count(name)) return name;
    }
}

int BaliseTargetSet(const TRoute& document, int selectedSet) {
    const int count = static_cast<int>(document.BaliseSets.size());
    if (selectedSet >= 0 && selectedSet < count && document.BaliseSets[selectedSet].FileName.empty())
        return selectedSet;
    for (int i = 0; i < count; ++i)
        if (document.BaliseSets[i].FileName.empty()) return i;
    return -1;
}
