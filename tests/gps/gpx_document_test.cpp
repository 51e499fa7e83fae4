// The document as a GPX document and back, checked by xmllint against the GPX
// 1.1 schema and read by gpsbabel.
#include "../support/peers.h"
#include "../support/recording_ui.h"
#include "foundation/distance_units.h"
#include "foundation/util_paths.h"
#include "gps/files/gpx_file.h"
#include "gps/gpx_document.h"
#include "gps/gpx_document_services.h"
#include "gps_document_support.h"
#include "platform/hook.h"
#include "route/balise_set.h"
#include "route/slope_speeds.h"
#include "route/speed_computer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace {

std::string Schema() {
    return std::string(TERVOLEN_TEST_DATA) + "/files/gpx11.xsd";
}

class GpxDocumentTest : public GpsDocumentTest {
protected:
    // A document with every kind of content: two sections, balises of two inline
    // sets, a releve, notes, colours, label offsets, symbols, pictures, dates.
    void Fill() {
        doc.Name = "Tour du lac";
        doc.Notes = "Start early\nbring water";
        TWayPoint& a = Add(500100, 4999900, "Départ");
        a.Date = 45000.25;
        a.Symbol = 18;
        a.Color = 0x0000FF;
        a.Notes = "car park";
        Add(500400, 4999900).Interp = true;
        TWayPoint& c = Add(500400, 4999500, "Col", true);
        c.LabelDx = -12;
        c.LabelDy = 7;
        c.Picture = folder + "col.jpg";
        Add(500800, 4999500, "Fin");
        TWayPoint spring = PointAt(500300, 4999700, 1234.0f);
        spring.Name = "Source";
        spring.Symbol = 8;
        doc.BaliseSets[0].AddPoint(spring, doc.Scaler);
        TBaliseSet second;
        TWayPoint hut = PointAt(500600, 4999600, 1500.0f);
        hut.Name = "Refuge";
        second.AddPoint(hut, doc.Scaler);
        doc.BaliseSets.push_back(second);
        TReleve releve;
        TWayPoint start = PointAt(500200, 4999800);
        start.Name = "Tour";
        releve.AddPoint(start, doc.Scaler);
        releve.AddPoint(PointAt(500200, 5000800), doc.Scaler);
        releve.SetComment("");
        releve.SetDate(45001.5);
        doc.AddReleve(releve);
        doc.ComputeDistances();
    }

    std::string WriteFile() {
        const std::string path = folder + "tour.gpx";
        EXPECT_TRUE(WriteGPXDocument(doc, path).Ok());
        return path;
    }

    std::string folder = testing_support::TempFolder();
    // Trips in ".gpx" files are read through the route model's hook.
    TGpxDocumentServices services;
    platform::TScopedHook<TGpsServices> hook{GpsServices(), &services};
};

TEST_F(GpxDocumentTest, EveryKindOfContentSurvivesWriteAndRead) {
    Fill();
    const std::string path = WriteFile();
    TRoute back;
    ASSERT_TRUE(ReadGPXDocument(back, path, false));
    EXPECT_EQ(back.FileName, path);
    EXPECT_FALSE(back.Modified);
    EXPECT_EQ(back.Name, doc.Name);
    EXPECT_EQ(back.Notes, doc.Notes);
    EXPECT_EQ(back.SectionCount(), 2);
    ASSERT_EQ(back.Points.size(), doc.Points.size());
    for (auto a = doc.Points.begin(), b = back.Points.begin(); a != doc.Points.end(); ++a, ++b) {
        EXPECT_EQ(b->Name, a->Name);
        EXPECT_EQ(b->Notes, a->Notes);
        EXPECT_NEAR(b->Pos.x, a->Pos.x, 0.2);
        EXPECT_NEAR(b->Pos.y, a->Pos.y, 0.2);
        EXPECT_EQ(b->Interp, a->Interp);
        if (!a->Interp) {
            EXPECT_NEAR(b->Altitude, a->Altitude, 0.05);
        }
        EXPECT_NEAR(b->Date, a->Date, 1.0 / 86400);
        EXPECT_EQ(b->Symbol, a->Symbol);
        EXPECT_EQ(b->Color, a->Color);
        EXPECT_EQ(b->LabelDx, a->LabelDx);
        EXPECT_EQ(b->LabelDy, a->LabelDy);
        EXPECT_EQ(b->Picture, a->Picture);
        EXPECT_EQ(b->SectionStart, a->SectionStart);
    }
    // Balises of every inline set come back in the first set.
    ASSERT_EQ(back.BaliseSets.size(), 1u);
    ASSERT_EQ(back.BaliseSets[0].Points.size(), 2u);
    EXPECT_EQ(back.BaliseSets[0].Points[0].Name, "Source");
    EXPECT_EQ(back.BaliseSets[0].Points[0].Symbol, 8);
    EXPECT_EQ(back.BaliseSets[0].Points[1].Name, "Refuge");
    ASSERT_EQ(back.Releves.size(), 1u);
    EXPECT_EQ(back.Releves[0].GetLabel(), "Tour");
    EXPECT_EQ(back.Releves[0].GetPointCount(), 2);
    EXPECT_NEAR(back.Releves[0].GetDate(), 45001.5, 1.0 / 86400);
    EXPECT_TRUE(back.Scaler.IsCalibrated());
    EXPECT_NEAR(back.Scaler.origin.x, 500000, 0.01);
}

