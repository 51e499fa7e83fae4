// The balises page's sort modes and selection walk.
#include "ui/balise_order.h"

#include "calibration/scaler.h"
#include "route/waypoint.h"

#include <gtest/gtest.h>

namespace {

TWayPoint Balise(const char* name, double x, double y, float altitude = 0.0f, int symbol = -1) {
    TWayPoint b;
    b.Name = name;
    b.Pos.x = x;
    b.Pos.y = y;
    b.Altitude = altitude;
    b.Symbol = symbol;
    return b;
}

} // namespace

// The result lists indexes into the set, not balises: {1, 3, 2, 0} by name reads Alpha, bravo,
// charlie, delta.
TEST(BaliseOrder, EachModeOrdersByItsKeyAndKeepsTiesInSetOrder) {
    const std::vector<TWayPoint> set = {
        Balise("delta", 500010.0, 4800000.9, 100, 12), Balise("Alpha", 500000.0, 4800500.0, 300, -1),
        Balise("charlie", 499000.0, 4800000.1, 300, 5), Balise("bravo", 500000.5, 4799000.0, 50, 5)};
    // Distances from here are about 10 for charlie, 1010 for delta, 1114 for Alpha and 1422 for
    // bravo, hence {2, 0, 1, 3} for bsCurrentPoint.
    TPos reference;
    reference.x = 499000.0;
    reference.y = 4800010.0;
    const std::vector<bool> onMap = {false, true, false, true};
    TBaliseSortContext context;
    // The context holds pointers, so the reference and the onMap list must live as long as it is
    // used.
    context.reference = &reference;
    context.onMap = &onMap;
    struct Case {
        int mode;
        std::vector<int> order;
    };
    // Altitudes run from high to low, symbols from low to high, and balises on the map come before
    // the others. Ties keep the set's order: Alpha and charlie are both at 300. A mode that does
    // not exist, 42, changes nothing.
    const Case cases[] = {
        {bsNone, {0, 1, 2, 3}},       {bsAlphabetic, {1, 3, 2, 0}},
        {bsNorthSouth, {1, 0, 2, 3}}, // 4800000.9 and 4800000.1 share a metre: set order
        {bsWestEast, {2, 1, 3, 0}},   // 500000.0 and 500000.5 share a metre
        {bsInMap, {1, 3, 0, 2}},      {bsSymbol, {1, 2, 3, 0}},
        {bsAltitude, {1, 2, 0, 3}},   {bsCurrentPoint, {2, 0, 1, 3}},
        {42, {0, 1, 2, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SortedBaliseOrder(set, c.mode, context), c.order) << "mode " << c.mode;
    context.reference = nullptr;
    EXPECT_EQ(SortedBaliseOrder(set, bsGpsPosition, context), (std::vector<int>{0, 1, 2, 3}))
        << "without a reference the set's order stays";
}

TEST(BaliseOrder, GeographicPositionsSortByLatitudeAndLongitude) {
    TScaler scaler(TScaler::WithoutPlugin{});
    // The grid and datum are set before any position is stored, since SetSemicircle is given this
    // scaler.
    scaler.origin.gridType = GridLatLon;
    scaler.keepsGeographic = true;
    scaler.datum = DatumWGS84;
    std::vector<TWayPoint> set;
    const double lonLat[][2] = {{2.0, 45.0}, {1.0, 46.0}, {3.0, 44.0}};
    for (const auto& p : lonLat) {
        TSemicircle point;
        // The pairs hold longitude first, but the call takes latitude first, hence p[1] before
        // p[0].
        LatLonToSemicircle(point, p[1], p[0], DatumWGS84);
        TWayPoint b;
        b.Pos.SetSemicircle(point, scaler);
        set.push_back(b);
    }
    TBaliseSortContext context;
    context.scaler = &scaler;
    // From north to south the latitudes are 46, 45, 44, and from west to east the longitudes are
    // 1, 2, 3: both give the same order with this data.
    EXPECT_EQ(SortedBaliseOrder(set, bsNorthSouth, context), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(SortedBaliseOrder(set, bsWestEast, context), (std::vector<int>{1, 0, 2}));
}

TEST(BaliseOrder, ManyEqualKeysSortStablyAndQuickly) {
    std::vector<TWayPoint> set;
    // Altitude is 1 for odd indexes and 0 for even ones, so there are two groups of 500 equal
    // keys. The small steps in x must play no part in this mode.
    for (int i = 0; i < 1000; ++i)
        set.push_back(Balise("x", 500000.0 + (i % 3) * 0.3, 4800000.0, static_cast<float>(i % 2)));
    const std::vector<int> order = SortedBaliseOrder(set, bsAltitude, {});
    ASSERT_EQ(order.size(), 1000u);
    // Covers the first group, the odd indexes at altitude 1: they must come out rising, from 1 to
    // 999. The even ones start at place 500 with index 0.
    for (std::size_t i = 1; i < 500; ++i)
        EXPECT_LT(order[i - 1], order[i]) << "equal altitudes keep their order";
    EXPECT_EQ(order[0], 1);
    EXPECT_EQ(order[500], 0);
}

TEST(BaliseOrder, SelectionWalk) {
    using V = std::vector<bool>;
    struct Case {
        V before;
        int given;
        bool shift, ctrl;
        V after;
    };
    const V none(5, false);
    // A plain click leaves only the given balise selected, and -1 clears all. Shift works from the
    // first selected balise down to the given one, and changes nothing when the given one lies
    // above it. In the row with 0 and 3 selected and 4 given, 1, 2 and 4 turn on, 3 turns off and
    // 0, the start, stays. Ctrl flips the given balise alone, and an index outside the list (-1 or
    // 9) flips none.
    const Case cases[] = {
        {none, 2, false, false, {false, false, true, false, false}},
        {V{true, true, false, false, true}, -1, false, false, none},
        {V{false, true, false, false, false}, 3, true, false, {false, true, true, true, false}},
        {V{false, false, true, false, false}, 0, true, false, {false, false, true, false, false}},
        // A selected balise inside the range flips.
        {V{true, false, false, true, false}, 4, true, false, {true, true, true, false, true}},
        {V{true, false, false, false, false}, 3, false, true, {true, false, false, true, false}},
        {V{true, false, false, true, false}, 3, false, true, {true, false, false, false, false}},
        {V{true, false, false, false, false}, -1, false, true, {true, false, false, false, false}},
        {V{true, false, false, false, false}, 9, false, true, {true, false, false, false, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WalkBaliseSelection(c.before, c.given, c.shift, c.ctrl), c.after)
            << "given " << c.given << " shift " << c.shift << " ctrl " << c.ctrl;
}
