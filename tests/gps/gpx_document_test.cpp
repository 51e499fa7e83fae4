// The document as a GPX document and back, checked by xmllint against the GPX
// 1.1 schema and read by gpsbabel.
#include "gpx_document_fixture.h"

using namespace gpxDocumentTest;

namespace {

// Writes the filled document to a file, reads it into an empty TRoute and compares the two field
// by field, so what `back` holds can only have come from the file. Reading also has to set
// FileName to the path read and leave Modified false.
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
    // Has to be an ASSERT: the loop below tests only `a` against its end, so with fewer points
    // read back `b` would run past the end of its list.
    ASSERT_EQ(back.Points.size(), doc.Points.size());
    for (auto a = doc.Points.begin(), b = back.Points.begin(); a != doc.Points.end(); ++a, ++b) {
        EXPECT_EQ(b->Name, a->Name);
        EXPECT_EQ(b->Notes, a->Notes);
        EXPECT_NEAR(b->Pos.x, a->Pos.x, 0.2);
        EXPECT_NEAR(b->Pos.y, a->Pos.y, 0.2);
        EXPECT_EQ(b->Interp, a->Interp);
        // Altitude is compared only where Interp is false. For the other points the flag itself
        // must survive, but their altitude may differ.
        if (!a->Interp) {
            EXPECT_NEAR(b->Altitude, a->Altitude, 0.05);
        }
        // Dates count days, so 1.0 / 86400 allows a difference of one second.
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
    // 45001.5 is noon of its day, so this shows that the time of day survives along with the date.
    EXPECT_NEAR(back.Releves[0].GetDate(), 45001.5, 1.0 / 86400);
    EXPECT_TRUE(back.Scaler.IsCalibrated());
    EXPECT_NEAR(back.Scaler.origin.x, 500000, 0.01);
}

// Validates two forms of the same document: the file from WriteFile, and the text GPXDocumentText
// gives with an empty path and `true`, the form the clipboard test uses. On failure xmllint's own
// error output is shown.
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
    // These stay 0 when the text has no bounds element. Points away from latitude and longitude 0
    // then fall outside the bounds, so a missing element fails the test that uses them.
    double minLat = 0, minLon = 0, maxLat = 0, maxLon = 0;
};