TEST_F(GpxDocumentTest, WrittenDocumentIsValidGpx11) {
    REQUIRE_PEER("xmllint");
    Fill();
    const std::string path = WriteFile();
    const testing_support::ProcessResult r =
        testing_support::RunPeer("xmllint", {"--noout", "--schema", Schema(), path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string clip = folder + "clip.gpx";
    testing_support::WriteBytes(clip, GPXDocumentText(doc, "", true));
    const testing_support::ProcessResult c =
        testing_support::RunPeer("xmllint", {"--noout", "--schema", Schema(), clip});
    EXPECT_EQ(c.exitCode, 0) << c.err;
}

// Every lat and lon attribute of a GPX text but those of its bounds, and the bounds.
struct WrittenPositions {
    std::vector<std::pair<double, double>> points; // latitude, longitude
    double minLat = 0, minLon = 0, maxLat = 0, maxLon = 0;
};

WrittenPositions ReadPositions(const std::string& text) {
    WrittenPositions w;
    const auto attribute = [](const std::string& element, const char* name) {
        const std::size_t at = element.find(std::string(" ") + name + "=\"");
        return at == std::string::npos
                   ? NAN
                   : testing_support::ParseNumber(element.substr(at + std::strlen(name) + 3));
    };
    for (std::size_t open = text.find('<'); open != std::string::npos; open = text.find('<', open + 1)) {
        const std::string element = text.substr(open, text.find('>', open) - open);
        if (element.rfind("<bounds", 0) == 0) {
            w.minLat = attribute(element, "minlat");
            w.minLon = attribute(element, "minlon");
            w.maxLat = attribute(element, "maxlat");
            w.maxLon = attribute(element, "maxlon");
        } else if (element.find(" lat=\"") != std::string::npos) {
            w.points.emplace_back(attribute(element, "lat"), attribute(element, "lon"));
        }
    }
    return w;
}

// The bounds hold every point written: east of the zone's central meridian grid
// north turns away from true north, and the north-east corner of a wide, flat
// box lies north of its north-west corner.
TEST_F(GpxDocumentTest, BoundsHoldEveryPointWritten) {
    MakeUtmFrame(doc.Scaler, 690000, 5085000, 1000);
    Add(690000, 5086000, "West");
    Add(700000, 5086400, "East");
    TWayPoint corner = PointAt(700000, 5086400, 1500.0f);
    corner.Name = "Corner";
    doc.BaliseSets[0].AddPoint(corner, doc.Scaler);
    doc.ComputeDistances();
    const std::string path = WriteFile();
    const std::string gpsData = folder + "tracks.gpx";
    TGPSFile data;
    data.waypoints.push_back(Waypoint("Corner", 700000, 5086400));
    TGPSTrack track;
    track.points = {At(690000, 5086000), At(700000, 5086400)};
    data.tracks.push_back(track);
    ASSERT_TRUE(SaveGPX(data, gpsData, DocumentGPXMetadata(doc, false), platform::TNameOrigin::User).Ok());
    for (const std::string& file : {path, gpsData}) {
        const WrittenPositions w = ReadPositions(testing_support::ReadBytes(file));
        ASSERT_EQ(w.points.size(), 3u) << file;
        for (const auto& [lat, lon] : w.points) {
            EXPECT_GE(lat, w.minLat) << file;
            EXPECT_LE(lat, w.maxLat) << file;
            EXPECT_GE(lon, w.minLon) << file;
            EXPECT_LE(lon, w.maxLon) << file;
        }
        // Still the map's extent where that is wider: the west end keeps its margin.
        EXPECT_LT(w.minLon, std::min_element(w.points.begin(), w.points.end(),
                                             [](auto& a, auto& b) { return a.second < b.second; })
                                ->second)
            << file;
    }
    if (testing_support::HavePeer("xmllint")) {
        const auto lint = testing_support::RunPeer("xmllint", {"--noout", "--schema", Schema(), path});
        EXPECT_EQ(lint.exitCode, 0) << lint.err;
    }
}

TEST_F(GpxDocumentTest, GpsbabelReadsWaypointsRoutesAndTrack) {
    REQUIRE_PEER("gpsbabel");
    Fill();
    const std::string path = WriteFile();
    const testing_support::ProcessResult r = testing_support::RunPeer(
        "gpsbabel", {"-w", "-r", "-t", "-i", "gpx", "-f", path, "-o", "gpx", "-F", "-"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    TGPSFile seen;
    LoadGPXText(seen, r.out);
    ASSERT_EQ(seen.waypoints.size(), 2u);
    EXPECT_EQ(seen.waypoints[0].name, "Source");
    ASSERT_EQ(seen.routes.size(), 1u);
    EXPECT_EQ(seen.routes[0].waypoints.size(), 2u);
    ASSERT_EQ(seen.tracks.size(), 1u);
    EXPECT_EQ(seen.tracks[0].name, "Tour du lac");
    ASSERT_EQ(seen.tracks[0].points.size(), 4u);
    EXPECT_TRUE(seen.tracks[0].points[2].newSegment);
    TSemicircle first;
    ASSERT_TRUE(doc.Points.front().Pos.GetSemicircle(first, doc.Scaler));
    EXPECT_NEAR(seen.tracks[0].points[0].lat, first.lat, DegreesToSemicircles(2e-6));
    EXPECT_NEAR(seen.tracks[0].points[0].lon, first.lon, DegreesToSemicircles(2e-6));
}

TEST_F(GpxDocumentTest, ClipboardTextKeepsExactMapPositions) {
    // A map position in degrees keeps its fractions (whole units would snap it to whole degrees).
    TWayPoint& p = Add(456789.9, -12.7, "Odd");
    const std::string text = GPXDocumentText(doc, "", true);
    EXPECT_NE(text.find("x=\"456789.900000\" y=\"-12.700000\""), std::string::npos) << text;
    doc.Points.clear();
    TWayPoint& q = Add(500123.456, 4999876.5, "Exact");
    (void)p;
    TRoute back;
    ASSERT_TRUE(ParseGPXDocument(back, GPXDocumentText(doc, "", true), folder, false));
    ASSERT_EQ(back.Points.size(), 1u);
    EXPECT_DOUBLE_EQ(back.Points.front().Pos.x, q.Pos.x);
    EXPECT_DOUBLE_EQ(back.Points.front().Pos.y, q.Pos.y);
    EXPECT_TRUE(LooksLikeGPX("  <?XML version=\"1.0\"?>\n<gpx>"));
    EXPECT_FALSE(LooksLikeGPX("<gpx>"));
}

// The values of every "name" attribute of the elements of that name, in order.
std::vector<std::string> AttributeValues(const std::string& text, const std::string& element,
                                         const std::string& name) {
    std::vector<std::string> values;
    for (std::size_t at = text.find("<" + element + " "); at != std::string::npos;
         at = text.find("<" + element + " ", at + 1)) {
        const std::size_t end = text.find('>', at);
        const std::size_t a = text.find(" " + name + "=\"", at);
        if (a == std::string::npos || a > end) continue;
        const std::size_t from = a + name.size() + 3;
        values.push_back(text.substr(from, text.find('"', from) - from));
    }
    return values;
}

// The route's and each section's vmr:distance and vmr:duration are the
// route's own distances and durations: two sections of 1000 m, the second
// one lower (so that the profile's speeds differ by slope).
TEST_F(GpxDocumentTest, RouteAndSectionExtensionsHoldTheRoutesOwnMeasures) {
    Add(500000, 4999000, "A");
    Add(500500, 4999000);
    Add(501000, 4999000, "B");
    Add(501000, 4998000, "C", true);
    Add(502000, 4998000, "D");
    auto it = doc.Points.begin();
    for (const float metres : {900.0f, 1000.0f, 1100.0f, 1100.0f, 700.0f})
        (it++)->Altitude = metres;
    doc.ComputeDistances();
    TSpeedComputer& speeds = *GetSpeedComputer();
    if (!speeds.CurrentProfile()) speeds.AddBuiltInProfiles();
    const TSlopeSpeeds* profile = speeds.CurrentProfile();
    ASSERT_NE(profile, nullptr);

    const std::string text = GPXDocumentText(doc, folder + "measures.gpx", false);
    const std::vector<std::string> distances = AttributeValues(text, "vmr:distance", "value");
    const std::vector<std::string> seconds = AttributeValues(text, "vmr:duration", "estimated_seconds");
    ASSERT_EQ(distances.size(), 3u) << text; // the trk's, then each trkseg's
    ASSERT_EQ(seconds.size(), 3u) << text;
    const auto metres = [](const TWayPoint& p) { return UnitToMeters(p.Dist2D.Value, p.Dist2D.GetUnit()); };
    const auto whole = [](double v) { return std::to_string(static_cast<int>(v)); };
    EXPECT_EQ(distances[0], whole(metres(doc.Points.back()) - metres(doc.Points.front())));
    EXPECT_EQ(seconds[0], whole(doc.ComputeDuration(doc.Points.begin(), doc.Points.end(), profile)));
    double sectionSum = 0.0;
    for (int k = 0; k < 2; ++k) {
        TRoute::iterator first;
        TRoute::iterator last;
        doc.GetSection(k + 1, first, last);
        EXPECT_EQ(distances[k + 1], "1000") << "section " << k;
        const double duration = doc.ComputeDuration(first, last, profile);
        EXPECT_GT(duration, 0.0);
        EXPECT_EQ(seconds[k + 1], whole(duration)) << "section " << k;
        sectionSum += duration;
    }
    // The route's duration is its sections' together (the gap between them is no leg).
    EXPECT_NEAR(std::stod(seconds[0]), sectionSum, 2.0);
}

TEST_F(GpxDocumentTest, ForeignGpxLeavesTheDocumentUntouched) {
    Fill();
    TGPSFile data;
    data.waypoints.push_back(Waypoint("W", 500100, 4999900));
    const std::string foreign = GPXText(data, "", TGpxMetadata{}, true, true);
    EXPECT_TRUE(LooksLikeGPX(foreign));
    EXPECT_FALSE(IsOwnGPXDocument(foreign));
    const std::size_t points = doc.Points.size();
    EXPECT_FALSE(ParseGPXDocument(doc, foreign, folder, false));
    EXPECT_EQ(doc.Points.size(), points);
    EXPECT_EQ(doc.Name, "Tour du lac");
    EXPECT_FALSE(ParseGPXDocument(doc, "<?xml version=\"1.0\"?><other/>", folder, false));
    EXPECT_FALSE(ParseGPXDocument(doc, "", folder, false));
}

TEST_F(GpxDocumentTest, CalibrationOnlyStopsAfterTheMetadata) {
    Fill();
    const std::string path = WriteFile();
    TRoute back;
    ASSERT_TRUE(ReadGPXDocument(back, path, true));
    EXPECT_TRUE(back.Points.empty());
    EXPECT_NEAR(back.Scaler.origin.y, 5000000, 0.01);
}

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

// Notes and names holding a form feed, a byte 1 and a Windows path come back
// unchanged, from a file that xmllint accepts.
TEST_F(GpxDocumentTest, ControlCharactersAndBackslashesComeBack) {
    REQUIRE_PEER("xmllint");
    Fill();
    doc.Notes = "first page\fsecond page";
    auto it = doc.Points.begin();
    it->Notes = "D:\\nature\\photo.jpg";
    (++it)->Name = std::string("\x01") + "odd";
    doc.BaliseSets[0].Points[0].Notes = "a\\\r\nb";
    const std::string path = WriteFile();
    const auto lint = testing_support::RunPeer("xmllint", {"--noout", path});
    EXPECT_EQ(lint.exitCode, 0) << lint.err;
    TRoute back;
    ASSERT_TRUE(ReadGPXDocument(back, path, false));
    ASSERT_EQ(back.Points.size(), doc.Points.size());
    EXPECT_EQ(back.Notes, doc.Notes);
    EXPECT_EQ(back.Points.front().Notes, "D:\\nature\\photo.jpg");
    EXPECT_EQ(std::next(back.Points.begin())->Name, "\x01odd");
    EXPECT_EQ(back.BaliseSets[0].Points[0].Notes, "a\\\r\nb");
}

// A document cut in its track is said with its line; the points before stay,
// from a file as from a pasted text.
TEST_F(GpxDocumentTest, DamagedDocumentKeepsWhatCameBeforeAndSaysSo) {
    testing_support::ScopedRecordingUi ui;
    Fill();
    const std::string whole = GPXDocumentText(doc, "", true);
    const std::size_t lastPoint = whole.rfind("<trkpt");
    ASSERT_NE(lastPoint, std::string::npos);
    const std::string cut = whole.substr(0, lastPoint + 10);
    const long line = std::count(cut.begin(), cut.end(), '\n') + 1;
    const std::string path = folder + "cut.gpx";
    testing_support::WriteBytes(path, cut);
    TRoute fromFile;
    ASSERT_TRUE(ReadGPXDocument(fromFile, path, false));
    EXPECT_EQ(fromFile.Points.size(), doc.Points.size() - 1);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->LastText().find("'" + path + "' is damaged at line " + std::to_string(line) + ": "),
              std::string::npos)
        << ui->LastText();
    EXPECT_NE(ui->LastText().find("What was read before that line is kept."), std::string::npos);
    TRoute pasted;
    ASSERT_TRUE(ParseGPXDocument(pasted, cut, folder, false));
    EXPECT_EQ(pasted.Points.size(), doc.Points.size() - 1);
    ASSERT_EQ(ui->messages.size(), 2u);
    EXPECT_NE(ui->LastText().find("is damaged at line " + std::to_string(line)), std::string::npos);
    // A whole document says nothing.
    TRoute whole2;
    ASSERT_TRUE(ParseGPXDocument(whole2, whole, folder, false));
    EXPECT_EQ(ui->messages.size(), 2u);
}

// A label offset beyond what a point keeps is held at the edge.
TEST_F(GpxDocumentTest, LabelOffsetsOutOfRangeAreHeld) {
    Fill();
    std::string text = GPXDocumentText(doc, "", true);
    const std::string offset = "<vmr:textoffset x=\"-12\" y=\"7\"/>";
    const std::size_t at = text.find(offset);
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, offset.size(), "<vmr:textoffset x=\"1e10\" y=\"-1e300\"/>");
    TRoute back;
    ASSERT_TRUE(ParseGPXDocument(back, text, folder, false));
    const auto col = std::find_if(back.Points.begin(), back.Points.end(),
                                  [](const TWayPoint& p) { return p.Name == "Col"; });
    ASSERT_NE(col, back.Points.end());
    EXPECT_EQ(col->LabelDx, 32767);
    EXPECT_EQ(col->LabelDy, -32768);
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

TEST(GpxDocumentValues, KeyValuesColoursAndFlags) {
    std::map<std::string, std::string> pairs;
    EXPECT_EQ(ParseKeyValueText("trip color=#FF0000 names_visible=1", pairs), "trip");
    EXPECT_EQ(pairs["color"], "#FF0000");
    EXPECT_EQ(pairs["names_visible"], "1");
    EXPECT_EQ(ParseKeyValueText("", pairs), "");
    EXPECT_TRUE(pairs.empty());
    const std::pair<const char*, std::uint32_t> colours[] = {
        {"#FF0000", 0x0000FF}, {"#00FF80", 0x80FF00}, {"default", 0}, {"", 0}, {"#12", 0x12}};
    for (const auto& [text, colour] : colours)
        EXPECT_EQ(ParseGPXColor(text), colour) << text;
    const std::pair<const char*, bool> flags[] = {{"", false},  {"true", true}, {"YES", true}, {"on", true},
                                                  {"0", false}, {"2", true},    {"no", false}};
    for (const auto& [text, flag] : flags)
        EXPECT_EQ(ParseGPXBool(text), flag) << text;
}

} // namespace
