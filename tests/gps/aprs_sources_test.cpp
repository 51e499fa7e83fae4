// The three APRS data sources: a controller on a pseudo-terminal, the AGW
// engine (a fake one on loopback) and replay files.
#include "agw_fake_engine.h"
#include "gps/agw_client.h"
#include "gps/aprs_sources.h"
#include "gps/comm_port.h"
#include "gps/files/gps_data.h"
#include "gps_link_support.h"
#include "peer_wait.h"
#include "peers.h"
#include "recording_ui.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace {

using gps_link_test::TFastClock;
using gps_link_test::TPtyPair;

// Positions are held in semicircles, so the tests compare degrees within 1e-5. That is finer than
// the last digit a report carries: 0.01 minute is about 0.00017 degree.
double LatDegrees(const TGPSWayPoint& w) {
    return SemicirclesToDegrees(w.position.lat);
}

// Polls with a fresh record until a report comes.
bool PollReport(TMobileProvider& source, TGPSWayPoint& record) {
    // The deadline is taken from the real steady clock, not from the receivers' clock that a
    // fixture may speed up. A report that never comes thus fails the test instead of hanging it.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(testing_support::kPeerWaitMs);
    while (std::chrono::steady_clock::now() < deadline) {
        // Emptied before each poll, so what a caller checks comes from the poll that returned true
        // and not from an earlier one.
        record = TGPSWayPoint();
        if (source.GetPosition(record)) return true;
        // No Qt events are processed here; a source fed by a socket needs PollFrames below
        // instead.
        std::this_thread::yield();
    }
    return false;
}

// A comment as stations send it, in UTF-8 or in the old code page: both read as
// the same UTF-8 text.
struct TCommentCase {
    const char* sent;
    const char* read;
};
// The byte E9 followed by a space is not valid UTF-8, so the first comment can only be read in the
// code page: E9 becomes C3 A9 and 80 becomes E2 82 AC. The second is valid UTF-8 already and must
// come through unchanged, not be encoded a second time.
constexpr TCommentCase kCommentCases[] = {
    {"Caf\xE9 \x80", "Caf\xC3\xA9 \xE2\x82\xAC"},             // Windows-1252
    {"Caf\xC3\xA9 \xE2\x82\xAC", "Caf\xC3\xA9 \xE2\x82\xAC"}, // UTF-8
};

// The controller's port is the pseudo-terminal's device path.
class SerialSourceTest : public ::testing::Test {
protected:
    TPtyPair pty;
    // Protocol time runs 20 times faster than real time, which keeps the source's waits for
    // silence short.
    TFastClock clock{20};
};

TEST_F(SerialSourceTest, ALineEndedByCrLfIsOneReport) {
    APRSMobileProviderSerial source(pty.slavePath, 4800, false);
    ASSERT_TRUE(source.status.empty()) << source.status;
    TGPSWayPoint none;
    EXPECT_FALSE(source.GetPosition(none)); // nothing arrived yet
    pty.WriteMaster("N0CALL>APRS:!4852.34N/00220.12E>\r\n");
    TGPSWayPoint record;
    ASSERT_TRUE(PollReport(source, record));
    EXPECT_EQ(record.name, "N0CALL");
    // The report's latitude is degrees and minutes run together: 4852.34N is 48 degrees and 52.34
    // minutes, about 48.8723 degrees.
    EXPECT_NEAR(LatDegrees(record), 48 + 52.34 / 60, 1e-5);
}

TEST_F(SerialSourceTest, BlankLinesBetweenPacketsAreSkipped) {
    APRSMobileProviderSerial source(pty.slavePath, 4800, false);
    // A controller that sends an empty line before, between and after its packets.
    pty.WriteMaster("\r\nF4ABC-9>APRS:=4500.00N/00600.00E-\r\n\r\n\n"
                    "N0CALL>APRS:!4852.34N/00220.12E>\r\n\r\n");
    // PollReport passes over polls without a report, so the test fixes the order of the packets
    // but not how many polls the blank lines cost.
    for (const char* call : {"F4ABC-9", "N0CALL"}) {
        TGPSWayPoint record;
        ASSERT_TRUE(PollReport(source, record)) << call;
        EXPECT_EQ(record.name, call);
    }
    TGPSWayPoint none;
    for (int poll = 0; poll < 2; ++poll)
        EXPECT_FALSE(source.GetPosition(none)); // the trailing blank line is no report
}

// No CR or LF is ever written here, so the report can only come from the source giving up its wait
// for more bytes.
TEST_F(SerialSourceTest, SilenceEndsALineWithoutLineEnd) {
    APRSMobileProviderSerial source(pty.slavePath, 4800, false);
    pty.WriteMaster("F4ABC>APRS:=4500.00N/00600.00E-");
    TGPSWayPoint record;
    ASSERT_TRUE(PollReport(source, record));
    EXPECT_EQ(record.name, "F4ABC");
    EXPECT_NEAR(LatDegrees(record), 45.0, 1e-5);
}

