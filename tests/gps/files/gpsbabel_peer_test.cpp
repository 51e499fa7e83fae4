// Against gpsbabel: files it wrote from one reference GPX read to the same
// positions, times and altitudes as gpsbabel reads them; what we write, it reads.
#include "gps/files/gps_formats.h"
#include "gps/files/gpx_file.h"
#include "gps_test_support.h"

#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <optional>
#include <string>

namespace {

using gps_test::Fixture;
using gps_test::Lat;
using gps_test::Lon;

enum class Kind { Tracks, Waypoints, Route };

std::vector<TSemicircle> Points(const TGPSFile& data, Kind kind) {
    std::vector<TSemicircle> points;
    if (kind == Kind::Tracks)
        for (const TGPSTrack& t : data.tracks)
            points.insert(points.end(), t.points.begin(), t.points.end());
    if (kind == Kind::Waypoints)
        for (const TGPSWayPoint& w : data.waypoints)
            points.push_back(w.position);
    if (kind == Kind::Route)
        for (const TGpsRoute& r : data.routes)
            for (const TGPSWayPoint& w : r.waypoints)
                points.push_back(w.position);
    return points;
}

// One point per time stamp, the last one (NMEA logs give a GPRMC and a GPGGA
// sentence per second, which gpsbabel merges).
std::vector<TSemicircle> OnePerTime(const std::vector<TSemicircle>& points) {
    std::vector<TSemicircle> out;
    for (const TSemicircle& p : points) {
        if (!out.empty() && p.date != 0.0 && std::fabs(out.back().date - p.date) < 1e-9)
            out.back() = p;
        else
            out.push_back(p);
    }
    return out;
}

// What gpsbabel reads from a file, through its GPX output.
TGPSFile BabelReads(const std::string& format, const std::string& path) {
    const testing_support::ProcessResult r = testing_support::RunPeer(
        "gpsbabel", {"-w", "-r", "-t", "-i", format, "-f", path, "-o", "gpx", "-F", "-"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    TGPSFile data;
    LoadGPXText(data, r.out);
    return data;
}

// How a fixture is changed before it is read.
enum class Variant {
    AsWritten,
    CrOnly,    // every line end a lone CR (older Mac tools)
    NulPadded, // NUL bytes after the end, as a crash leaves a file
    EndMark,   // a Ctrl-Z after the end
};

std::string Changed(const std::string& bytes, Variant variant) {
    switch (variant) {
    case Variant::AsWritten:
        return bytes;
    case Variant::CrOnly:
        return gps_test::CrOnly(bytes);
    case Variant::NulPadded:
        return bytes + std::string(3000, '\0');
    case Variant::EndMark:
        return bytes + "\x1A";
    }
    return bytes;
}

struct PeerCase {
    const char* file;
    const char* babelFormat; // with the options gpsbabel reads it with
    Kind ours;
    Kind theirs;
    bool times; // the format carries times that we read
    bool altitudes;
    std::size_t count;
    const char* babelFile = nullptr; // what gpsbabel reads, when not the file itself
    double degrees = 1e-6;           // tolerances: positions
    double metres = 0.01;            // and altitudes
    Variant variant = Variant::AsWritten;
    // gpsbabel reads the changed file; else (it refuses padding after an XML
    // document, "Extra content at end of document") the fixture as written.
    bool babelReadsChanged = true;
};

const PeerCase kNmea{"babel.nmea", "nmea,gprmc=0,date=20130714", Kind::Tracks, Kind::Tracks, true, true, 6};
const PeerCase kMagellanWaypoints{"babel.magellan.log",
                                  "gpx",
                                  Kind::Waypoints,
                                  Kind::Waypoints,
                                  false,
                                  true,
                                  3,
                                  "reference.gpx",
                                  1e-5,
                                  0.51};
const PeerCase kMagellanTrack{
    "babel.magellan_track.log", "magellan", Kind::Tracks, Kind::Tracks, true, true, 6};
const PeerCase kTcx{"babel.tcx", "gtrnctr", Kind::Tracks, Kind::Tracks, true, true, 6};
const PeerCase kRandonnee{"babel.rdn", "ignrando", Kind::Route, Kind::Tracks, false, true, 6};
const PeerCase kGpxTracks{"babel.gpx", "gpx", Kind::Tracks, Kind::Tracks, true, true, 6};
const PeerCase kGpxWaypoints{"babel.gpx", "gpx", Kind::Waypoints, Kind::Waypoints, true, true, 3};

class GpsbabelFixture : public ::testing::TestWithParam<PeerCase> {};

TEST_P(GpsbabelFixture, ReadsWhatGpsbabelReads) {
    REQUIRE_PEER("gpsbabel");
    const PeerCase& c = GetParam();
    // OziExplorer day counts are local time to the program and universal time
    // to gpsbabel: the two read the same times only where both are one.
    std::optional<gps_test::TimeZone> utc;
    if (std::string(c.babelFormat) == "ozi") utc.emplace("UTC");
    const std::string file =
        c.variant == Variant::AsWritten
            ? Fixture(c.file)
            : gps_test::WriteFile(c.file, Changed(testing_support::ReadBytes(Fixture(c.file)), c.variant));
    TGPSFile ours;
    const platform::TOutcome loaded = ours.Load(file, false, nullptr, true);
    ASSERT_TRUE(loaded.Ok()) << loaded.Message();
    const TGPSFile theirs = BabelReads(c.babelFormat, c.babelFile           ? Fixture(c.babelFile)
                                                      : c.babelReadsChanged ? file
                                                                            : Fixture(c.file));
    const std::vector<TSemicircle> a = OnePerTime(Points(ours, c.ours));
    const std::vector<TSemicircle> b = Points(theirs, c.theirs);
    ASSERT_EQ(a.size(), c.count) << c.file;
    ASSERT_EQ(b.size(), c.count) << c.file;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(Lat(a[i]), Lat(b[i]), c.degrees) << c.file << " point " << i;
        EXPECT_NEAR(Lon(a[i]), Lon(b[i]), c.degrees) << c.file << " point " << i;
        // gpsbabel drops the fraction of a second that OziExplorer day counts carry.
        if (c.times) {
            EXPECT_NEAR(a[i].date, b[i].date, 1.01 / 86400) << c.file << " point " << i;
        }
        if (c.altitudes) {
            EXPECT_EQ(IsAltitudeKnown(a[i].alt), IsAltitudeKnown(b[i].alt)) << c.file << " point " << i;
            if (IsAltitudeKnown(b[i].alt)) {
                EXPECT_NEAR(a[i].alt, b[i].alt, c.metres) << c.file << " point " << i;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, GpsbabelFixture,
    // gpsbabel pairs each GPGGA with the GPRMC after it: it reads the positions,
    // altitudes and times of the GPGGA sentences alone, given their date. It
    // reads no waypoint of its own Magellan waypoint file: that file is compared
    // with gpsbabel's reading of the GPX it was made from, to the precision of
    // the format (thousandths of minutes, whole metres).
    ::testing::Values(kNmea, kMagellanWaypoints, kMagellanTrack,
                      PeerCase{"babel.plt", "ozi", Kind::Tracks, Kind::Tracks, true, true, 6},
                      PeerCase{"babel.wpt", "ozi", Kind::Waypoints, Kind::Waypoints, true, true, 3},
                      PeerCase{"babel.garmin.txt", "garmin_txt", Kind::Tracks, Kind::Tracks, false, true, 6},
                      kTcx, kRandonnee, kGpxTracks, kGpxWaypoints,
                      PeerCase{"babel.gpx", "gpx", Kind::Route, Kind::Route, false, false, 3}));

// The logs with the line ends of older Mac tools (gpsbabel reads the lines of
// its NMEA and Magellan readers so, not those of its OziExplorer and Garmin
// text readers, which the format tests cover), and XML documents followed by
// the padding a crash leaves or by an end mark.
PeerCase WithVariant(PeerCase c, Variant variant) {
    c.variant = variant;
    c.babelReadsChanged = variant == Variant::CrOnly;
    return c;
}

INSTANTIATE_TEST_SUITE_P(
    LineEndsAndPadding, GpsbabelFixture,
    ::testing::Values(WithVariant(kNmea, Variant::CrOnly), WithVariant(kMagellanTrack, Variant::CrOnly),
                      WithVariant(kMagellanWaypoints, Variant::CrOnly),
                      WithVariant(kGpxTracks, Variant::NulPadded),
                      WithVariant(kGpxWaypoints, Variant::EndMark), WithVariant(kTcx, Variant::NulPadded),
                      WithVariant(kTcx, Variant::EndMark), WithVariant(kRandonnee, Variant::NulPadded),
                      WithVariant(kRandonnee, Variant::EndMark)));

// gpsbabel refuses padding after an XML document: the cases above compare with
// its reading of the document as written, and this one shows the refusal.
TEST(Gpsbabel, RefusesPaddingAfterAnXmlDocument) {
    REQUIRE_PEER("gpsbabel");
    const std::string path = gps_test::WriteFile(
        "padded.gpx", Changed(testing_support::ReadBytes(Fixture("babel.gpx")), Variant::NulPadded));
    const testing_support::ProcessResult r =
        testing_support::RunPeer("gpsbabel", {"-t", "-i", "gpx", "-f", path, "-o", "gpx", "-F", "-"});
    EXPECT_NE(r.err.find("Extra content at end of document"), std::string::npos) << r.err;
}

TEST(Gpsbabel, ReadsTheGpxWeWrite) {
    REQUIRE_PEER("gpsbabel");
    TGPSFile data;
    ASSERT_TRUE(data.Load(Fixture("reference.gpx"), false, nullptr, true).Ok());
    data.waypoints[0].name = "Col de l'Iséran"; // a character outside ASCII, written as a reference
    const std::string path = gps_test::WriteFile("ours.gpx", "");
    ASSERT_TRUE(SaveGPX(data, path, TGpxMetadata{}, platform::TNameOrigin::User).Ok());
    const TGPSFile back = BabelReads("gpx", path);
    for (Kind kind : {Kind::Tracks, Kind::Waypoints, Kind::Route}) {
        const std::vector<TSemicircle> a = Points(data, kind), b = Points(back, kind);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_NEAR(Lat(a[i]), Lat(b[i]), 1e-6);
            EXPECT_NEAR(Lon(a[i]), Lon(b[i]), 1e-6);
            EXPECT_NEAR(a[i].date, b[i].date, 0.5 / 86400);
            if (IsAltitudeKnown(a[i].alt)) {
                EXPECT_NEAR(a[i].alt, b[i].alt, 0.05);
            }
        }
    }
    EXPECT_EQ(back.waypoints[0].name, "Col de l'Iséran");
    EXPECT_EQ(back.routes[0].name, "CROSSING");
    EXPECT_EQ(back.tracks[0].name, "ASCENT");
}

TEST(Xmllint, OurGpxIsValidGpx11) {
    REQUIRE_PEER("xmllint");
    TGPSFile data;
    ASSERT_TRUE(data.Load(Fixture("reference.gpx"), false, nullptr, true).Ok());
    data.waypoints[1].symbol = NoSymbol;
    data.waypoints[2].position.alt = UnknownAltitude;
    data.waypoints[2].position.date = 0.0;
    const TGpxMetadata m = gps_test::SampleMetadata();
    const std::string path = gps_test::WriteFile("valid.gpx", "");
    ASSERT_TRUE(SaveGPX(data, path, m, platform::TNameOrigin::User).Ok());
    const testing_support::ProcessResult r =
        testing_support::RunPeer("xmllint", {"--noout", "--schema", Fixture("gpx11.xsd"), path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST(Encodings, Windows1252XmlAndUtf16TextRead) {
    // gpsbabel's RANDONNEE output declares windows-1252; a step name holds é as one byte.
    const std::string rdn =
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<RANDONNEE>\n<ETAPE>"
        "<POSITION>45.5,6.25</POSITION><ETAPE_REMARQUABLE>Col de l'Is\xE9ran</ETAPE_REMARQUABLE>"
        "</ETAPE>\n</RANDONNEE>\n";
    TGPSFile data;
    ASSERT_TRUE(data.Load(gps_test::WriteFile("cp.rdn", rdn), false, nullptr, true).Ok());
    ASSERT_EQ(data.routes.size(), 1u);
    ASSERT_EQ(data.routes[0].waypoints.size(), 1u);
    EXPECT_EQ(data.routes[0].waypoints[0].name, "Col de l'Iséran");

    // The same GPX in UTF-16 of either byte order.
    const std::string gpx =
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<gpx version=\"1.1\"><wpt lat=\"45.5\" "
        "lon=\"6.25\"><name>Été</name></wpt></gpx>\r\n";
    const std::u16string units = QString::fromStdString(gpx).toStdU16String();
    for (bool little : {true, false}) {
        std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
        for (char16_t u : units) {
            const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
            bytes += little ? std::string{lo, hi} : std::string{hi, lo};
        }
        TGPSFile utf16;
        const platform::TOutcome read =
            utf16.Load(gps_test::WriteFile("u16.gpx", bytes), false, nullptr, true);
        ASSERT_TRUE(read.Ok()) << read.Message();
        ASSERT_EQ(utf16.waypoints.size(), 1u) << little;
        EXPECT_EQ(utf16.waypoints[0].name, "Été");
        EXPECT_NEAR(Lat(utf16.waypoints[0].position), 45.5, 1e-9);
    }
}

} // namespace
