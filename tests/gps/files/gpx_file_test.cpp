// GPX: the detector, the reader's rules, the writer, and the value forms.
#include "foundation/util_text.h"
#include "foundation/xml_writer.h"
#include "gps/files/gps_dates.h"
#include "gps/files/gps_text_out.h"
#include "gps/files/gpx_file.h"
#include "gps/files/gpx_values.h"
#include "gps_test_support.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using gps_test::Lat;
using gps_test::Lon;

// Exercises the GPX detector, reader, writer and value helpers, from fragments in memory up to
// files of several megabytes. ReadGpx wraps a fragment in a declaration and a gpx element and
// loads it into empty data, while Sample builds the data that the writer tests turn into text or
// save and load again. Tests of damaged files go through TGPSFile::Load, whose outcome carries the
// line of the damage while the data keep the points read before it.
TGPSFile ReadGpx(const std::string& body) {
    TGPSFile data;
    LoadGPXText(data, "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\">" + body + "</gpx>");
    return data;
}

std::vector<std::string> Lines(std::initializer_list<const char*> lines) {
    return {lines.begin(), lines.end()};
}

// The declaration may follow an empty line and spaces and be in capitals, but a gpx tag without
// one is refused.
TEST(Gpx, DetectorLooksAtTheDeclarationAndTwentyLinesAfterIt) {
    EXPECT_FALSE(IsGPXFile({}));
    EXPECT_TRUE(IsGPXFile(Lines({"", "  <?XML version='1.0'?><gpx>"})));
    EXPECT_FALSE(IsGPXFile(Lines({"<gpx>"})));
    std::vector<std::string> lines(1, "<?xml version=\"1.0\"?>");
    // The declaration and 19 comments make 20 lines, so the tag added next is the twentieth line
    // after the declaration, the last one looked at. The insertion below pushes it one line too
    // far.
    lines.resize(20, "<!-- -->");
    lines.push_back("<GPX version=\"1.1\">"); // line 21
    EXPECT_TRUE(IsGPXFile(lines));
    lines.insert(lines.begin() + 1, "<!-- -->"); // now line 22
    EXPECT_FALSE(IsGPXFile(lines));
}

TEST(Gpx, WaypointCommentSymbolAndElevationRules) {
    // The first waypoint has both texts, and cmt wins over desc; the second has an empty cmt, so
    // desc is taken. A symbol name without a match gives NoSymbol, and a latitude that is not a
    // number reads as 0 without losing the waypoint.
    const TGPSFile data = ReadGpx(
        "<wpt lat='45.5' lon='-6.25'><name>A</name><cmt>first</cmt><desc>second</desc><sym>airport</sym>"
        "<ele>-0.11438</ele></wpt>"
        "<wpt lat='x' lon='1'><cmt></cmt><desc>B</desc><sym>Dock</sym><ele>-0.1142</ele></wpt>");
    ASSERT_EQ(data.waypoints.size(), 2u);
    EXPECT_EQ(data.waypoints[0].name, "A");
    EXPECT_EQ(data.waypoints[0].comment, "first");
    EXPECT_EQ(data.waypoints[0].symbol, 8204);
    EXPECT_NEAR(Lat(data.waypoints[0].position), 45.5, 1e-9);
    EXPECT_NEAR(Lon(data.waypoints[0].position), -6.25, 1e-9);
    // An elevation of -0.11438 is read as unknown, while -0.1142 in the second waypoint, only
    // 0.00018 away, stays a real altitude. A wider tolerance in the reader would break the second.
    EXPECT_FALSE(IsAltitudeKnown(data.waypoints[0].position.alt));
    EXPECT_EQ(data.waypoints[1].comment, "B");
    EXPECT_EQ(data.waypoints[1].symbol, NoSymbol);
    EXPECT_NEAR(data.waypoints[1].position.alt, -0.1142, 1e-6);
    EXPECT_EQ(Lat(data.waypoints[1].position), 0.0);
}

