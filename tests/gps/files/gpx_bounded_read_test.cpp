// GPX read as it goes: a file is never held whole, a text of many megabytes of
// control bytes neither holds the reader nor its memory, Stop is heard inside
// it, and the plain scanner's window gives the parts the full reader gives.
#include "gps/files/gps_xml.h"
#include "gps/files/gpx_file.h"
#include "gps_test_support.h"
#include "platform/text_codec.h"
#include "xml_scan_parts.h"

#include <gtest/gtest.h>

#include <QString>

#include <random>
#include <string>
#include <vector>

namespace {

using gps_test::ScanParts;

const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\">\n"
                          "<wpt lat=\"45.5\" lon=\"6.25\"><name>FIRST</name></wpt>\n";

// count control bytes (every one XML cannot hold, in turn) inside one waypoint's description.
std::string ControlsInADescription(std::int64_t count) {
    std::string text = kHead + "<wpt lat=\"46\" lon=\"7\"><name>SECOND</name><desc>";
    const std::size_t at = text.size();
    text.resize(at + static_cast<std::size_t>(count));
    static constexpr char kControls[] = "\x01\x02\x03\x04\x05\x06\x07\x08\x0B\x0C\x0E\x0F\x10\x11\x12\x13"
                                        "\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F";
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i)
        text[at + i] = kControls[i % (sizeof kControls - 1)];
    return text + "</desc></wpt>\n</gpx>\n";
}

// Stop pressed once the reading has got past a point of the file.
class TStopPast : public platform::TProgress {
public:
    explicit TStopPast(std::int64_t at) : at_(at) {}
    void Report(std::int64_t done, std::int64_t total) override {
        last_ = done;
        total_ = total;
        ++reports_;
    }
    bool Cancelled() const override { return last_ >= at_; }
    int Reports() const { return reports_; }
    std::int64_t Total() const { return total_; }

private:
    std::int64_t at_;
    std::int64_t last_ = 0;
    std::int64_t total_ = 0;
    int reports_ = 0;
};

// The parts of the file, read as the GPX reader reads it: plain first, in full
// when the plain scanner gives up.
std::vector<std::string> PlainFirst(const std::string& file, std::int64_t longestPart, bool& gaveUp) {
    TXmlScan scan;
    EXPECT_TRUE(scan.Open(file, true).Ok());
    scan.SetLongestPart(longestPart);
    std::vector<std::string> parts = ScanParts(scan);
    gaveUp = scan.GaveUp();
    if (gaveUp) {
        scan.Restart();
        scan.SetLongestPart(TXmlScan::kLongestPart);
        parts = ScanParts(scan);
    }
    EXPECT_LE(scan.MostHeld(), 2 * std::max(longestPart, TXmlScan::kLongestPart));
    return parts;
}

// Tens of megabytes of control bytes in one text: Stop is heard inside the
// text, by the plain scanner and by the full reader, and neither holds more
// than its bound of the file.
TEST(GpxBoundedRead, StopIsHeardInsideATextOfControlBytes) {
    constexpr std::int64_t kControls = 24 << 20;
    const std::string text = ControlsInADescription(kControls);
    const std::string file = gps_test::WriteFile("controls.gpx", text);
    // The full reader alone.
    TXmlScan scan;
    ASSERT_TRUE(scan.Open(file).Ok());
    TStopPast stop(2 << 20);
    int parts = 0;
    while (scan.Next(stop)) {
        ++parts;
        if (scan.IsStart()) scan.ReadText();
    }
    EXPECT_TRUE(scan.Cancelled());
    EXPECT_FALSE(scan.Failed());
    EXPECT_GT(parts, 0);
    EXPECT_GT(stop.Reports(), 2) << "reported inside the text";
    EXPECT_EQ(stop.Total(), static_cast<std::int64_t>(text.size()));
    EXPECT_LE(scan.MostHeld(), TXmlScan::kLongestPart);
    // The plain scanner gives the text up within its window, and the full
    // reader is stopped inside it; the data stay as they were.
    TGPSFile data;
    TStopPast again(2 << 20);
    const platform::TOutcome outcome = data.Load(file, false, nullptr, true, again);
    EXPECT_TRUE(outcome.WasCancelled());
    EXPECT_TRUE(data.IsEmpty());
    TXmlScan plain;
    ASSERT_TRUE(plain.Open(file, true).Ok());
    while (plain.Next())
        if (plain.IsStart()) plain.ReadText();
    EXPECT_TRUE(plain.GaveUp());
    EXPECT_LE(plain.MostHeld(), 2 * TXmlScan::kLongestPart);
}