// Dashes hold no packet, so wherever a poll cuts the run, the piece gives no report. What is
// tested is that a poll returns though the line never ends.
TEST_F(SerialSourceTest, EndlessBytesWithoutLineEndAreBoundedPerPoll) {
    APRSMobileProviderSerial source(pty.slavePath, 4800, false);
    pty.WriteMaster(std::string(3000, '-'));
    const auto begin = std::chrono::steady_clock::now();
    TGPSWayPoint record;
    for (int poll = 0; poll < 3; ++poll)
        EXPECT_FALSE(source.GetPosition(record));
    // Each poll ends within its bound (500 ms of protocol time, 25 ms here) or at
    // the line's cap.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2));
    // The controller comes back to sense: its next line is read.
    pty.WriteMaster("\r\nN0CALL>APRS:!4852.34N/00220.12E>\r\n");
    // The CR LF written ahead of the packet ends what is left of the dashes; without it the call
    // sign would be joined to them.
    EXPECT_TRUE(PollReport(source, record));
    EXPECT_EQ(record.name, "N0CALL");
}

TEST_F(SerialSourceTest, CommentsInEitherEncodingAreReadAsUtf8) {
    APRSMobileProviderSerial source(pty.slavePath, 4800, false);
    // One open source reads both cases in turn, so the encoding has to be told from the text
    // received and not settled once for the port.
    for (const TCommentCase& c : kCommentCases) {
        SCOPED_TRACE(c.sent);
        pty.WriteMaster(std::string("F4ABC>APRS:=4500.00N/00600.00E-") + c.sent + "\r\n");
        TGPSWayPoint record;
        ASSERT_TRUE(PollReport(source, record));
        EXPECT_EQ(record.comment, c.read);
    }
}

TEST(SerialSource, AnUnknownPortLeavesItsMessageAndNeverPolls) {
    APRSMobileProviderSerial source("LPT1", 4800, false);
    EXPECT_EQ(source.status, TCommPort::ECommError(0).GetMessage());
    // The comparison above would also hold if both texts were empty; this makes sure the user gets
    // a message.
    EXPECT_FALSE(source.status.empty());
    TGPSWayPoint record;
    EXPECT_FALSE(source.GetPosition(record));
}

// The source reaches the engine through TAgw's shared state, so SetUp names the fake's port before
// a test creates its source. TearDown releases that state while the fake engine still exists,
// since the fixture's members are destroyed after it.
class AgwSourceTest : public ::testing::Test {
protected:
    void SetUp() override { TAgw::SetServer("127.0.0.1", engine.Port()); }
    void TearDown() override { TAgw::Release(); }
    // Polls, letting the socket deliver between polls, until a report comes;
    // polls counts the calls.
    static bool PollFrames(TMobileProvider& source, TGPSWayPoint& record, int& polls) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(testing_support::kPeerWaitMs);
        while (std::chrono::steady_clock::now() < deadline) {
            ++polls;
            // Polled before events are processed, so a report already received is returned at
            // once.
            if (source.GetPosition(record)) return true;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
        return false;
    }
    testing_support::ScopedRecordingUi ui;
    TFakeAgwEngine engine;
};

TEST_F(AgwSourceTest, OnlyMonitoredUnprotoFramesAreParsed) {
    APRSMobileProviderAgw source(false);
    ASSERT_TRUE(source.status.empty()) << source.status;
    std::string burst = agw::EncodeRecord({.kind = 'S', .data = " 1:Fm N0CALL To APRS <RR R1 >\r"});
    burst += agw::EncodeRecord({.kind = 'C', .data = "*** CONNECTED With Station N0CALL\r"});
    // The length is given because the data ends in a zero byte, at which a plain C string would
    // stop: 51 characters up to "PF", 17 to the CR and 28 for the rest make 96.
    burst += agw::EncodeRecord({.kind = 'U',
                                .from = "N0CALL",
                                .to = "APRS",
                                .data = std::string(" 1:Fm N0CALL To APRS Via WIDE1-1 <UI pid=F0 Len=26 "
                                                    "PF=0 >[16:14:56]\r"
                                                    "!4852.34N/00220.12E>Hello\n\r\0",
                                                    96)});
    // The three records go out back to back in one write, so the source must find where each one
    // ends by itself.
    engine.SendRaw(burst);
    // The status and connect frames are consumed without a report; the unproto
    // one gives it.
    TGPSWayPoint record;
    int polls = 0;
    ASSERT_TRUE(PollFrames(source, record, polls));
    // One poll takes at most one frame: two without a report and the third with it. Polls made
    // before the bytes arrive add to the count, hence no exact number.
    EXPECT_GE(polls, 3);
    EXPECT_EQ(record.name, "N0CALL");
    EXPECT_NEAR(LatDegrees(record), 48 + 52.34 / 60, 1e-5);
}

