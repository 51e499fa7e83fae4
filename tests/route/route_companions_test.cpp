#include "document_test_support.h"
#include "route/route.h"

#include <QDir>

#include <iterator>

#include <unistd.h>

namespace {

class RouteCompanionsTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        MakeUtmFrame(route.Scaler, 448000, 5411000, 1000);
    }
    TPos Pos(double x, double y) {
        TPos p;
        p.x = x;
        p.y = y;
        return p;
    }
    TRoute route;
};

TEST_F(RouteCompanionsTest, ReleveNumbersAndDeletion) {
    route.NewReleve(Pos(448100, 5411100), 1000, 90, "a");
    route.NewReleve(Pos(448100, 5411100), 0, 0, "b");
    route.NewReleve(Pos(448100, 5411100), 500, 0, "c");
    EXPECT_EQ(route.CurrentReleve, 2);
    EXPECT_EQ(route.Releves[2].GetLabel(), "R003");
    route.SetCurrentReleve(1);
    route.DeleteCurrentReleve();
    EXPECT_EQ(route.CurrentReleve, 1);
    EXPECT_EQ(route.Releves[1].GetComment(), "c");
    route.DeleteCurrentReleve();
    EXPECT_EQ(route.CurrentReleve, 0);
    route.DeleteCurrentReleve();
    EXPECT_EQ(route.CurrentReleve, -1);
}

TEST_F(RouteCompanionsTest, BeaconSets) {
    const std::string file = WriteDocument("Huts.vmr", std::string(kDocumentHead) +
                                                           "#BALISES\nSET\n448500 5411500 900 0 NAME:Hut\n");
    TBaliseSet* set = route.AddBaliseSet(file);
    ASSERT_EQ(route.BaliseSets.size(), 2u);
    EXPECT_EQ(set->Points.size(), 1u);
    route.AddBaliseSet(file); // the same set loaded again
    EXPECT_EQ(route.BaliseSets[1].Points.size(), 1u);
    // The same file by other names: "." and "sub/.." lead to it.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Folder().root + "sub")));
    for (const char* other : {"./Huts.vmr", "sub/../Huts.vmr", "sub/./../Huts.vmr"}) {
        route.AddBaliseSet(Folder().root + other);
        EXPECT_EQ(route.BaliseSets.size(), 2u) << other;
    }
    route.AddBaliseSet(Folder().root + "missing.vmr");
    ASSERT_EQ(route.BaliseSets.size(), 3u);
    EXPECT_TRUE(route.BaliseSets[2].Points.empty());

    EXPECT_TRUE(route.HasBalises());
    EXPECT_FALSE(route.HasSelectedBalise());
    route.BaliseSets[1].Points[0].Selected = true; // a set from a file does not count
    EXPECT_FALSE(route.HasSelectedBalise());
    route.BaliseSets[0].Points.push_back(PointAt(1, 1));
    route.BaliseSets[0].Points[0].Selected = true;
    EXPECT_TRUE(route.HasSelectedBalise());
}

// A trip keeps only its points, placed on this route's map even from another grid.
TEST_F(RouteCompanionsTest, TripsKeepTheirPointsOnThisMap) {
    TRoute other;
    MakeUtmFrame(other.Scaler, 648000, 5411000, 1000);
    other.Scaler.zone = 32; // the same place, in the next zone
    TPos here = Pos(448100, 5411100);
    TSemicircle gps;
    ASSERT_TRUE(here.GetSemicircle(gps, route.Scaler));
    TWayPoint p;
    p.Pos.SetSemicircle(gps, other.Scaler);
    other.Points.push_back(p);
    other.Releves.emplace_back();
    other.Releves.back().AddPoint(PointAt(1, 1), other.Scaler);
    other.BaliseSets[0].Points.push_back(PointAt(2, 2));
    ASSERT_TRUE(other.WriteDocument(Folder().root + "other.vmr", platform::TNameOrigin::User));

    ASSERT_TRUE(route.AddTrip(Folder().root + "other.vmr"));
    ASSERT_EQ(route.Trips.size(), 1u);
    TRoute& trip = route.Trips[0];
    EXPECT_TRUE(trip.IsTrip);
    EXPECT_FALSE(trip.NamesVisible);
    EXPECT_TRUE(trip.Releves.empty());
    ASSERT_EQ(trip.BaliseSets.size(), 1u);
    EXPECT_TRUE(trip.BaliseSets[0].Points.empty());
    ASSERT_EQ(trip.Points.size(), 1u);
    EXPECT_NEAR(trip.Points.front().Pos.x, 448100, 1.0);
    EXPECT_NEAR(trip.Points.front().Pos.y, 5411100, 1.0);
    EXPECT_EQ(trip.Current, trip.Points.end());
    EXPECT_FALSE(trip.Points.front().Selected);
    EXPECT_EQ(route.TripOf(&trip.Points.front()), &trip);

    route.Points.push_back(PointAt(1, 1));
    EXPECT_EQ(route.TripOf(&route.Points.front()), nullptr);

    // A trip that cannot be read: kept as a placeholder, and the failure reported.
    EXPECT_FALSE(route.AddTrip(Folder().root + "missing.vmr"));
    ASSERT_EQ(route.Trips.size(), 2u);
    EXPECT_TRUE(route.Trips[1].Points.empty());
}