// A text longer than any part may be ends the reading as damage: what came
// before it is kept (the waypoint that holds it too, without it), and the
// message says where and why, in whole sentences.
TEST(GpxBoundedRead, ATextLongerThanAnyPartIsDamageAndWhatCameBeforeIsKept) {
    // Each control byte counts as the six characters of its escape.
    const std::int64_t count = TXmlScan::kLongestPart / 6 + (1 << 20);
    const std::string file = gps_test::WriteFile("long.gpx", ControlsInADescription(count));
    TGPSFile data;
    const platform::TOutcome outcome = data.Load(file, false, nullptr, true);
    ASSERT_FALSE(outcome.Ok());
    EXPECT_EQ(outcome.Message(), "'" + file +
                                     "' is damaged at line 4: it holds a text, tag or comment longer than "
                                     "16777216 characters (a control character counts as the six of its "
                                     "escape), which is not read.\nWhat was read up to that place is kept.");
    ASSERT_EQ(data.waypoints.size(), 2u);
    EXPECT_EQ(data.waypoints[0].name, "FIRST");
    EXPECT_EQ(data.waypoints[1].name, "SECOND");
    EXPECT_TRUE(data.waypoints[1].comment.empty());
}

// A text of control bytes within the bound reads whole, the controls given back.
TEST(GpxBoundedRead, ControlBytesWithinTheBoundAreReadBack) {
    const std::string file = gps_test::WriteFile("some.gpx", ControlsInADescription(2 << 20));
    TGPSFile data;
    ASSERT_TRUE(data.Load(file, false, nullptr, true).Ok());
    ASSERT_EQ(data.waypoints.size(), 2u);
    EXPECT_EQ(data.waypoints[1].comment.size(), std::size_t{2} << 20);
    EXPECT_EQ(data.waypoints[1].comment.substr(0, 3), "\x01\x02\x03");
}

// Documents of many small parts read with a window of a few bytes: the window
// slides over the whole document and gives the full reader's parts, also for
// documents damaged in small ways.
TEST(GpxBoundedRead, APlainWindowOfAFewBytesGivesTheFullReadersParts) {
    std::string seed = "<?xml version=\"1.0\"?>\n<gpx>";
    for (int i = 0; i < 200; ++i)
        seed += "<wpt lat='" + std::to_string(i) + "' lon=\"2\"><name>a&amp;\x01</name></wpt>\r\n<!-- c -->";
    seed += "</gpx>\n";
    const std::vector<std::string> bits = {
        "<",  ">",  "&",  ";",    "\"",       "'",   "\r", "\n", "]]>", "<![CDATA[x]]>",
        "--", "/>", "</", "\x02", "\xC3\xA9", "\xFF"};
    std::mt19937 random(41);
    const std::string file = gps_test::WriteFile("window.gpx", "");
    int plainReads = 0;
    for (int n = 0; n < 300; ++n) {
        const std::string doc =
            gps_test::Mutated(seed, bits, random, n == 0 ? 0 : 1 + static_cast<int>(random() % 3));
        testing_support::WriteBytes(file, doc);
        TXmlScan full;
        ASSERT_TRUE(full.Open(file).Ok());
        const std::vector<std::string> expected = ScanParts(full);
        bool gaveUp = false;
        ASSERT_EQ(PlainFirst(file, 64, gaveUp), expected) << doc;
        plainReads += gaveUp ? 0 : 1;
    }
    EXPECT_GT(plainReads, 30);
}

// The pieces of a file that the full reader is given a megabyte at a time cut
// characters of UTF-8, UTF-16 and Windows-1252 texts: each is read whole.
TEST(GpxBoundedRead, CharactersCutBetweenPiecesAreReadWhole) {
    const std::string name = "\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80";
    std::string body;
    for (int i = 0; body.size() < (std::size_t{5} << 20); ++i)
        body += "<wpt lat=\"45\" lon=\"6\"><name>" + name + std::to_string(i) + "</name></wpt>\n";
    // A document type: read by the full reader, a piece at a time.
    const std::string utf8 = "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx>\n<gpx>" + body + "</gpx>\n";
    // UTF-16 of either byte order.
    const std::u16string units = QString::fromStdString(utf8).toStdU16String();
    std::string le = "\xFF\xFE", be = "\xFE\xFF";
    for (const char16_t u : units) {
        le += static_cast<char>(u & 0xFF);
        le += static_cast<char>(u >> 8);
        be += static_cast<char>(u >> 8);
        be += static_cast<char>(u & 0xFF);
    }
    struct TShape {
        const char* what;
        std::string bytes;
        std::string name;
    };
    const TShape shapes[] = {
        {"UTF-8", utf8, name},
        {"UTF-16 LE", le, name},
        {"UTF-16 BE", be, name},
        {"Windows-1252", platform::Utf8ToCp1252(utf8), "\xC3\xA9t\xC3\xA9 ?"},
    };
    for (const TShape& shape : shapes) {
        TGPSFile data;
        ASSERT_TRUE(data.Load(gps_test::WriteFile("cut.gpx", shape.bytes), false, nullptr, true).Ok())
            << shape.what;
        ASSERT_GT(data.waypoints.size(), 20000u) << shape.what;
        for (std::size_t i = 0; i < data.waypoints.size(); ++i)
            ASSERT_EQ(data.waypoints[i].name, shape.name + std::to_string(i)) << shape.what;
    }
}

} // namespace
