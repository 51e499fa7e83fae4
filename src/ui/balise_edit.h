#pragma once
// The balise edit panel's logic: what the selected balises have in common, the
// changes the user made applied to them, and the name of a new balise.
#include "calibration/map_position.h"
#include "foundation/altitude.h"

#include <optional>
#include <string>
#include <vector>

class TRoute;
class TScaler;
class TWayPoint;

// What the panel shows for the selected balises: the first one's values, and
// which fields differ among them.
struct TBaliseSummary {
    int count = 0;
    bool fromFile = false; // one of them belongs to a set read from a file
    TPos pos;
    TAltitude altitude;
    int symbol = -1;
    bool interp = true;
    bool samePos = true; // all at the first one's x and y (within 0.0001)
    bool sameAltitude = true;
    bool sameSymbol = true;
    bool sameInterp = true;
    bool Editable() const { return count > 0 && !fromFile; }
};

struct TSelectedBalise {
    TWayPoint* balise;
    bool fromFile;
};

TBaliseSummary SummarizeBalises(const std::vector<TSelectedBalise>& selection);

// The fields the user changed in the panel; the others are left as they are, so
// that a position shown rounded is never written back.
struct TBaliseEdit {
    std::optional<int> symbol;
    std::optional<TPos> pos;
    std::optional<bool> interp;
    std::optional<TAltitude> altitude; // ignored while the altitude is unknown
};

struct TBaliseChange {
    bool changed = false;
    bool moved = false; // symbol or position: the drawing moves
};

// Applies the edit to one balise (its screen position recomputed when it moved).
// Checking the unknown-altitude flag sets the altitude to 0.
TBaliseChange ApplyBaliseEdit(TWayPoint& balise, const TBaliseEdit& edit, const TScaler& scaler);

// The first of "001", "002"... that no balise of any set bears (case ignored).
std::string NextBaliseName(const TRoute& document);

// The set a new balise goes into: the given one when it is kept in the document
// (no file name), else the first such set; -1 when the document has none.
int BaliseTargetSet(const TRoute& document, int selectedSet);
