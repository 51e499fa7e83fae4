// The unit's files on its USB drive are Windows-1252, whose bytes each line's
// checksum counts: every character of the code page, and every pair of its
// non-ASCII characters (some pairs are valid UTF-8: "É" then a no-break space),
// is written as its byte, without byte-order mark, read back as written by the
// program and taken by gpsbabel with every checksum. A character that the code
// page lacks is written as the nearest it holds.
#include "geodesy/datums.h"
#include "gps/gps_magellan.h"
#include "peers.h"
#include "platform/text_codec.h"
#include "recording_ui.h"

#include "gps_link_support.h"

#include <QString>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using TValues = std::vector<std::string>;

// Every character of the code page beyond ASCII, then every pair of them, each
// value framed by ASCII that no writer trims; then the texts users met.
std::vector<TValues> CodePageCases() {
    const auto text = [](std::initializer_list<unsigned> bytes) {
        std::string framed = "<";
        for (const unsigned b : bytes)
            framed += static_cast<char>(b);
        return platform::Cp1252ToUtf8(framed + ">");
    };
    std::vector<TValues> cases(1);
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte)
        cases[0].push_back(text({byte}));
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
        TValues& pairs = cases.emplace_back();
        for (unsigned trail = 0x80; trail <= 0xFF; ++trail)
            pairs.push_back(text({lead, trail}));
    }
    cases.push_back(
        {"FERM\u00C9\u00A0!", "GU\u00C9\u2013PONT", "N\u00C2\u00B05", "A\u00E2\u20AC\u201CB", "FERME! A"});
    return cases;
}

// Each line of the file: "$", the sentence, "*", the checksum of the bytes
// between them, CR LF; the lines in order.
TValues CheckedSentences(const std::string& bytes) {
    TValues sentences;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", at);
        EXPECT_NE(end, std::string::npos) << "a last line without CR LF";
        if (end == std::string::npos) break;
        const std::string line = bytes.substr(at, end - at);
        at = end + 2;
        const std::size_t star = line.rfind('*');
        EXPECT_TRUE(line.starts_with('$') && star != std::string::npos && star + 3 == line.size()) << line;
        if (!line.starts_with('$') || star == std::string::npos) continue;
        std::uint8_t sum = 0;
        for (std::size_t i = 1; i < star; ++i)
            sum ^= static_cast<std::uint8_t>(line[i]);
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", sum);
        EXPECT_EQ(line.substr(star + 1), hex) << line;
        sentences.push_back(line.substr(1, star - 1));
    }
    return sentences;
}