TEST(Gpx, TrackNamesSegmentsAndTimes) {
    // Times in the file are UTC and point dates are local, so the zone is fixed before reading:
    // 10:20:30Z in July becomes 12:20:30 in Paris.
    gps_test::TimeZone zone("Europe/Paris");
    const TGPSFile data = ReadGpx(
        "<trk><name>T</name><time>2001-01-01T00:00:00Z</time>"
        "<trkpt lat='1' lon='2'><name>ignored</name><ele>12.5</ele><time>2013-07-14T10:20:30Z</time></trkpt>"
        "<trkseg><trkpt lat='3' lon='4'/></trkseg></trk>");
    ASSERT_EQ(data.tracks.size(), 1u);
    const TGPSTrack& t = data.tracks[0];
    // The name inside the trkpt must not replace that of the track, nor may the time of the track
    // become the date of a point without one.
    EXPECT_EQ(t.name, "T");
    ASSERT_EQ(t.points.size(), 2u);
    EXPECT_FALSE(t.points[0].newSegment); // before any trkseg
    EXPECT_TRUE(t.points[1].newSegment);
    EXPECT_FLOAT_EQ(t.points[0].alt, 12.5f);
    EXPECT_DOUBLE_EQ(t.points[0].date, EncodeDateTime(2013, 7, 14, 12, 20, 30));
    EXPECT_EQ(t.points[1].date, 0.0);
    EXPECT_FALSE(IsAltitudeKnown(t.points[1].alt));
}

// The data start with one route, one track and one waypoint. The document holds only a route, so
// the old route gives way to R while the other two are still the ones added here. The rtept goes
// into its route and not into the waypoint list.
TEST(Gpx, LoadingDropsRoutesAndKeepsTracksAndWaypoints) {
    TGPSFile data;
    data.AddRoute();
    data.AddTrack();
    data.waypoints.emplace_back();
    LoadGPXText(data, "<gpx><rte><name>R</name><rtept lat='1' lon='1'><name>P</name></rtept></rte></gpx>");
    ASSERT_EQ(data.routes.size(), 1u);
    EXPECT_EQ(data.routes[0].name, "R");
    ASSERT_EQ(data.routes[0].waypoints.size(), 1u);
    EXPECT_EQ(data.routes[0].waypoints[0].name, "P");
    EXPECT_EQ(data.tracks.size(), 1u);
    EXPECT_EQ(data.waypoints.size(), 1u);
}

// Each item covers a case of the writer: a comment that needs escaping, a name of the generated
// form, a route point with a name of its own, and a track where point 1 has no altitude, point 2
// opens a segment and point 3 has no date.
TGPSFile Sample() {
    TGPSFile data;
    TGPSWayPoint w;
    w.name = "99Z001";
    w.comment = "Col & <pass>";
    w.symbol = 163;
    LatLonToSemicircle(w.position, 45.416670, 6.983330, DatumWGS84);
    w.position.alt = 2770.0f;
    w.position.date = EncodeDateTime(2013, 7, 14, 10, 0, 0);
    data.waypoints.push_back(w);
    TGpsRoute& r = data.AddRoute();
    r.comment = "route comment";
    r.waypoints.push_back(w);
    r.waypoints.back().name = "SUMMIT";
    r.waypoints.back().symbol = NoSymbol;
    TGPSTrack& t = data.AddTrack();
    for (int i = 0; i < 4; ++i) {
        TSemicircle p;
        LatLonToSemicircle(p, 45.0 + i * 0.001, 6.0 - i * 0.002, DatumWGS84);
        p.alt = i == 1 ? UnknownAltitude : 1000.0f + static_cast<float>(i);
        p.date = i == 3 ? 0.0 : EncodeDateTime(2013, 7, 14, 10, i, 0);
        p.newSegment = i == 2;
        t.points.push_back(p);
    }
    data.AddTrack(); // a track without points
    return data;
}

