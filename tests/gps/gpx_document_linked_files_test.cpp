// The files a GPX document links (trips, balise sets): read once, said once, and
// never followed to a device or a pipe.
#include "gpx_document_fixture.h"

using namespace gpxDocumentTest;

namespace {

TEST_F(GpxDocumentTest, DocumentLinkingItselfAsATripIsReadOnce) {
    Fill();
    const std::string path = folder + "self.gpx";
    TRoute self;
    self.IsTrip = true;
    self.FileName = path;
    doc.Trips.push_back(std::move(self));
    ASSERT_TRUE(WriteGPXDocument(doc, path).Ok());
    EXPECT_NE(testing_support::ReadBytes(path).find("trip color="), std::string::npos);
    TRoute back;
    ASSERT_TRUE(ReadGPXDocument(back, path, false));
    ASSERT_EQ(back.Trips.size(), 1u);
    EXPECT_EQ(back.Trips[0].Points.size(), doc.Points.size());
    EXPECT_TRUE(back.Trips[0].Trips.empty());
}

// Links of a pasted text or a document to a device or a pipe are not followed
// (reading them would never end or never return): the message names the link,
// once though named as a trip and as a balise set, as in the document file.
TEST_F(GpxDocumentTest, LinksToDevicesAndPipesAreNotFollowed) {
    testing_support::ScopedRecordingUi ui;
    const std::string fifo = folder + "pipe.vmr";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Fill();
    for (const std::string& link : {std::string("/dev/zero"), fifo}) {
        doc.Trips.clear();
        TRoute trip;
        trip.IsTrip = true;
        trip.FileName = link;
        doc.Trips.push_back(std::move(trip));
        TBaliseSet set;
        set.FileName = link;
        doc.BaliseSets.resize(1);
        doc.BaliseSets.push_back(set);
        ui->messages.clear();
        TRoute back;
        ASSERT_TRUE(ParseGPXDocument(back, GPXDocumentText(doc, "", true), folder, false)) << link;
        EXPECT_EQ(back.Points.size(), doc.Points.size());
        ASSERT_EQ(back.Trips.size(), 1u);
        EXPECT_TRUE(back.Trips[0].Points.empty());
        ASSERT_EQ(back.BaliseSets.size(), 2u);
        EXPECT_TRUE(back.BaliseSets[1].Points.empty());
        ASSERT_EQ(ui->messages.size(), 1u) << link;
        EXPECT_EQ(ui->LastText(), "'" + link + "' is not a regular file: it is not read.");
    }
}

// Counts the documents read through the hook, by file.
class CountingServices : public TGpxDocumentServices {
public:
    platform::TOutcome ReadGPXDocument(TRoute& document, const std::string& fileName, bool calibrationOnly,
                                       platform::TProgress& progress) override {
        ++reads[fileName];
        return TGpxDocumentServices::ReadGPXDocument(document, fileName, calibrationOnly, progress);
    }
    std::map<std::string, int> reads;
};

std::map<std::string, int>& BeaconDocumentReads() {
    static std::map<std::string, int> reads;
    return reads;
}

platform::TOutcome RefusingBeaconDocument(TRoute&, const std::string& fileName, platform::TProgress&) {
    ++BeaconDocumentReads()[fileName];
    return platform::TOutcome::Failure("'" + fileName + "' holds no beacon.");
}

// Every trip and balise set the metadata links is read once, onto the
// calibration that comes after the links, and each one that cannot be read
// (cut, missing, refused, or named twice) is said once.
TEST_F(GpxDocumentTest, EachLinkedFileIsReadOnceAndSaidOnce) {
    testing_support::ScopedRecordingUi ui;
    CountingServices counting;
    platform::TScopedHook<TGpsServices> countingHook{GpsServices(), &counting};
    BeaconDocumentReads().clear();
    platform::TScopedHook<platform::TOutcome(TRoute&, const std::string&, platform::TProgress&)> beaconHook{
        DocumentReader(), &RefusingBeaconDocument};
    Fill();
    const std::string good = folder + "good.gpx";
    ASSERT_TRUE(WriteGPXDocument(doc, good).Ok());
    const std::string whole = GPXDocumentText(doc, "", true);
    const std::string cut = folder + "cut.gpx";
    testing_support::WriteBytes(cut, whole.substr(0, whole.rfind("<trkpt") + 10));
    const std::string missing = folder + "missing.gpx";
    const std::string beacons = folder + "beacons.vmr";

    TRoute main;
    main.Scaler.Assign(doc.Scaler);
    main.Points.push_back(doc.Points.front());
    for (const std::string& path : {good, cut, missing, missing}) {
        TRoute trip;
        trip.IsTrip = true;
        trip.FileName = path;
        main.Trips.push_back(std::move(trip));
    }
    TBaliseSet set;
    set.FileName = beacons;
    main.BaliseSets.push_back(set);
    const std::string path = folder + "main.gpx";
    ASSERT_TRUE(WriteGPXDocument(main, path).Ok());
    ui->messages.clear();

    TRoute back;
    ASSERT_TRUE(ReadGPXDocument(back, path, false));
    EXPECT_EQ(counting.reads[good], 1);
    EXPECT_EQ(counting.reads[cut], 1);
    EXPECT_EQ(BeaconDocumentReads()[beacons], 1);
    ASSERT_EQ(back.Trips.size(), 4u);
    ASSERT_EQ(back.Trips[0].Points.size(), doc.Points.size());
    EXPECT_NEAR(back.Trips[0].Points.front().Pos.x, doc.Points.front().Pos.x, 0.2);
    EXPECT_NEAR(back.Trips[0].Points.front().Pos.y, doc.Points.front().Pos.y, 0.2);
    EXPECT_EQ(back.Trips[1].Points.size(), doc.Points.size() - 1);
    ASSERT_EQ(back.BaliseSets.size(), 2u);
    EXPECT_EQ(back.BaliseSets[1].FileName, beacons);
    std::map<std::string, int> said;
    for (const auto& message : ui->messages)
        for (const std::string& file : {cut, missing, beacons})
            if (message.text.find("'" + file + "'") != std::string::npos) ++said[file];
    EXPECT_EQ(said[cut], 1);
    EXPECT_EQ(said[missing], 1);
    EXPECT_EQ(said[beacons], 1);
    EXPECT_EQ(ui->messages.size(), 3u);
    EXPECT_FALSE(back.Modified);
}

} // namespace
