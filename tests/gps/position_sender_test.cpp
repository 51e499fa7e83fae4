// Position reports and their senders: the report texts, the base-91 and
// altitude encoders, the serial sender on a pseudo-terminal and the AGW sender
// over a scripted unproto link.
#include "aprs_test_support.h"
#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "gps/aprs_symbols.h"
#include "gps/aprs_text.h"
#include "gps/com_share.h"
#include "gps/files/gps_data.h"
#include "gps/position_sender.h"
#include "gps/unproto_link.h"
#include "gps_link_support.h"
#include "peer_wait.h"
#include "platform/text_codec.h"
#include "recording_ui.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using aprs_test::Station;
using gps_link_test::TPtyPair;

std::string Report(std::uint8_t type, const TGPSWayPoint& w) {
    TPositionSenderSerial sender("F4ABC");
    sender.dataType = type;
    return sender.MakeReport(w);
}

constexpr double kLat = 48 + 52.34 / 60, kLon = 2 + 20.12 / 60;

TEST(PositionReport, PlainReports) {
    struct Case {
        TGPSWayPoint w;
        const char* report;
    } cases[] = {
        {Station(kLat, kLon, '>' - 33, 0, 0, "Test"), "!4852.34N/00220.12E>Test"},
        {Station(kLat, kLon, NoSymbol), "!4852.34N/00220.12E#"},             // no valid symbol: "/#"
        {Station(kLat, kLon, '>' - 33, 90, 0.0009), "!4852.34N/00220.12E>"}, // below 0.001 m/s: no extension
        {Station(kLat, kLon, '>' - 33, 90, 10), "!4852.34N/00220.12E>090/019"},
        {Station(-kLat, -kLon, 100 + '#' - 33 + 256 * 'A'), "!4852.34SA00220.12W#"},
        {Station(kLat, kLon, '>' - 33, 0, 0, std::string(50, 'c')), nullptr},
        // Plain reports carry no altitude, known or not.
        {Station(kLat, kLon, 29, 0, 0, "Up", 1000.0f), "!4852.34N/00220.12E>Up"},
        {Station(kLat, kLon, 29, 90, 10, "", -3.048f), "!4852.34N/00220.12E>090/019"},
    };
    for (const Case& c : cases) {
        const std::string report = Report(TPositionSender::kAprs, c.w);
        if (c.report)
            EXPECT_EQ(report, c.report);
        else
            EXPECT_EQ(report, "!4852.34N/00220.12E>" + std::string(43, 'c'));
    }
    EXPECT_EQ(Report(7, Station(kLat, kLon, 1)), "");
}

TEST(PositionReport, CompressedReports) {
    // Latitude 90 is "!!!!", -90 "{{!!"; longitude -180 "!!!!".
    EXPECT_EQ(Report(TPositionSender::kAprsCompressed, Station(90, -180, '>' - 33)), "!/!!!!!!!!> 0K");
    EXPECT_EQ(Report(TPositionSender::kAprsCompressed, Station(-90, -180, '>' - 33)).substr(2, 4), "{{!!");
    // An overlay digit '5' goes as the table letter 'f'.
    EXPECT_EQ(
        Report(TPositionSender::kAprsCompressed, Station(0, 0, 100 + '#' - 33 + 256 * '5')).substr(0, 2),
        "!f");
    // 1000 m: n = log1.002(3280.84 ft) = 4051.97, "M", "P", type "S".
    EXPECT_EQ(Report(TPositionSender::kAprsCompressed, Station(0, 0, '>' - 33, 0, 0, "", 1000.0f)).substr(10),
              ">MPS");
    // Moving: course and speed in the compressed bytes (type '['), the altitude in the comment.
    const std::string moving = Report(TPositionSender::kAprsCompressed,
                                      Station(0, 0, '>' - 33, 88, 36.2 * 1851.852 / 3600, "Go", 1000.0f));
    EXPECT_EQ(moving.substr(10), ">7P[/A=003281Go");
    EXPECT_EQ(Report(TPositionSender::kAprsCompressed, Station(0, 0, '>' - 33, 0, 0, std::string(50, 'c')))
                  .substr(14),
              std::string(40, 'c'));
}

// A course that is no number (an RMC sentence's "nan") goes as north in the
// compressed bytes and as "000" (unknown) in a plain report; an endless speed
// stays within three digits.
TEST(PositionReport, CoursesAndSpeedsThatAreNoNumbers) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const double course : {nan, inf, -inf}) {
        const TGPSWayPoint w = Station(0, 0, '>' - 33, course, 10);
        EXPECT_EQ(Report(TPositionSender::kAprsCompressed, w).substr(10, 2), ">!") << course;
        EXPECT_EQ(Report(TPositionSender::kAprs, w), "!0000.00N/00000.00E>000/019") << course;
    }
    EXPECT_EQ(Report(TPositionSender::kAprs, Station(0, 0, '>' - 33, 90, inf)),
              "!0000.00N/00000.00E>090/999");
}

