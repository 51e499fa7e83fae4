// Entries that take more than one field, or more than one step, on the pages of the
// main window: a releve's end point made anew by its distance, and two balises moved
// to one place by typing both coordinates.
#include "map_editing_harness.h"

#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "ui/windows/balise_page.h"
#include "ui/windows/releve_page.h"

#include <QLineEdit>
#include <QTreeWidget>

using namespace mainWindowTest;

namespace {

struct PageEntries : ::testing::Test, MapEditingHarness {
    PageEntries() {
        GetOptions().DistanceUnit = duKilometers;
        GetOptions().Feet = false;
        ShowCalibratedRoute({{100, 100}, {200, 100}});
    }
    ~PageEntries() override { GetOptions() = saved; }
    TRoute& Doc() { return window->Document(); }

    // Typed into the field and left, as the user does.
    static void Enter(QLineEdit* field, const char* text) {
        field->setFocus();
        field->setText(QString::fromLatin1(text));
        field->setModified(true);
        emit field->textEdited(field->text());
        emit field->editingFinished();
    }

    TOptions saved = GetOptions();
};

} // namespace

// Distance 0 leaves the start point alone; an azimuth typed then changes nothing; a
// distance typed again makes an end point due north of the start, one undo entry each.
TEST_F(PageEntries, AReleveGivenADistanceAgainPointsDueNorth) {
    TPos start = MapAt({300, 200});
    Doc().NewReleve(start, 500.0, 90.0, "c");
    window->RefreshEditingPages();
    ASSERT_TRUE(window->ShowPage("tabReleve"));
    TRelevePage& page = *window->RelevePage();
    auto* azimuth = page.findChild<QLineEdit*>(QStringLiteral("txReleveAzimut"));
    ASSERT_NE(azimuth, nullptr);
    const std::size_t undos = window->Undo().Count();

    Enter(page.DistanceEdit(), "0");
    ASSERT_EQ(Doc().Releves[0].GetPointCount(), 1);
    EXPECT_EQ(azimuth->text(), QStringLiteral("0.0"));
    Enter(azimuth, "90");
    EXPECT_EQ(Doc().Releves[0].GetPointCount(), 1) << "an azimuth alone makes no end point";
    EXPECT_EQ(azimuth->text(), QStringLiteral("0.0"));

    Enter(page.DistanceEdit(), "0.3");
    ASSERT_EQ(Doc().Releves[0].GetPointCount(), 2);
    double bearing = -1.0, distance = 0.0;
    Doc().Releves[0].GetAzimuthDistance(bearing, distance, Doc().Scaler);
    EXPECT_NEAR(distance, 300.0, 0.5);
    EXPECT_TRUE(bearing < 0.05 || bearing > 359.95) << bearing;
    EXPECT_GT(Doc().Releves[0].GetPoint(1)->Pos.y, start.y + 299.0) << "north of the start";
    EXPECT_EQ(page.DistanceEdit()->text(), QStringLiteral("0.300"));
    EXPECT_EQ(window->Undo().Count(), undos + 3);

    // A distance changed on an end point that exists keeps its bearing as it is.
    Doc().Releves[0].SetAzimuth(47.3, Doc().Scaler);
    window->RefreshEditingPages();
    Enter(page.DistanceEdit(), "0.6");
    Doc().Releves[0].GetAzimuthDistance(bearing, distance, Doc().Scaler);
    EXPECT_NEAR(bearing, 47.3, 1e-6);
    EXPECT_NEAR(distance, 600.0, 0.5);
}

// Two balises at different places show no coordinates; x typed and left waits for y,
// and both typed move them to one place with one undo entry. One coordinate alone
// moves nothing.
TEST_F(PageEntries, TwoBalisesMoveToOnePlaceByTyping) {
    Doc().BaliseSets.resize(1);
    for (const QPoint at : {QPoint(100, 300), QPoint(400, 250)})
        Doc().BaliseSets[0].Points.emplace_back(MapAt(at), TAltitude(100.0f), false, false, "b", "", "",
                                                Doc().Scaler);
    window->RefreshEditingPages();
    ASSERT_TRUE(window->ShowPage("tabBalises"));
    TBalisePage& page = *window->BalisePage();
    auto& balises = Doc().BaliseSets[0].Points;
    page.SelectBalise(&balises[0], Qt::NoModifier);
    page.SelectBalise(&balises[1], Qt::ShiftModifier);
    auto* x = page.findChild<QLineEdit*>(QStringLiteral("txBaliseX"));
    auto* y = page.findChild<QLineEdit*>(QStringLiteral("txBaliseY"));
    ASSERT_TRUE(x->text().isEmpty());
    ASSERT_TRUE(y->text().isEmpty());
    const std::size_t undos = window->Undo().Count();
    const TPos first = balises[0].Pos;

    Enter(x, "440250");
    EXPECT_EQ(x->text(), QStringLiteral("440250")) << "the coordinate typed stays";
    EXPECT_TRUE(balises[0].Pos.IsSameXY(first)) << "one coordinate moves nothing";
    EXPECT_EQ(window->Undo().Count(), undos);

    Enter(y, "4830150");
    for (const TWayPoint& b : balises) {
        EXPECT_NEAR(b.Pos.x, 440250.0, 0.01);
        EXPECT_NEAR(b.Pos.y, 4830150.0, 0.01);
    }
    ASSERT_EQ(window->Undo().Count(), undos + 1);
    Item("mnuUndo")->trigger();
    EXPECT_TRUE(Doc().BaliseSets[0].Points[0].Pos.IsSameXY(first)) << "one undo puts both back";
}