TEST_F(RouteCompanionsTest, Mobiles) {
    TWayPoint report = PointAt(448100, 5411100, 300);
    report.Name = "F4ABC-9";
    EXPECT_EQ(route.UpdateMobile(report, nullptr, nullptr), 0);
    route.SelectMobile(0);
    TWayPoint moved = report;
    moved.Name = "f4abc-9";
    moved.Pos.x += 2.0;
    moved.Interp = true; // no altitude in this report
    moved.Altitude = 0.0f;
    EXPECT_EQ(route.UpdateMobile(moved, nullptr, nullptr), 0);
    ASSERT_EQ(route.Mobiles.size(), 1u);
    EXPECT_TRUE(route.Mobiles[0].Selected);
    EXPECT_FLOAT_EQ(route.Mobiles[0].Altitude, 300.0f);
    EXPECT_FALSE(route.Mobiles[0].Interp);
    EXPECT_DOUBLE_EQ(route.Mobiles[0].Pos.x, 448102.0);
    EXPECT_EQ(route.SelectedMobile(), 0);
    EXPECT_EQ(route.FindMobile("F4ABC-9"), &route.Mobiles[0]);
    EXPECT_EQ(route.FindMobile("F4XYZ"), nullptr);
    TWayPoint other = report;
    other.Name = "F4XYZ";
    EXPECT_EQ(route.UpdateMobile(other, nullptr, nullptr), 1);
    EXPECT_FALSE(route.Mobiles[1].Selected);
    route.SelectMobile(-1);
    EXPECT_EQ(route.SelectedMobile(), -1);
}

// Documents naming one another as beacon files and trips: each is read once for
// the document opened, without its own companions, and what cannot be read is
// said once however often it is named.
TEST_F(RouteCompanionsTest, DocumentsNamingEachOtherAreReadOnce) {
    constexpr int kRing = 6;
    auto name = [](int i) { return "ring" + std::to_string(i) + ".vmr"; };
    for (int i = 0; i < kRing; ++i) {
        std::string body = std::string(kDocumentHead) + "#ROUTE\n1 Points\n448" + std::to_string(100 + i) +
                           " 5411100 0 0 NAME:Hut" + std::to_string(i) + "\n#BALISES\nSET\n";
        for (int j = 0; j < kRing; ++j)
            if (j != i) body += "SET " + name(j) + "\n";
        body += "SET gone.vmr\n#TRIPS\ngone.vmr\n";
        for (int j = 0; j < kRing; ++j)
            if (j != i) body += name(j) + "\n";
        body += "gone.vmr\n";
        WriteDocument(name(i), body);
    }
    ASSERT_TRUE(route.ReadDocument(Folder().root + name(0)));
    ASSERT_EQ(route.BaliseSets.size(), static_cast<std::size_t>(kRing + 1));
    for (int j = 1; j < kRing; ++j) {
        const TBaliseSet& set = route.BaliseSets[static_cast<std::size_t>(j)];
        ASSERT_EQ(set.Points.size(), 1u) << set.FileName;
        EXPECT_EQ(set.Points[0].Name, "Hut" + std::to_string(j));
    }
    EXPECT_TRUE(route.BaliseSets.back().Points.empty());
    ASSERT_EQ(route.Trips.size(), static_cast<std::size_t>(kRing + 1)); // gone.vmr twice
    EXPECT_EQ(route.Trips[1].Points.size(), 1u);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->LastText(), "Can not open '" + Folder().root + "gone.vmr'");

    // Named from the beacon page after the read: said again, since that is a new command.
    route.AddBaliseSet(Folder().root + "gone.vmr");
    EXPECT_EQ(ui->messages.size(), 2u);
}

