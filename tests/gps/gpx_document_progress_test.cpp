// A document saved under a .gpx name, and long documents read and written with
// progress and Stop.
#include "gpx_document_fixture.h"

using namespace gpxDocumentTest;

namespace {

// The document writer gives a ".gpx" name the GPX document, which its reader
// takes back; no GPX writer installed, nothing is written and the failure is said.
TEST_F(GpxDocumentTest, TheDocumentWriterWritesAGpxNameAsAGpxDocument) {
    Fill();
    const std::string path = folder + "saved.gpx";
    doc.Modified = true;
    ASSERT_TRUE(doc.WriteDocument(path, platform::TNameOrigin::User));
    EXPECT_EQ(doc.FileName, path);
    EXPECT_EQ(doc.Name, "saved");
    EXPECT_FALSE(doc.Modified);
    EXPECT_TRUE(IsOwnGPXDocument(testing_support::ReadBytes(path)));
    TRoute back;
    ASSERT_TRUE(back.ReadDocument(path));
    EXPECT_EQ(back.Points.size(), doc.Points.size());
    EXPECT_EQ(back.Releves.size(), doc.Releves.size());
    ASSERT_EQ(back.BaliseSets.size(), 1u); // the format holds the inline sets' balises in one
    EXPECT_EQ(back.BaliseSets[0].Points.size(), 2u);
    EXPECT_EQ(back.Notes, doc.Notes);

    const std::string none = folder + "none.gpx";
    testing_support::ScopedRecordingUi ui;
    platform::TScopedHook<TGpsServices> noServices{GpsServices(), nullptr};
    doc.Modified = true;
    EXPECT_FALSE(doc.WriteDocument(none, platform::TNameOrigin::User));
    struct stat st {};
    EXPECT_NE(stat(none.c_str(), &st), 0);
    EXPECT_EQ(doc.FileName, path);
    EXPECT_TRUE(doc.Modified);
    ASSERT_FALSE(ui->messages.empty());
    EXPECT_NE(ui->LastText().find(none), std::string::npos) << ui->LastText();
}

class StopAtFirstReport : public platform::TProgress {
public:
    void Report(std::int64_t, std::int64_t) override { stopped_ = true; }
    bool Cancelled() const override { return stopped_; }

private:
    bool stopped_ = false;
};

// Saving a long document under a ".gpx" name reports as it goes; a Stop
// leaves the file that was there, the document still modified.
TEST_F(GpxDocumentTest, ALongDocumentSavedAsGpxReportsAndAStopLeavesThePreviousFile) {
    Fill();
    for (int i = 0; i < 9000; ++i)
        Add(500800 + i, 4999500 - (i % 7));
    doc.ComputeDistances();
    const std::string path = folder + "long.gpx";
    testing_support::WriteBytes(path, "what was there");
    testing_support::ScopedRecordingUi ui;
    doc.Modified = true;
    StopAtFirstReport stopper;
    EXPECT_FALSE(doc.WriteDocument(path, platform::TNameOrigin::User, stopper));
    EXPECT_EQ(testing_support::ReadBytes(path), "what was there");
    EXPECT_TRUE(doc.Modified);
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();

    std::vector<std::int64_t> done;
    std::int64_t total = 0;
    platform::TCallbackProgress watched([&](std::int64_t d, std::int64_t t) {
        done.push_back(d);
        total = t;
    });
    ASSERT_TRUE(doc.WriteDocument(path, platform::TNameOrigin::User, watched));
    EXPECT_GE(done.size(), 2u);
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    EXPECT_LE(done.back(), total);
    EXPECT_FALSE(doc.Modified);
    TRoute back;
    ASSERT_TRUE(back.ReadDocument(path));
    EXPECT_EQ(back.Points.size(), doc.Points.size());
}

// The files a document names are read under the document's progress: a Stop
// inside a long beacon file or trip ends the read of the document that names
// it, in either format, and leaves the open document as it was.
TEST_F(GpxDocumentTest, AStopInsideALinkedFileEndsTheReadOfTheDocument) {
    Fill();
    TGPSFile data;
    for (int i = 0; i < 20000; ++i)
        data.waypoints.push_back(Waypoint("B" + std::to_string(i), 500100 + i % 500, 4999000 + i / 500));
    const std::string beacons = folder + "beacons.gpx";
    testing_support::WriteBytes(beacons, GPXText(data, "", TGpxMetadata{}, true, true));
    TRoute trip;
    trip.Scaler.Assign(doc.Scaler);
    for (int i = 0; i < 20000; ++i) {
        TWayPoint p = PointAt(500000 + i % 700, 4999000 + i / 700);
        trip.Points.push_back(p);
    }
    const std::string tripFile = folder + "trip.vmr";
    ASSERT_TRUE(trip.WriteDocument(tripFile, platform::TNameOrigin::User));

    for (const bool linkTrip : {false, true}) {
        TRoute naming(doc);
        if (linkTrip)
            ASSERT_TRUE(naming.AddTrip(tripFile));
        else
            ASSERT_NE(naming.AddBaliseSet(beacons), nullptr);
        for (const char* extension : {".vmr", ".gpx"}) {
            const std::string path = folder + "naming" + extension;
            ASSERT_TRUE(naming.WriteDocument(path, platform::TNameOrigin::User)) << path;
            TRoute open;
            open.Name = "Open document";
            open.Points.push_back(PointAt(1000, 2000));
            open.Modified = true;
            StopAtFirstReport stopper;
            EXPECT_TRUE(open.ReadDocument(path, stopper).WasCancelled()) << path << " " << linkTrip;
            EXPECT_EQ(open.Name, "Open document");
            EXPECT_EQ(open.Points.size(), 1u);
            EXPECT_TRUE(open.Trips.empty());
            EXPECT_TRUE(open.Modified);

            TRoute whole;
            ASSERT_TRUE(whole.ReadDocument(path)) << path;
            if (linkTrip) {
                ASSERT_EQ(whole.Trips.size(), 1u) << path;
                EXPECT_EQ(whole.Trips[0].Points.size(), 20000u) << path;
            } else {
                std::size_t linked = 0;
                for (const TBaliseSet& set : whole.BaliseSets)
                    if (set.FileName == beacons) linked = set.Points.size();
                EXPECT_EQ(linked, 20000u) << path;
            }
        }
    }
}

// The Import dialog and File > Open read a ".gpx" through the document reader:
// a long one shows how far it is, and a Stop leaves the open document as it was.
TEST_F(GpxDocumentTest, ALongDocumentReportsItsProgressAndAStopLeavesTheDocument) {
    Fill();
    for (int i = 0; i < 3000; ++i)
        Add(500800 + i, 4999500 - (i % 7));
    doc.ComputeDistances();
    const std::string path = WriteFile();
    const std::size_t written = doc.Points.size();

    std::vector<std::pair<std::int64_t, std::int64_t>> reports;
    platform::TCallbackProgress watched(
        [&](std::int64_t done, std::int64_t total) { reports.emplace_back(done, total); });
    TRoute whole;
    ASSERT_TRUE(whole.ReadDocument(path, watched));
    EXPECT_EQ(whole.Points.size(), written);
    ASSERT_GE(reports.size(), 2u);
    for (std::size_t i = 0; i < reports.size(); ++i) {
        EXPECT_GT(reports[i].second, 0);
        EXPECT_LE(reports[i].first, reports[i].second);
        if (i > 0) EXPECT_GE(reports[i].first, reports[i - 1].first);
    }

    // Stopped at its first report, through both ways in.
    TRoute open;
    TWayPoint kept = PointAt(1000, 2000);
    kept.Name = "Kept";
    open.Points.push_back(kept);
    open.Current = open.Points.begin();
    open.Name = "Open document";
    open.FileName = "/somewhere/open.vmr";
    open.Modified = true;
    StopAtFirstReport stopper;
    const platform::TOutcome direct = ReadGPXDocument(open, path, false, stopper);
    EXPECT_FALSE(direct);
    EXPECT_TRUE(direct.WasCancelled());
    StopAtFirstReport again;
    EXPECT_TRUE(open.ReadDocument(path, again).WasCancelled());
    ASSERT_EQ(open.Points.size(), 1u);
    EXPECT_EQ(open.Points.front().Name, "Kept");
    EXPECT_EQ(&*open.Current, &open.Points.front());
    EXPECT_EQ(open.Name, "Open document");
    EXPECT_EQ(open.FileName, "/somewhere/open.vmr");
    EXPECT_TRUE(open.Modified);
}

} // namespace