// The names gpsbabel reads of a file of the unit (-D 1 reports a wrong checksum).
TValues GpsbabelNames(const std::string& file, const char* kind) {
    const auto r = testing_support::RunPeer(
        "gpsbabel", {"-D", "1", kind, "-i", "magellan", "-f", file, "-o", "unicsv", "-F", "-"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("RXERR"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("MAGPROTO"), std::string::npos) << r.err;
    TValues names;
    std::size_t at = r.out.find("\nNo,Latitude,"); // the header, after the debug lines
    if (r.out.starts_with("No,Latitude,")) at = 0;
    if (at != std::string::npos) at = r.out.find('\n', at + 1);
    while (at != std::string::npos && at + 1 < r.out.size()) {
        const std::size_t end = r.out.find('\n', at + 1);
        const std::string row =
            r.out.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        at = end;
        if (row.empty() || row[0] < '0' || row[0] > '9') continue;
        // No,Latitude,Longitude,"Name",...
        const std::size_t open = row.find('"');
        const std::size_t close = row.find('"', open + 1);
        if (open != std::string::npos && close != std::string::npos)
            names.push_back(row.substr(open + 1, close - open - 1));
    }
    return names;
}

// What gpsbabel, which takes the bytes of these files for UTF-8, shows of a name
// written as its Windows-1252 bytes.
std::string AsGpsbabelShows(const std::string& name) {
    const std::string bytes = platform::Utf8ToCp1252(name);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString();
}

class MagellanDriveCodePage : public ::testing::Test {
protected:
    std::string root = testing_support::TempFolder();
    std::unique_ptr<TGPS> gps = TGPS::Create(1);
    testing_support::ScopedRecordingUi ui;

    void SetUp() override {
        for (const char* folder : {"USBTRANS", "MyPOIs", "Routes"})
            fs::create_directories(root + folder);
        testing_support::WriteBytes(root + "USBTRANS/LANGUAGE.DAT", "MyPOIs=MyPOIs\r\nRoutes=Routes\r\n");
        gps->usbDrive = root;
        gps->documentName = "trip";
    }

    static std::vector<TGPSWayPoint> Waypoints(const TValues& names) {
        std::vector<TGPSWayPoint> waypoints;
        for (std::size_t i = 0; i < names.size(); ++i) {
            TGPSWayPoint w;
            w.name = names[i];
            w.comment = "(" + names[i] + ")";
            w.position = gps_link_test::Point(45.0 + 0.001 * static_cast<double>(i), 6.5, 1200.0f);
            waypoints.push_back(w);
        }
        return waypoints;
    }

    // Sends the names as waypoints and as one route; what the program reads back
    // of the waypoints, the bytes of both files checked line by line.
    TValues RoundTrip(const TValues& names, bool peer) {
        const std::vector<TGPSWayPoint> sent = Waypoints(names);
        EXPECT_TRUE(gps->SendWaypoints(sent).Ok());
        std::vector<TGpsRoute> routes(1);
        routes[0].waypoints = sent;
        EXPECT_TRUE(gps->SendRoutes(routes, 1).Ok());
        for (const char* file : {"MyPOIs/trip.upt", "Routes/trip.rte"}) {
            const std::string bytes = ReadBytes(root + file);
            EXPECT_FALSE(bytes.starts_with(platform::kUtf8Bom)) << file;
            const TValues sentences = CheckedSentences(bytes);
            EXPECT_GE(sentences.size(), names.size()) << file;
            // Every name there as its Windows-1252 bytes (the route's waypoints
            // are the distinct ones: names that differ in case only are one).
            for (std::size_t i = 0; file[0] == 'M' && i < names.size() && i < sentences.size(); ++i)
                EXPECT_NE(sentences[i].find("," + platform::Utf8ToCp1252(sent[i].name) + ","),
                          std::string::npos)
                    << testing::PrintToString(sentences[i]) << " " << file << " " << i;
        }
        if (peer) {
            TValues shown;
            for (const std::string& name : names)
                shown.push_back(AsGpsbabelShows(name));
            EXPECT_EQ(GpsbabelNames(root + "MyPOIs/trip.upt", "-w"), shown);
            GpsbabelNames(root + "Routes/trip.rte", "-r"); // every checksum taken
        }
        std::vector<TGPSWayPoint> read;
        EXPECT_TRUE(gps->ReadWaypoints(read).Ok());
        TValues back;
        for (std::size_t i = 0; i < read.size(); ++i) {
            back.push_back(read[i].name);
            EXPECT_EQ(read[i].comment, i < sent.size() ? sent[i].comment : "") << read[i].name;
        }
        return back;
    }
};

TEST_F(MagellanDriveCodePage, EveryCharacterAndEveryPairIsWrittenAsItsByteAndReadBack) {
    const bool peer = testing_support::HavePeer("gpsbabel");
    for (const TValues& names : CodePageCases()) {
        SCOPED_TRACE(names.front());
        ASSERT_EQ(RoundTrip(names, peer), names);
    }
    for (const testing_support::ShownMessage& shown : ui->messages)
        ADD_FAILURE() << shown.text;
}

// gpsbabel reads the names and checksums of the unit's files as written.
TEST_F(MagellanDriveCodePage, GpsbabelReadsTheNamesAndChecksums) {
    REQUIRE_PEER("gpsbabel");
    const TValues names{"FERME! A", "Col de la Croix", "REFUGE 2770 m"};
    EXPECT_EQ(RoundTrip(names, true), names);
    // The route file: every line's checksum taken (gpsbabel makes no route
    // points of legs that name their route, as the unit's files do).
    GpsbabelNames(root + "Routes/trip.rte", "-r");
}

// A character that the code page lacks becomes the nearest it holds, in the
// waypoint lines and in the route legs alike; the checksums count what is written.
TEST_F(MagellanDriveCodePage, ACharacterTheCodePageLacksBecomesTheNearestItHolds) {
    const TValues names{"\u0141\u00F3d\u017A", "Pr\u0151ba", "\uFB01n", "\u03A9mega", "\u2116 5", "a\u202Fb",
                        "\uFF38\uFF0C\uFF39"};
    const TValues nearest{"L\u00F3dz", "Proba", "fin", "?mega", "No 5", "a\u00A0b", "XY"};
    const std::vector<TGPSWayPoint> sent = Waypoints(names);
    ASSERT_TRUE(gps->SendWaypoints(sent).Ok());
    std::vector<TGpsRoute> routes(1);
    routes[0].waypoints = sent;
    ASSERT_TRUE(gps->SendRoutes(routes, 1).Ok());
    const TValues route = CheckedSentences(ReadBytes(root + "Routes/trip.rte"));
    ASSERT_EQ(route.size(), names.size() + (names.size() + 1) / 2);
    // Each leg names its two waypoints as their own lines do.
    EXPECT_EQ(route[names.size()], platform::Utf8ToCp1252("PMGNRTE,4,1,c,1,ROUTE1,L\u00F3dz,a,Proba,a"));
    CheckedSentences(ReadBytes(root + "MyPOIs/trip.upt"));
    std::vector<TGPSWayPoint> read;
    ASSERT_TRUE(gps->ReadWaypoints(read).Ok());
    TValues back, comments;
    for (const TGPSWayPoint& w : read)
        back.push_back(w.name), comments.push_back(w.comment);
    EXPECT_EQ(back, nearest);
    TValues framed;
    for (const std::string& n : nearest)
        framed.push_back("(" + n + ")");
    EXPECT_EQ(comments, framed);
}

} // namespace