TEST(Gpx, WriterOrderAndElements) {
    const std::string text = GPXText(Sample(), "/tmp/out.gpx", TGpxMetadata{}, true, true);
    const std::size_t wpt = text.find("<wpt"), rte = text.find("<rte"), trk = text.find("<trk>");
    EXPECT_LT(wpt, rte);
    EXPECT_LT(rte, trk);
    EXPECT_EQ(text.find("99Z001"), std::string::npos); // generated names are not written
    EXPECT_NE(text.find("<sym>Summit</sym>"), std::string::npos);
    EXPECT_NE(text.find("Col &amp; &lt;pass&gt;"), std::string::npos);
    EXPECT_NE(text.find("<ele>2770.0</ele>"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n') > 10, true);
    std::size_t segments = 0;
    // Moves one character past each hit, or find would return the same place for ever.
    for (std::size_t at = 0; (at = text.find("<trkseg>", at)) != std::string::npos; ++at)
        ++segments;
    // Points 0 and 1 share the first segment and point 2 opens the second; the track without
    // points adds none.
    EXPECT_EQ(segments, 2u);
    // Only routes, only tracks.
    EXPECT_EQ(GPXText(Sample(), "", {}, false, true).find("<trk>"), std::string::npos);
    EXPECT_EQ(GPXText(Sample(), "", {}, true, false).find("<rte>"), std::string::npos);
}

TEST(Gpx, WrittenDataReadsBack) {
    const TGPSFile before = Sample();
    // Only reserves a path in the test folder; SaveGPX then replaces the empty file.
    const std::string path = gps_test::WriteFile("sample.gpx", "");
    ASSERT_TRUE(SaveGPX(before, path, TGpxMetadata{}, platform::TNameOrigin::User).Ok());
    TGPSFile after;
    TGpsReadContext context;
    context.fileName = path;
    ASSERT_TRUE(LoadGPX(after, context).Ok());
    // The track without points must survive the round trip too. These sizes are asserted because
    // the loop below indexes by them.
    ASSERT_EQ(after.tracks.size(), 2u);
    ASSERT_EQ(after.tracks[0].points.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const TSemicircle& a = before.tracks[0].points[i];
        const TSemicircle& b = after.tracks[0].points[i];
        EXPECT_NEAR(Lat(a), Lat(b), 1e-6);
        EXPECT_NEAR(Lon(a), Lon(b), 1e-6);
        EXPECT_EQ(IsAltitudeKnown(a.alt), IsAltitudeKnown(b.alt));
        if (IsAltitudeKnown(a.alt)) {
            // Altitudes are written with one decimal, so rounding can move them by up to 0.05.
            EXPECT_NEAR(a.alt, b.alt, 0.05);
        }
        // Dates count days, so 1e-9 is under a tenth of a millisecond. Point 3 has no date and
        // must come back as 0.
        EXPECT_NEAR(a.date, b.date, 1e-9);
        // The first point has no segment flag in the sample, but it is written inside a trkseg and
        // so reads back as the start of one.
        EXPECT_EQ(a.newSegment || i == 0, b.newSegment);
    }
    ASSERT_EQ(after.routes.size(), 1u);
    EXPECT_EQ(after.routes[0].waypoints[0].name, "SUMMIT");
    ASSERT_EQ(after.waypoints.size(), 1u);
    EXPECT_EQ(after.waypoints[0].comment, "Col & <pass>");
    EXPECT_EQ(after.waypoints[0].symbol, 163);
}

// A file cut short keeps what came before the cut, and the loader says where it broke.
TEST(Gpx, ACutFileKeepsItsFirstPointsAndSaysWhereItBroke) {
    std::string text = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\">\n<trk><trkseg>\n";
    for (int i = 0; i < 5; ++i)
        text += "<trkpt lat=\"45." + std::to_string(i) + "\" lon=\"3\"/>\n";
    text += "</trkseg></trk></gpx>\n";
    // Nine characters keep "<trkpt la", so the file ends inside the start tag of the fourth point.
    // The three points before it are complete.
    const std::string cut = text.substr(0, text.find("<trkpt lat=\"45.3\"") + 9);
    const std::string path = gps_test::WriteFile("cut.gpx", cut);
    TGPSFile data;
    const platform::TOutcome read = data.Load(path, false, nullptr, true);
    EXPECT_FALSE(read.Ok());
    EXPECT_EQ(read.Message(), "'" + path +
                                  "' is damaged at line 7: Premature end of document.\n"
                                  "What was read up to that place is kept.");
    ASSERT_EQ(data.tracks.size(), 1u);
    EXPECT_EQ(data.tracks[0].points.size(), 3u);

    TGPSFile whole;
    EXPECT_TRUE(whole.Load(gps_test::WriteFile("whole.gpx", text), false, nullptr, true).Ok());
    ASSERT_EQ(whole.tracks.size(), 1u);
    EXPECT_EQ(whole.tracks[0].points.size(), 5u);
}

// Files of several megabytes reach the scanner a piece at a time: a character
// across the end of a piece, and a cut or a fault far into the file, read as in a
// small file.
TEST(Gpx, ABigFileReadsWholeAndACutOneSaysWhereItBroke) {
    // The positions below are worked out from pieces of this size, so it must match what the
    // reader takes at a time or the tested boundaries are missed.
    const std::size_t piece = std::size_t{1} << 20;
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\">\n";
    const std::string wpt = "<wpt lat=\"1\" lon=\"2\"><name>";
    const std::string point = "<trkpt lat=\"45.000123\" lon=\"3.5\"><ele>12.5</ele></trkpt>\n";
    std::string points;
    // Fills the first piece but leaves room for the waypoint. The track tags added below take 30
    // bytes, so more than 71 are left for the x characters of the name; without that margin the
    // unsigned subtraction could wrap round.
    while (text.size() + points.size() + point.size() + wpt.size() + 2 < piece - 100)
        points += point;
    text += "<trk><trkseg>\n" + points + "</trkseg></trk>\n";
    // The two bytes of the "\xC3\xA9" straddle the end of the first piece.
    const std::string name = std::string(piece - 1 - text.size() - wpt.size(), 'x') + "\xC3\xA9";
    text += wpt + name + "</name></wpt>\n<trk><trkseg>\n";
    // A point takes 57 bytes, so this track is about 3.4 million bytes long and the third piece
    // lies wholly inside it.
    for (int i = 0; i < 60000; ++i)
        text += point;
    text += "</trkseg></trk>\n</gpx>\n";
    // Guards the arithmetic above: the first byte of the character is the last of the first piece,
    // and the second byte opens the next piece.
    ASSERT_EQ(text.substr(piece - 1, 2), "\xC3\xA9");
    const std::size_t firstTrack = points.size() / point.size();

    TGPSFile whole;
    ASSERT_TRUE(whole.Load(gps_test::WriteFile("big.gpx", text), false, nullptr, true).Ok());
    ASSERT_EQ(whole.tracks.size(), 2u);
    EXPECT_EQ(whole.tracks[0].points.size(), firstTrack);
    EXPECT_EQ(whole.tracks[1].points.size(), 60000u);
    EXPECT_FLOAT_EQ(whole.tracks[1].points.back().alt, 12.5f);
    ASSERT_EQ(whole.waypoints.size(), 1u);
    EXPECT_EQ(whole.waypoints[0].name, name);

    const struct {
        std::size_t at; // where the file is cut or broken: in the third piece
        std::string replacement;
        std::string fault;
    } cases[] = {{2 * piece + 1000, "", "Premature end of document."},
                 {2 * piece + 5000, "</wrong>", "Opening and ending tag mismatch."}};
    for (const auto& c : cases) {
        // Moves on from the chosen offset to the start of the next point, so the damage falls at a
        // known place in a line and the points before it are whole.
        const std::size_t start = text.find("<trkpt", c.at);
        // Cut inside a start tag, or a stray end tag before it.
        const std::string broken = c.replacement.empty()
                                       ? text.substr(0, start + 9)
                                       : text.substr(0, start) + c.replacement + text.substr(start);
        const std::string path = gps_test::WriteFile("broken.gpx", broken);
        TGPSFile data;
        const platform::TOutcome read = data.Load(path, false, nullptr, true);
        EXPECT_FALSE(read.Ok());
        // The broken text equals the good one up to start, so the newlines before it plus one give
        // the line that the message must name, for the cut and for the stray tag alike.
        const long line = std::count(broken.begin(), broken.begin() + static_cast<long>(start), '\n') + 1;
        EXPECT_EQ(read.Message(), "'" + path + "' is damaged at line " + std::to_string(line) + ": " +
                                      c.fault + "\nWhat was read up to that place is kept.")
            << c.fault;
        ASSERT_EQ(data.tracks.size(), 2u);
        // The search from the end of the first piece skips the first track. The 14 bytes of the
        // opening tags are less than one point of 57, so the integer division drops them and
        // leaves the number of whole points.
        EXPECT_EQ(data.tracks[1].points.size(), (start - text.find("<trk><trkseg>", piece)) / point.size())
            << c.fault;
    }
}

// The file, written a megabyte at a time, holds the bytes of the whole text
// converted at once: accented names, and broken bytes that turn the whole
// file's conversion into the other one part-way.
// Empty and nested tracks: a track reserves room for the points up to the next
// track tag only, so the room reserved for a file adds up to its points.
TEST(Gpx, RoomReservedForTracksAddsUpToThePointsOfTheFile) {
    // One shape puts 1000 empty tracks before the one with points, the other nests 1000 tracks and
    // puts the points in the innermost. In both the last track holds the 1000 points.
    const std::string point = "<trkpt lat=\"45\" lon=\"6\"/>";
    std::string empty, nested;
    for (int i = 0; i < 1000; ++i) {
        empty += "<trk/>";
        nested += "<trk>";
    }
    empty += "<trk><trkseg>";
    for (int i = 0; i < 1000; ++i) {
        empty += point;
        nested += point;
    }
    empty += "</trkseg></trk>";
    for (int i = 0; i < 1000; ++i)
        nested += "</trk>";
    // The second number is the tracks expected: 1000 empty ones and the filled one, or the 1000
    // nested ones.
    const std::pair<std::string, std::size_t> shapes[] = {{empty, 1001}, {nested, 1000}};
    for (const auto& [body, tracks] : shapes) {
        TGPSFile data;
        const std::string file = gps_test::WriteFile(
            "tracks.gpx", "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\">" + body + "</gpx>\n");
        ASSERT_TRUE(data.Load(file, false, nullptr, true).Ok());
        ASSERT_EQ(data.tracks.size(), tracks);
        EXPECT_EQ(data.tracks.back().points.size(), 1000u);
        // Sums capacity, not size. If each nested track reserved for the points left in the file,
        // the sum would reach 1000 times 1000, a million, instead of 1000.
        std::size_t room = 0;
        for (const TGPSTrack& track : data.tracks)
            room += track.points.capacity();
        EXPECT_LE(room, 1000u);
    }
}

TEST(Gpx, AFileWrittenInPiecesIsTheWholeTextConverted) {
    // The two files are written at different moments, so the first time element is emptied in both
    // before they are compared. Its closing tag stays, and a text without the element is returned
    // as it is.
    const auto withoutCreationTime = [](std::string bytes) {
        const std::size_t at = bytes.find("<time>");
        return at == std::string::npos ? bytes : bytes.erase(at, bytes.find("</time>", at) - at);
    };
    // The three cases are a valid name, a byte that UTF-8 never uses, and a two-byte character
    // without its second byte.
    for (const char* broken : {"ok", "broken \xFF byte", "cut \xC3"}) {
        TGPSFile data;
        // The changing name belongs to the second track, so a bad byte appears only about a third
        // of the way into the file, after a full track with valid accents.
        for (const char* name : {"\xC3\x89t\xC3\xA9 \xE2\x82\xAC", broken, "last"}) {
            TGPSTrack& track = data.AddTrack();
            track.name = name;
            for (int i = 0; i < 12000; ++i) {
                TSemicircle p;
                LatLonToSemicircle(p, 45.0 + i * 1e-5, 6.0, DatumWGS84);
                p.alt = static_cast<float>(i);
                // Points are one second apart: a day has 86400 seconds and dates count days.
                p.date = EncodeDateTime(2013, 7, 14, 8) + i / 86400.0;
                track.points.push_back(p);
            }
        }
        const std::string pieces = gps_test::WriteFile("pieces.gpx", "");
        ASSERT_TRUE(SaveGPX(data, pieces, TGpxMetadata{}, platform::TNameOrigin::User).Ok());
        const std::string whole = gps_test::WriteFile("whole.gpx", "");
        // The reference: the whole text is built in memory and converted in one go, where SaveGPX
        // above writes as it goes.
        ASSERT_TRUE(
            SaveGpsXml(whole, GPXText(data, whole, TGpxMetadata{}, true, true), platform::TNameOrigin::User)
                .Ok());
        const std::string written = testing_support::ReadBytes(pieces);
        // Makes sure the file spans more than three pieces; a small one would compare equal
        // without testing the joins.
        EXPECT_GT(written.size(), std::size_t{3} << 20);
        EXPECT_EQ(withoutCreationTime(written), withoutCreationTime(testing_support::ReadBytes(whole)))
            << broken;
    }
}

// The folder does not exist, so the file cannot be created. The failure must come back in the
// outcome, with the path in its message, and not as an exception.
TEST(Gpx, WriteFailureIsAValueWithTheProgramsText) {
    const platform::TOutcome outcome =
        SaveGPX(Sample(), "/nonexistent-folder/x.gpx", TGpxMetadata{}, platform::TNameOrigin::User);
    EXPECT_FALSE(outcome.Ok());
    EXPECT_NE(outcome.Message().find("Can not save '/nonexistent-folder/x.gpx'"), std::string::npos);
}

TEST(GpxValues, SymbolsColoursMimeTypesAndLinks) {
    EXPECT_EQ(SymbolNameToCode("City (Small)"), 8198);
    EXPECT_EQ(SymbolCodeToName(8198), "City (Medium)"); // the first row wins
    EXPECT_EQ(SymbolCodeToName(173), "Live Theater");
    // The two directions report a miss differently: an unknown name gives -1, an unknown code an
    // empty text.
    EXPECT_EQ(SymbolNameToCode("nothing"), -1);
    EXPECT_EQ(SymbolCodeToName(1234), "");
    // The lowest byte of the value is red and comes first in the text: 00, then 80, then FF from
    // the third byte.
    EXPECT_EQ(FormatGPXColor(0x00FF8000), "#0080FF");
    // The type follows from the extension in any case of letters, with a general binary type for
    // an unknown one.
    EXPECT_EQ(GetMimeType("a/b.TRK"), "text/pcx5");
    EXPECT_EQ(GetMimeType("a.gtr"), "text/gpstrack");
    EXPECT_EQ(GetMimeType("a.JPG"), "image/jpeg");
    EXPECT_EQ(GetMimeType("a.zzz"), "application/octet-stream");
    // Links are relative to the folder of the GPX file: from /trips one step up, then into maps.
    // Expanding takes the same path back, and a web address passes through unchanged.
    EXPECT_EQ(MakeLinkHref("/trips/t.gpx", "/maps/a.jpg"), "../maps/a.jpg");
    EXPECT_EQ(ExpandLinkHref("../maps/a.jpg", "/trips/t.gpx"), "/maps/a.jpg");
    EXPECT_EQ(ExpandLinkHref("http://x.org/a.jpg", "/trips/t.gpx"), "http://x.org/a.jpg");
}

// A link to a file whose name holds a "\\" (a character of a name here) is
// written with it and read back to that file, not to the file the "\\" would
// lead to as a separator; a link written with "\\" for separator, where no file
// has the name as written, still leads into the folder.
TEST(Gpx, ALinkToANameWithABackslashReadsBackToThatFile) {
    const std::string root = testing_support::TempFolder();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root + "trips/my")));
    // The name with the backslash and its twin inside the folder both exist, so expanding the link
    // has to choose between them. The third file exists only in the folder, which makes the
    // separator reading the one that finds it.
    for (const char* file : {"trips/my\\pic.jpg", "trips/my/pic.jpg", "trips/my/other.jpg"})
        testing_support::WriteBytes(root + file, "x");
    const std::string gpx = root + "trips/t.gpx";
    const std::string href = MakeLinkHref(gpx, root + "trips/my\\pic.jpg");
    EXPECT_EQ(href, "my\\pic.jpg");
    EXPECT_EQ(ExpandLinkHref(href, gpx), root + "trips/my\\pic.jpg");
    EXPECT_EQ(ExpandLinkHref("my\\other.jpg", gpx), root + "trips/my/other.jpg");
    // With no GPX path to be relative to, a path with a drive letter becomes a file URL with
    // forward slashes, and expanding it gives the path back with those slashes.
    EXPECT_EQ(MakeLinkHref("", "D:\\maps\\a.jpg"), "file:///D:/maps/a.jpg");
    EXPECT_EQ(ExpandLinkHref("file:///D:/maps/a.jpg", gpx), "D:/maps/a.jpg");
}

