#pragma once
// Order of the balises of one set in the balises page's tree, and the walk that
// selects balises by click, Shift-click and Ctrl-click.
//
// Every sort mode orders by one key per balise (a strict weak ordering), and the
// sort is stable: balises with equal keys keep their order in the set.
#include <vector>

class TPos;
class TScaler;
class TWayPoint;

enum TBaliseSortMode {
    bsNone = 0,
    bsAlphabetic = 1,
    bsNorthSouth = 2,
    bsWestEast = 3,
    bsInMap = 4,
    bsSymbol = 5,
    bsAltitude = 6,
    bsCurrentPoint = 7,
    bsGpsPosition = 8,
    bsSelectedBalise = 9,
};

// What the sort needs besides the balises.
struct TBaliseSortContext {
    const TScaler* scaler = nullptr;          // the document's calibration (geographic keys)
    const TPos* reference = nullptr;          // modes 7 to 9; none keeps the set's order
    const std::vector<bool>* onMap = nullptr; // mode 4, one flag per balise; none counts all on the map
};

// The indices of the balises in the order the mode gives. On a metric grid the
// north-south and west-east modes compare whole units (balises in the same metre
// are equal); when any balise of the set is not metric, all are compared by
// latitude or longitude.
std::vector<int> SortedBaliseOrder(const std::vector<TWayPoint>& balises, int mode,
                                   const TBaliseSortContext& context);

// Selection of balises listed in tree order. given: the clicked balise's index,
// -1 for none. Ctrl flips the given balise. Otherwise the walk of the tree: without
// Shift exactly the given balise is selected; with Shift every balise from the
// first unselected one after the first selected one down to the given one flips
// (nothing when the given one comes before the first selected one).
std::vector<bool> WalkBaliseSelection(std::vector<bool> selected, int given, bool shift, bool ctrl);