// Scans the text from one '<' to the next instead of parsing XML. An element is taken to end at
// the first '>', and attributes must be in double quotes with a space before the name.
WrittenPositions ReadPositions(const std::string& text) {
    WrittenPositions w;
    // The leading space makes the name match whole, so "lat" is not found inside "minlat". The
    // value starts after the name and three more characters (space, equals sign, quote): six
    // characters on from the space for "lat". A missing attribute gives NAN, which fails every
    // comparison made with it.
    const auto attribute = [](const std::string& element, const char* name) {
        const std::size_t at = element.find(std::string(" ") + name + "=\"");
        return at == std::string::npos
                   ? NAN
                   : testing_support::ParseNumber(element.substr(at + std::strlen(name) + 3));
    };
    for (std::size_t open = text.find('<'); open != std::string::npos; open = text.find('<', open + 1)) {
        const std::string element = text.substr(open, text.find('>', open) - open);
        // rfind with position 0 can match only at the start, so this is a prefix test.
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
    // The frame and points make a box 10000 wide and only 400 high, well east of x = 500000, the
    // central meridian of a UTM zone.
    MakeUtmFrame(doc.Scaler, 690000, 5085000, 1000);
    Add(690000, 5086000, "West");
    Add(700000, 5086400, "East");
    // Lies at the same place as "East" but is stored as a balise, so a second kind of element is
    // written at the edge of the box.
    TWayPoint corner = PointAt(700000, 5086400, 1500.0f);
    corner.Name = "Corner";
    doc.BaliseSets[0].AddPoint(corner, doc.Scaler);
    doc.ComputeDistances();
    const std::string path = WriteFile();
    // The second file holds the same positions as a waypoint and a track, but its metadata is
    // built from `doc`, not from `data`. The bounds must therefore hold for both ways of writing.
    const std::string gpsData = folder + "tracks.gpx";
    TGPSFile data;
    data.waypoints.push_back(Waypoint("Corner", 700000, 5086400));
    TGPSTrack track;
    track.points = {At(690000, 5086000), At(700000, 5086400)};
    data.tracks.push_back(track);
    ASSERT_TRUE(SaveGPX(data, gpsData, DocumentGPXMetadata(doc, false), platform::TNameOrigin::User).Ok());
    for (const std::string& file : {path, gpsData}) {
        const WrittenPositions w = ReadPositions(testing_support::ReadBytes(file));
        // Three in both files: two route points and a balise in the first, two track points and a
        // waypoint in the second. Without this count, a file with no positions would pass the loop
        // below unchecked.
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
    // The schema check is an extra here: the bounds are tested even where xmllint is not
    // installed.
    if (testing_support::HavePeer("xmllint")) {
        const auto lint = testing_support::RunPeer("xmllint", {"--noout", "--schema", Schema(), path});
        EXPECT_EQ(lint.exitCode, 0) << lint.err;
    }
}

TEST_F(GpxDocumentTest, GpsbabelReadsWaypointsRoutesAndTrack) {
    REQUIRE_PEER("gpsbabel");
    Fill();
    const std::string path = WriteFile();
    // The options -w, -r and -t ask for waypoints, routes and tracks, and "-F -" sends the result
    // to standard output. What is parsed below is thus gpsbabel's own rewriting of the file, not
    // the file itself.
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
    // The second section starts at the third of the four points, so the break between sections
    // must come through as a new track segment at index 2.
    EXPECT_TRUE(seen.tracks[0].points[2].newSegment);
    TSemicircle first;
    ASSERT_TRUE(doc.Points.front().Pos.GetSemicircle(first, doc.Scaler));
    // Positions are held in semicircles, so the tolerance of 2e-6 degrees, about 0.2 m of
    // latitude, is converted to the same unit.
    EXPECT_NEAR(seen.tracks[0].points[0].lat, first.lat, DegreesToSemicircles(2e-6));
    EXPECT_NEAR(seen.tracks[0].points[0].lon, first.lon, DegreesToSemicircles(2e-6));
}

TEST_F(GpxDocumentTest, ClipboardTextKeepsExactMapPositions) {
    // A map position in degrees keeps its fractions (whole units would snap it to whole degrees).
    TWayPoint& p = Add(456789.9, -12.7, "Odd");
    const std::string text = GPXDocumentText(doc, "", true);
    EXPECT_NE(text.find("x=\"456789.900000\" y=\"-12.700000\""), std::string::npos) << text;
    // Emptied so that the next text holds a single point, as the count after parsing expects.
    doc.Points.clear();
    TWayPoint& q = Add(500123.456, 4999876.5, "Exact");
    (void)p;
    TRoute back;
    ASSERT_TRUE(ParseGPXDocument(back, GPXDocumentText(doc, "", true), folder, false));
    ASSERT_EQ(back.Points.size(), 1u);
    // The exact map position must return here, to within floating-point rounding, where the file
    // test allows 0.2.
    EXPECT_DOUBLE_EQ(back.Points.front().Pos.x, q.Pos.x);
    EXPECT_DOUBLE_EQ(back.Points.front().Pos.y, q.Pos.y);
    // Leading spaces and an upper-case XML are accepted, but the XML declaration is required: a
    // bare gpx element is not enough.
    EXPECT_TRUE(LooksLikeGPX("  <?XML version=\"1.0\"?>\n<gpx>"));
    EXPECT_FALSE(LooksLikeGPX("<gpx>"));
}

// The values of every "name" attribute of the elements of that name, in order.
std::vector<std::string> AttributeValues(const std::string& text, const std::string& element,
                                         const std::string& name) {
    std::vector<std::string> values;
    // The space after the element name keeps longer names with the same beginning from matching.
    for (std::size_t at = text.find("<" + element + " "); at != std::string::npos;
         at = text.find("<" + element + " ", at + 1)) {
        const std::size_t end = text.find('>', at);
        const std::size_t a = text.find(" " + name + "=\"", at);
        // The search for the attribute can run on into a later element; a position past `end`
        // shows that it did. Such an element adds no value, so the result can be shorter than the
        // number of elements.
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
    // A to B is 500 + 500 = 1000 m. C, added with `true`, starts the second section, and C to D is
    // another 1000 m.
    Add(500000, 4999000, "A");
    Add(500500, 4999000);
    Add(501000, 4999000, "B");
    Add(501000, 4998000, "C", true);
    Add(502000, 4998000, "D");
    auto it = doc.Points.begin();
    // The first section climbs from 900 to 1100 and the second drops from 1100 to 700. The
    // altitudes are set before the distances are computed.
    for (const float metres : {900.0f, 1000.0f, 1100.0f, 1100.0f, 700.0f})
        (it++)->Altitude = metres;
    doc.ComputeDistances();
    TSpeedComputer& speeds = *GetSpeedComputer();
    // A profile must be current before the text is made, because the expected durations below are
    // computed with that same profile.
    if (!speeds.CurrentProfile()) speeds.AddBuiltInProfiles();
    const TSlopeSpeeds* profile = speeds.CurrentProfile();
    ASSERT_NE(profile, nullptr);

    const std::string text = GPXDocumentText(doc, folder + "measures.gpx", false);
    const std::vector<std::string> distances = AttributeValues(text, "vmr:distance", "value");
    const std::vector<std::string> seconds = AttributeValues(text, "vmr:duration", "estimated_seconds");
    ASSERT_EQ(distances.size(), 3u) << text; // the trk's, then each trkseg's
    ASSERT_EQ(seconds.size(), 3u) << text;
    const auto metres = [](const TWayPoint& p) { return UnitToMeters(p.Dist2D.Value, p.Dist2D.GetUnit()); };
    // Drops the fraction instead of rounding, so 1234.9 gives "1234", to be compared with the
    // attribute's text.
    const auto whole = [](double v) { return std::to_string(static_cast<int>(v)); };
    EXPECT_EQ(distances[0], whole(metres(doc.Points.back()) - metres(doc.Points.front())));
    EXPECT_EQ(seconds[0], whole(doc.ComputeDuration(doc.Points.begin(), doc.Points.end(), profile)));
    double sectionSum = 0.0;
    for (int k = 0; k < 2; ++k) {
        TRoute::iterator first;
        TRoute::iterator last;
        // GetSection counts sections from 1. The same k + 1 indexes the two lists, whose entry 0
        // is the whole track.
        doc.GetSection(k + 1, first, last);
        EXPECT_EQ(distances[k + 1], "1000") << "section " << k;
        const double duration = doc.ComputeDuration(first, last, profile);
        EXPECT_GT(duration, 0.0);
        EXPECT_EQ(seconds[k + 1], whole(duration)) << "section " << k;
        // Adds the durations with their fractions, while the total read from the text is in whole
        // seconds, hence the tolerance of 2 seconds below.
        sectionSum += duration;
    }
    // The route's duration is its sections' together (the gap between them is no leg).
    EXPECT_NEAR(std::stod(seconds[0]), sectionSum, 2.0);
}

// Parses into a document that is already filled, to show that a refused text changes neither its
// points nor its name. The foreign text does look like GPX, so LooksLikeGPX alone can't tell
// whether a text is the program's own document; IsOwnGPXDocument makes that distinction.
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
    // XML with another root element and an empty text must be refused as well, by returning false.
    EXPECT_FALSE(ParseGPXDocument(doc, "<?xml version=\"1.0\"?><other/>", folder, false));
    EXPECT_FALSE(ParseGPXDocument(doc, "", folder, false));
}

// With `true` as the last argument reading still succeeds and fills the Scaler, but no points are
// loaded although the file has them.
TEST_F(GpxDocumentTest, CalibrationOnlyStopsAfterTheMetadata) {
    Fill();
    const std::string path = WriteFile();
    TRoute back;
    ASSERT_TRUE(ReadGPXDocument(back, path, true));
    EXPECT_TRUE(back.Points.empty());
    EXPECT_NEAR(back.Scaler.origin.y, 5000000, 0.01);
}

} // namespace