TEST(PositionReport, Encoders) {
    EXPECT_EQ(EncodeBase91(-90, 90, 380926), "!!!!");
    EXPECT_EQ(EncodeBase91(90, 90, 380926), "{{!!");
    EXPECT_EQ(EncodeBase91(-49.5, 90, 380926), "5L!!");
    struct Case {
        float metres;
        const char* text;
    } cases[] = {
        {UnknownAltitude, " 0K"}, // compared as the float it is
        {-5.0f, " 0K"},
        {0.0f, " 0K"},
        {0.2f, " 0K"}, // below one foot the format has no character
        {1000.0f, "MPS"},
        {0.3048f, "!!S"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncodeAPRSAltitude(c.metres), c.text) << c.metres;
}

TEST(PositionReport, NmeaReport) {
    TPositionSenderSerial sender("F4ABC");
    const std::string report = sender.MakeReport(Station(kLat, kLon, 1));
    EXPECT_EQ(report.substr(0, 34), "$GPGLL,4852.34000,N,00220.12000,E,");
    EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
}

TEST(PositionSenderSerial, WritesTheReportAndLeavesThePortOpen) {
    TPtyPair pty;
    TPositionSenderSerial sender("F4ABC", pty.slavePath, 4800);
    sender.dataType = TPositionSender::kAprs;
    const TGPSWayPoint w = Station(kLat, kLon, '>' - 33, 0, 0, "Café");
    ASSERT_TRUE(sender.Send(w));
    EXPECT_EQ(pty.ReadMaster(24, testing_support::kPeerWaitMs),
              "!4852.34N/00220.12E>Caf\xe9"); // Windows-1252 on the wire
    // One whose Windows-1252 bytes would read as UTF-8 goes in UTF-8, as through the engine.
    ASSERT_TRUE(sender.Send(Station(kLat, kLon, '>' - 33, 0, 0, "FERM\u00C9\u00A0!")));
    EXPECT_EQ(pty.ReadMaster(29, testing_support::kPeerWaitMs), "!4852.34N/00220.12E>FERM\xC3\x89\xC2\xA0!");
    EXPECT_TRUE(GetComShare()->GetPort(pty.slavePath, 4800)->IsOpen());
    GetComShare()->GetPort(pty.slavePath, 4800)->Close();
}

TEST(PositionSenderSerial, APortThatCannotOpenFailsWithoutAMessage) {
    testing_support::ScopedRecordingUi ui;
    TPositionSenderSerial sender("F4ABC", "/nonexistent/tty", 4800);
    EXPECT_FALSE(sender.Send(Station(kLat, kLon, 1)));
    TPositionSenderSerial badName("F4ABC", "LPT1", 4800);
    EXPECT_FALSE(badName.Send(Station(kLat, kLon, 1)));
    EXPECT_TRUE(ui->messages.empty());
}

class TScriptedLink : public TUnprotoLink {
public:
    bool startAnswer = true;
    bool sendAnswer = true;
    std::vector<std::string> calls;
    struct Sent {
        std::string destination, bytes;
        int port;
    };
    std::vector<Sent> sent;
    bool Start(const std::string& ownCall) override {
        calls.push_back(ownCall);
        return startAnswer;
    }
    bool SendUnproto(const std::string& destination, const std::string& bytes, int radioPort) override {
        sent.push_back({destination, bytes, radioPort});
        return sendAnswer;
    }
};

struct ScopedLink {
    TScriptedLink link;
    ScopedLink() {
        SetUnprotoLinkGetter([this] { return &link; });
    }
    ~ScopedLink() { SetUnprotoLinkGetter(nullptr); }
};

TEST(PositionSenderAgw, StartsOnceAndSendsUnprotoFrames) {
    testing_support::ScopedRecordingUi ui;
    ScopedLink s;
    TPositionSenderAgw sender("F4ABC-9", "APZTVL", 1);
    sender.dataType = TPositionSender::kAprs;
    const TGPSWayPoint w = Station(kLat, kLon, '>' - 33, 0, 0, "Café");
    ASSERT_TRUE(sender.Send(w));
    ASSERT_TRUE(sender.Send(w));
    EXPECT_EQ(s.link.calls, std::vector<std::string>{"F4ABC-9"});
    ASSERT_EQ(s.link.sent.size(), 2u);
    EXPECT_EQ(s.link.sent[0].destination, "APZTVL");
    EXPECT_EQ(s.link.sent[0].bytes, "!4852.34N/00220.12E>Caf\xe9");
    EXPECT_EQ(s.link.sent[0].port, 1);
    EXPECT_TRUE(ui->messages.empty());
}

// Every Windows-1252 character, and every pair of its non-ASCII characters, in
// the comment of a plain and of a compressed report sent through the engine:
// the frame as a station hears it reads back with that comment. A comment goes
// in Windows-1252 where those bytes read back so ("Café", as always); where
// they would read as UTF-8 ("É" then a no-break space, "Â°") it goes in UTF-8
// (before, "FERMÉ !" came back as "FERMɠ!").
TEST(PositionSenderAgw, EveryWindows1252CommentReadsBackAsSent) {
    testing_support::ScopedRecordingUi ui;
    ScopedLink s;
    std::vector<std::string> comments;
    for (int c = 0x20; c <= 0xFF; ++c)
        comments.push_back("x" + platform::Cp1252ToUtf8(std::string(1, static_cast<char>(c))) + "y");
    for (int a = 0x80; a <= 0xFF; ++a)
        for (int b = 0x80; b <= 0xFF; ++b)
            comments.push_back(
                "x" + platform::Cp1252ToUtf8(std::string{static_cast<char>(a), static_cast<char>(b)}) + "y");
    for (const std::uint8_t type : {TPositionSender::kAprs, TPositionSender::kAprsCompressed}) {
        TPositionSenderAgw sender("F4ABC");
        sender.dataType = type;
        std::size_t inCodePage = 0;
        for (const std::string& comment : comments) {
            s.link.sent.clear();
            ASSERT_TRUE(sender.Send(Station(kLat, kLon, '>' - 33, 0, 0, comment)));
            ASSERT_EQ(s.link.sent.size(), 1u);
            const std::string& bytes = s.link.sent[0].bytes;
            inCodePage += bytes.find(platform::Utf8ToCp1252(comment)) != std::string::npos;
            const TGPSWayPoint heard = aprs_test::Parse(aprs::ReceivedText("F4ABC>APRS:" + bytes));
            ASSERT_EQ(heard.comment, comment) << int(type) << " " << testing::PrintToString(bytes);
        }
        // Only the pairs that are valid UTF-8 (0xC2 to 0xDF, then 0x80 to 0xBF) go in UTF-8.
        EXPECT_EQ(inCodePage, comments.size() - 30 * 64) << int(type);
    }
    EXPECT_TRUE(ui->messages.empty());
}

TEST(PositionSenderAgw, EveryFailedStartShowsTheMessageAndTheNextSendRetries) {
    testing_support::ScopedRecordingUi ui;
    ScopedLink s;
    s.link.startAnswer = false;
    TPositionSenderAgw sender("F4ABC");
    const TGPSWayPoint w = Station(kLat, kLon, 1);
    EXPECT_FALSE(sender.Send(w));
    EXPECT_FALSE(sender.Send(w));
    ASSERT_EQ(ui->messages.size(), 2u);
    EXPECT_EQ(ui->LastText(), LoadStr(strid::AgwNotRunning));
    s.link.startAnswer = true;
    EXPECT_TRUE(sender.Send(w));
    EXPECT_EQ(s.link.calls.size(), 3u);
    // No link installed at all is the same failure.
    SetUnprotoLinkGetter(nullptr);
    TPositionSenderAgw lone("F4ABC");
    EXPECT_FALSE(lone.Send(w));
    EXPECT_EQ(ui->messages.size(), 3u);
}

TEST(PositionSenderAgw, ALostLinkFailsAndStartsAgain) {
    testing_support::ScopedRecordingUi ui;
    ScopedLink s;
    TPositionSenderAgw sender("F4ABC");
    const TGPSWayPoint w = Station(kLat, kLon, 1);
    ASSERT_TRUE(sender.Send(w));
    s.link.sendAnswer = false;
    EXPECT_FALSE(sender.Send(w));
    s.link.sendAnswer = true;
    EXPECT_TRUE(sender.Send(w));
    EXPECT_EQ(s.link.calls.size(), 2u);
}

TEST(PositionSenderAgw, AnOwnCallOverNineCharactersIsCutWithAWarning) {
    testing_support::ScopedRecordingUi ui;
    ScopedLink s;
    s.link.startAnswer = false;
    TPositionSenderAgw sender("F4ABCDEF-12");
    EXPECT_FALSE(sender.Send(Station(kLat, kLon, 1)));
    s.link.startAnswer = true;
    EXPECT_TRUE(sender.Send(Station(kLat, kLon, 1)));
    EXPECT_EQ(s.link.calls, (std::vector<std::string>{"F4ABCDEF-", "F4ABCDEF-"}));
    ASSERT_EQ(ui->messages.size(), 2u); // the warning once, then the failed start's message
    EXPECT_EQ(ui->messages[0].text,
              qorUtil::FormatC(LoadStr(strid::AprsOwnCallCut).c_str(), "F4ABCDEF-12", "F4ABCDEF-"));
}

} // namespace