// A long chain of documents, each naming the next as beacon file and trip: the
// document opened reads the next one only.
TEST_F(RouteCompanionsTest, AChainOfDocumentsIsReadOneLinkDeep) {
    constexpr int kChain = 3000;
    auto name = [](int i) { return "chain" + std::to_string(i) + ".vmr"; };
    for (int i = 0; i < kChain; ++i)
        WriteDocument(name(i), std::string(kDocumentHead) + "#ROUTE\n1 Points\n448100 5411100 0 0 NAME:Link" +
                                   std::to_string(i) + "\n#BALISES\nSET " + name(i + 1) + "\n#TRIPS\n" +
                                   name(i + 1) + "\n");
    ASSERT_TRUE(route.ReadDocument(Folder().root + name(0)));
    ASSERT_EQ(route.BaliseSets.size(), 2u);
    ASSERT_EQ(route.BaliseSets[1].Points.size(), 1u);
    EXPECT_EQ(route.BaliseSets[1].Points[0].Name, "Link1");
    ASSERT_EQ(route.Trips.size(), 1u);
    EXPECT_EQ(route.Trips[0].Points.size(), 1u);
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    TBaliseSet set;
    ASSERT_TRUE(set.Load(Folder().root + name(0), route.Scaler));
    EXPECT_EQ(set.Points.size(), 1u);
}

} // namespace

// A "\" is a character of a name here: a trip, a beacon set and a point's picture
// whose names hold one are written as they are and read back to those files, not
// to the files the "\" would lead to as a separator (which exist too).
TEST_F(RouteCompanionsTest, NamesWithABackslashReadBackToTheirOwnFiles) {
    const std::string root = Folder().root;
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root + "t")));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root + "p")));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root + "Huts")));
    for (int points : {1, 2}) {
        TRoute trip;
        for (int i = 0; i < points; ++i)
            trip.Points.push_back(PointAt(1 + i, 1));
        ASSERT_TRUE(trip.WriteDocument(root + (points == 1 ? "t\\rip.vmr" : "t/rip.vmr"),
                                       platform::TNameOrigin::User));
    }
    const std::string huts = WriteDocument(
        "Huts\\a.vmr", std::string(kDocumentHead) + "#BALISES\nSET\n448500 5411500 900 0 NAME:Hut\n");
    WriteDocument("Huts/a.vmr", std::string(kDocumentHead) + "#BALISES\nSET\n");
    testing_support::WriteBytes(root + "p\\x.jpg", "mine");
    testing_support::WriteBytes(root + "p/x.jpg", "other");

    ASSERT_TRUE(route.AddTrip(root + "t\\rip.vmr"));
    ASSERT_NE(route.AddBaliseSet(huts), nullptr);
    route.Points.push_back(PointAt(3, 3));
    route.Points.back().Picture = root + "p\\x.jpg";
    const std::string walk = root + "walk.vmr";
    ASSERT_TRUE(route.WriteDocument(walk, platform::TNameOrigin::User));
    const std::string text = ReadText(walk);
    for (const char* written : {"t\\rip.vmr", "Huts\\a.vmr", "p\\x.jpg"})
        EXPECT_NE(text.find(written), std::string::npos) << written << " not written as it is";

    TRoute back;
    ASSERT_TRUE(back.ReadDocument(walk));
    ASSERT_EQ(back.Trips.size(), 1u);
    EXPECT_EQ(back.Trips[0].FileName, root + "t\\rip.vmr");
    EXPECT_EQ(back.Trips[0].Points.size(), 1u);
    ASSERT_EQ(back.BaliseSets.size(), 2u);
    EXPECT_EQ(back.BaliseSets[1].FileName, huts);
    EXPECT_EQ(back.BaliseSets[1].Points.size(), 1u);
    ASSERT_FALSE(back.Points.empty());
    EXPECT_EQ(back.Points.back().Picture, root + "p\\x.jpg");
}

// Names that differ only in case are two files here; one file under two names
// (a link) is one set.
TEST_F(RouteCompanionsTest, SetsWhoseNamesDifferInCaseAreTwoSets) {
    const std::string upper = WriteDocument("Huts.vmr", std::string(kDocumentHead) +
                                                            "#BALISES\nSET\n448500 5411500 900 0 NAME:Hut\n");
    const std::string lower = WriteDocument("huts.vmr", std::string(kDocumentHead) +
                                                            "#BALISES\nSET\n448600 5411600 900 0 NAME:Cabin\n"
                                                            "448700 5411700 900 0 NAME:Shed\n");
    const std::size_t before = route.BaliseSets.size();
    TBaliseSet* first = route.AddBaliseSet(upper);
    ASSERT_NE(first, nullptr);
    TBaliseSet* second = route.AddBaliseSet(lower);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(route.BaliseSets.size(), before + 2) << "huts.vmr was taken for Huts.vmr";
    EXPECT_EQ(second->Points.size(), 2u);
    const std::string link = Folder().root + "link.vmr";
    ASSERT_EQ(::symlink(upper.c_str(), link.c_str()), 0);
    route.AddBaliseSet(link);
    EXPECT_EQ(route.BaliseSets.size(), before + 2) << "a link to Huts.vmr is Huts.vmr's set";
}
