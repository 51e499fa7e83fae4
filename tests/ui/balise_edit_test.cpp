// The balise edit panel: what selected balises share, edits applied field by
// field, and the names of new balises.
#include "ui/balise_edit.h"

#include "calibration/scaler.h"
#include "route/route.h"

#include <gtest/gtest.h>

namespace {

// Takes every field the summary compares, so that a case can differ from another in just one of
// them.
TWayPoint Balise(const char* name, double x, double y, float altitude, bool interp, int symbol) {
    TWayPoint b;
    b.Name = name;
    b.Pos.x = x;
    b.Pos.y = y;
    b.Altitude = altitude;
    b.Interp = interp;
    b.Symbol = symbol;
    return b;
}

} // namespace

TEST(BaliseEdit, SummaryTellsWhichFieldsDiffer) {
    TWayPoint a = Balise("a", 10, 20, 100, false, 5);
    // 0.00005 away from a in x: the summary still calls this the same position, while the whole
    // unit of the next balise makes it another one.
    TWayPoint same = Balise("b", 10.00005, 20, 100, false, 5);
    TWayPoint moved = Balise("c", 11, 20, 100, false, 5);
    TWayPoint higher = Balise("d", 10, 20, 200, false, 5);
    TWayPoint symbol = Balise("e", 10, 20, 100, false, 6);
    TWayPoint unknown = Balise("f", 10, 20, 100, true, 5);
    struct Case {
        std::vector<TSelectedBalise> selection;
        int count;
        bool editable, samePos, sameAltitude, sameSymbol, sameInterp;
    };
    // An empty selection has nothing that differs, so each "same" flag is true, yet it cannot be
    // edited. The last row holds the same balises as the third; only the flag beside the second
    // one is set, and that alone takes the editing away.
    const Case cases[] = {
        {{}, 0, false, true, true, true, true},
        {{{&a, false}}, 1, true, true, true, true, true},
        {{{&a, false}, {&same, false}}, 2, true, true, true, true, true},
        {{{&a, false}, {&moved, false}}, 2, true, false, true, true, true},
        {{{&a, false}, {&higher, false}}, 2, true, true, false, true, true},
        {{{&a, false}, {&symbol, false}}, 2, true, true, true, false, true},
        {{{&a, false}, {&unknown, false}}, 2, true, true, true, true, false},
        {{{&a, false}, {&same, true}}, 2, false, true, true, true, true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        const TBaliseSummary s = SummarizeBalises(c.selection);
        EXPECT_EQ(s.count, c.count);
        EXPECT_EQ(s.Editable(), c.editable);
        EXPECT_EQ(s.samePos, c.samePos);
        EXPECT_EQ(s.sameAltitude, c.sameAltitude);
        EXPECT_EQ(s.sameSymbol, c.sameSymbol);
        EXPECT_EQ(s.sameInterp, c.sameInterp);
    }
}

TEST(BaliseEdit, OnlyTheChangedFieldsApply) {
    TScaler scaler(TScaler::WithoutPlugin{});
    TPos target;
    target.x = 3;
    target.y = 4;
    // The values after changed and moved are what the balise must hold once the edit was applied,
    // the untouched fields included.
    struct Case {
        const char* what;
        TBaliseEdit edit;
        bool changed, moved;
        double x;
        float altitude;
        bool interp;
        int symbol;
    };
    // Each edit below fills a single field. The others stay unset, which means "leave as it is"
    // and not "set to zero".
    TBaliseEdit symbol;
    symbol.symbol = 7;
    TBaliseEdit sameSymbol;
    // 5 is the symbol the balise has already, so this edit must report no change.
    sameSymbol.symbol = 5;
    TBaliseEdit position;
    position.pos = target;
    TBaliseEdit unknown;
    unknown.interp = true;
    TBaliseEdit altitude;
    altitude.altitude = TAltitude(321.0f);
    // moved does not follow the coordinates alone: a new symbol reports it too, though x stays
    // 1.4, while an altitude edit does not. Making the altitude unknown also sets its value from
    // 100 to 0.
    const Case cases[] = {
        {"nothing", {}, false, false, 1.4, 100, false, 5},
        {"symbol", symbol, true, true, 1.4, 100, false, 7},
        {"same symbol", sameSymbol, false, false, 1.4, 100, false, 5},
        {"position", position, true, true, 3, 100, false, 5},
        {"unknown altitude", unknown, true, false, 1.4, 0, true, 5},
        {"altitude", altitude, true, false, 1.4, 321, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A balise at x 1.4: a symbol change must not snap it to the shown "1".
        TWayPoint b = Balise("b", 1.4, 2, 100, false, 5);
        // Edits b in place, which is why the loop makes a new balise for each row.
        const TBaliseChange r = ApplyBaliseEdit(b, c.edit, scaler);
        EXPECT_EQ(r.changed, c.changed);
        EXPECT_EQ(r.moved, c.moved);
        EXPECT_DOUBLE_EQ(b.Pos.x, c.x);
        EXPECT_FLOAT_EQ(b.Altitude.Value, c.altitude);
        EXPECT_EQ(b.Interp, c.interp);
        EXPECT_EQ(b.Symbol, c.symbol);
    }
    // The edit brings 321 but does not touch Interp, which is true here, so the altitude stays
    // unknown and nothing changes.
    TWayPoint interpolated = Balise("i", 0, 0, 50, true, -1);
    EXPECT_FALSE(ApplyBaliseEdit(interpolated, altitude, scaler).changed)
        << "an unknown altitude is not typed";
}

// Names are numbers padded to three digits, and the lowest one that no set uses is taken.
TEST(BaliseEdit, NewNamesTakeTheFirstFreeNumber) {
    TRoute doc;
    doc.BaliseSets.resize(2);
    doc.BaliseSets[1].FileName = "/x/beacons.gpx";
    struct Case {
        // The underscore is needed, as inline is a C++ keyword.
        std::vector<std::string> inline_, file;
        const char* name;
    };
    // A gap is filled before the count goes on: 001 and 003 give 002. Both sets count, the one
    // with a file too: in the last row 001, 002 and 004 are taken between them and "Col" is no
    // number, so 003 is next.
    const Case cases[] = {
        {{}, {}, "001"},
        {{"001", "002"}, {}, "003"},
        {{"001", "003"}, {}, "002"},
        {{"001"}, {"002"}, "003"},
        {{"Col", "001"}, {"002", "004"}, "003"},
    };
    for (const Case& c : cases) {
        // The rows share one document, so names left by the row before would count as taken.
        doc.BaliseSets[0].Points.clear();
        doc.BaliseSets[1].Points.clear();
        for (const auto& n : c.inline_) {
            doc.BaliseSets[0].Points.emplace_back();
            doc.BaliseSets[0].Points.back().Name = n;
        }
        for (const auto& n : c.file) {
            doc.BaliseSets[1].Points.emplace_back();
            doc.BaliseSets[1].Points.back().Name = n;
        }
        EXPECT_EQ(NextBaliseName(doc), c.name);
    }
}

TEST(BaliseEdit, NewBalisesGoOnlyIntoSetsWithoutFile) {
    TRoute doc;
    doc.BaliseSets.resize(3);
    doc.BaliseSets[0].FileName = "/a.gpx";
    doc.BaliseSets[2].FileName = "/b.gpx";
    struct Case {
        int selected, target;
    };
    // Set 1 is the only one without a file, so it is the answer for a selected set with a file (0
    // and 2), for itself, and for an index outside the list (-1 and 7).
    const Case cases[] = {{0, 1}, {1, 1}, {2, 1}, {-1, 1}, {7, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(BaliseTargetSet(doc, c.selected), c.target) << c.selected;
    // Now the three sets all have a file, and even the selected one cannot take a new balise.
    doc.BaliseSets[1].FileName = "/c.gpx";
    EXPECT_EQ(BaliseTargetSet(doc, 1), -1) << "no set without file: no target";
}