TEST(Gpx, MetadataLinksAndBounds) {
    TGpxMetadata m = gps_test::SampleMetadata();
    m.full = true;
    // This file lies beside the GPX file, so its link is the bare name, and its wpt extension
    // gives the type checked below. The map lies in another folder and needs the step up.
    m.baliseSets.push_back({"/trips/beacons.wpt", "baliseset visible=1 names_visible=0"});
    bool extensionWritten = false;
    // The flag is captured by reference to show that the writer really calls the extension hook
    // while the text is built.
    m.extensions = [&](TxmlWriter& xml) {
        extensionWritten = true;
        xml.StartElement("vmr:scale");
        xml.EndElement();
    };
    const std::string text = GPXText(TGPSFile{}, "/trips/Tour.gpx", m, true, true);
    EXPECT_TRUE(extensionWritten);
    // The document is named after its file, without folder and extension.
    EXPECT_NE(text.find("<name>Tour</name>"), std::string::npos);
    EXPECT_NE(text.find("<desc>" + GPXOwnDescription() + "</desc>"), std::string::npos);
    EXPECT_NE(text.find("href=\"beacons.wpt\""), std::string::npos);
    EXPECT_NE(text.find("<type>text/oziexplorer</type>"), std::string::npos);
    EXPECT_NE(text.find("href=\"../maps/m.png\""), std::string::npos);
    EXPECT_NE(text.find("minlat=\"45.300000\" minlon=\"6.900000\" maxlat=\"45.500000\""), std::string::npos);
}

} // namespace