TEST_F(AgwSourceTest, CommentsInEitherEncodingAreReadAsUtf8) {
    APRSMobileProviderAgw source(false);
    ASSERT_TRUE(source.status.empty()) << source.status;
    for (const TCommentCase& c : kCommentCases) {
        SCOPED_TRACE(c.sent);
        engine.SendRecord({.kind = 'U',
                           .data = std::string(" 1:Fm N0CALL To APRS <UI pid=F0 Len=32 >[16:14:56]\r"
                                               "!4852.34N/00220.12E>") +
                                   c.sent + "\r"});
        TGPSWayPoint record;
        int polls = 0;
        ASSERT_TRUE(PollFrames(source, record, polls));
        EXPECT_EQ(record.comment, c.read);
    }
}

// The fake engine lives just long enough to be given a port; once it is gone, nothing listens
// there and the connection is refused. Without the fixture, the test must release TAgw itself.
TEST(AgwSource, WithoutEngineTheStatusSaysSoAndNothingIsPolled) {
    testing_support::ScopedRecordingUi ui;
    std::uint16_t closedPort = 0;
    {
        TFakeAgwEngine gone;
        closedPort = gone.Port();
    }
    TAgw::SetServer("127.0.0.1", closedPort);
    APRSMobileProviderAgw source(false);
    EXPECT_EQ(source.status, "Can not connect to AGW Packet Engine software");
    TGPSWayPoint record;
    EXPECT_FALSE(source.GetPosition(record));
    TAgw::Release();
}

class FileSourceTest : public ::testing::Test {
protected:
    // Name and folder are joined as they are, so the folder's path has to bring its own separator.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = folder + name;
        testing_support::WriteBytes(path, text);
        return path;
    }
    std::string folder = testing_support::TempFolder();
};

TEST_F(FileSourceTest, ThreePacketsInOrderThenAgain) {
    const std::string path = Write("replay.txt", "N0CALL>APRS:!4852.34N/00220.12E>\r\n"
                                                 "F4ABC>APRS:=4500.00N/00600.00E-\r\n"
                                                 "F4XYZ-9>APRS:!4400.00N/00500.00E>\r\n");
    APRSMobileProviderFile source(path, false);
    // A draw of 0 lets every poll read, which takes chance out of the test.
    source.Draw = [] { return 0; };
    ASSERT_TRUE(source.status.empty());
    EXPECT_FALSE(source.IsAgwTrace());
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i) {
        TGPSWayPoint record;
        // The fourth poll must succeed too: going back to the start of the file costs no empty
        // poll.
        ASSERT_TRUE(source.GetPosition(record)) << i;
        names.push_back(record.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"N0CALL", "F4ABC", "F4XYZ-9", "N0CALL"}));
}

TEST_F(FileSourceTest, ThreePollsInTenRead) {
    const std::string path = Write("one.txt", "N0CALL>APRS:!4852.34N/00220.12E>\n");
    APRSMobileProviderFile source(path, false);
    int draw = 0;
    // The draws count up from 0 instead of being random, so ten polls see ten different values and
    // the share that reads is exact. The single packet is replayed at each of them.
    source.Draw = [&draw] { return draw++; };
    int reports = 0;
    for (int i = 0; i < 10; ++i) {
        TGPSWayPoint record;
        reports += source.GetPosition(record) ? 1 : 0;
    }
    EXPECT_EQ(reports, 3);
}

// The first line is in lower case and the file is still taken for a trace. The packet spans two
// lines, header and information field, and the blank line ends it.
TEST_F(FileSourceTest, AnAgwTraceIsReadFromItsParsingLines) {
    const std::string path =
        Write("trace.txt", "aprsmobileprovideragw::aprsmobileprovideragw\n"
                           "TAgw::Get() Ok.\n"
                           "Parsing data for APRS\n"
                           " 1:Fm N0CALL To APRS Via WIDE1-1 <UI pid=F0 Len=26 PF=0 >[16:14:56]\n"
                           "!4852.34N/00220.12E>Hello\n"
                           "\n");
    APRSMobileProviderFile source(path, false);
    source.Draw = [] { return 0; };
    EXPECT_TRUE(source.IsAgwTrace());
    TGPSWayPoint record;
    ASSERT_TRUE(PollReport(source, record));
    EXPECT_EQ(record.name, "N0CALL");
}

TEST_F(FileSourceTest, NoFileNameAndEmptyFiles) {
    APRSMobileProviderFile unnamed("", false);
    EXPECT_EQ(unnamed.status, "Unspecified file");
    TGPSWayPoint record;
    EXPECT_FALSE(unnamed.GetPosition(record));
    APRSMobileProviderFile empty(Write("empty.txt", ""), false);
    // With the draw fixed at 0 the poll does try to read, so false comes from the empty file; it
    // must also return rather than start over for ever.
    empty.Draw = [] { return 0; };
    EXPECT_FALSE(empty.GetPosition(record));
}

} // namespace
