// The AGW engine client against a fake engine on loopback: the records it sends,
// the frames it queues, and how it behaves when the engine is slow or gone.
#include "agw_fake_engine.h"
#include "gps/agw_client.h"
#include "peer_wait.h"
#include "recording_ui.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

namespace {

// A started client of a fake engine; released at the end of the test.
class AgwClientTest : public ::testing::Test {
protected:
    void SetUp() override { TAgw::SetServer("127.0.0.1", engine.Port()); }
    void TearDown() override {
        TAgw::Release();
        TAgw::SetPortRequestTimeout(TAgw::kPortRequestTimeoutMs);
    }
    TAgw* Start(const char* call = "F4ABC-9") {
        TAgw* agw = TAgw::Get();
        std::strncpy(agw->ownCall, call, sizeof agw->ownCall - 1);
        agw->ownCallLength = static_cast<int>(std::strlen(agw->ownCall));
        EXPECT_TRUE(agw->AGWStart());
        return agw;
    }
    // The next frame, events running meanwhile.
    static bool WaitFrame(TAgw* agw, TAgw::stframe& frame) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(testing_support::kPeerWaitMs);
        while (std::chrono::steady_clock::now() < deadline) {
            agw->Poll();
            if (agw->PopFrame(frame)) return true;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
        return false;
    }
    testing_support::ScopedRecordingUi ui;
    TFakeAgwEngine engine;
};

TEST(AgwRecord, EncodesTheHeaderAndCutsLongCalls) {
    const std::string bytes = agw::EncodeRecord(
        {.port = 1, .kind = 'M', .pid = 0xF0, .from = "F4ABC-9", .to = "APRSWXYZ-12", .data = "hi"});
    ASSERT_EQ(bytes.size(), 38u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[4], 'M');
    EXPECT_EQ(static_cast<unsigned char>(bytes[6]), 0xF0);
    EXPECT_EQ(bytes.substr(8, 10), std::string("F4ABC-9\0\0\0", 10));
    EXPECT_EQ(bytes.substr(18, 10), std::string("APRSWXYZ-\0", 10)); // 9 characters and a zero
    EXPECT_EQ(bytes.substr(28, 4), std::string("\2\0\0\0", 4));
    EXPECT_EQ(bytes.substr(36), "hi");
}

TEST(AgwRecord, DecodesOnlyWhatArrivedAndRefusesImpossibleLengths) {
    const std::string whole = agw::EncodeRecord({.kind = 'U', .from = "N0CALL", .data = "payload"});
    EXPECT_EQ(agw::DecodeRecord(whole.substr(0, 20)).status, agw::TDecodeStatus::NeedMore);
    EXPECT_EQ(agw::DecodeRecord(whole.substr(0, whole.size() - 1)).status, agw::TDecodeStatus::NeedMore);
    const agw::TDecoded decoded = agw::DecodeRecord(whole + "next");
    ASSERT_EQ(decoded.status, agw::TDecodeStatus::Record);
    EXPECT_EQ(decoded.consumed, whole.size());
    EXPECT_EQ(decoded.record.from, "N0CALL");
    EXPECT_EQ(decoded.record.data, "payload");
    std::string huge = whole;
    huge.replace(28, 4, std::string("\xFF\xFF\xFF\x7F", 4));
    EXPECT_EQ(agw::DecodeRecord(huge).status, agw::TDecodeStatus::Broken);
    // A call field without any zero is cut to its nine characters.
    std::string unterminated = whole;
    unterminated.replace(8, 10, "ABCDEFGHIJ");
    EXPECT_EQ(agw::DecodeRecord(unterminated).record.from, "ABCDEFGHI");
}

TEST_F(AgwClientTest, StartRegistersMonitorsAndReadsThePortList) {
    TAgw* agw = Start();
    const auto records = engine.WaitForRecords(3);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].kind, 'X');
    EXPECT_EQ(records[0].from, "F4ABC-9");
    EXPECT_EQ(records[1].kind, 'm');
    EXPECT_EQ(records[2].kind, 'G');
    EXPECT_EQ(agw->portCount, 2);
    EXPECT_EQ(agw->portNames, (std::vector<std::string>{"Port1 fake", "Port2 other"}));
    // A second start while the link is up sends nothing more.
    EXPECT_TRUE(agw->AGWStart());
    EXPECT_EQ(engine.WaitForRecords(4, 50).size(), 3u);
    EXPECT_TRUE(ui->messages.empty());
}

TEST_F(AgwClientTest, UnprotoSendIsOneRecordOfTheReport) {
    TAgw* agw = Start();
    const std::string report(40, 'r');
    ASSERT_TRUE(agw->Send("APRS", report.c_str(), 'U', static_cast<int>(report.size()), 1));
    const auto records = engine.WaitForRecords(4);
    ASSERT_EQ(records.size(), 4u);
    const agw::TRecord& sent = records[3];
    EXPECT_EQ(sent.kind, 'M');
    EXPECT_EQ(sent.port, 1);
    EXPECT_EQ(sent.pid, 0xF0);
    EXPECT_EQ(sent.from, "F4ABC-9");
    EXPECT_EQ(sent.to, "APRS");
    EXPECT_EQ(sent.data, report);
    EXPECT_EQ(engine.ReceivedBytes().size(), 3 * agw::kHeaderSize + agw::kHeaderSize + 40);
}

TEST_F(AgwClientTest, SendKindsAndTheirRefusals) {
    TAgw* agw = Start();
    EXPECT_FALSE(agw->Send("APRS", "x", 'Q', 0, 0));             // no such kind
    EXPECT_FALSE(agw->Send("APRS", "x", 'U', 0, 256));           // no such port
    EXPECT_FALSE(agw->Send("A,B,C,D,E,F,G,H,I", "", 'v', 0, 0)); // eight digipeaters
    ASSERT_TRUE(agw->Send("N0CALL,WIDE1-1 WIDE2-2", "", 'v', 0, 0));
    const auto records = engine.WaitForRecords(4);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[3].kind, 'v');
    EXPECT_EQ(records[3].to, "N0CALL");
    EXPECT_EQ(records[3].data, std::string("\2WIDE1-1\0\0\0WIDE2-2\0\0\0", 21));
    // The port list is queued locally, one frame per port.
    ASSERT_TRUE(agw->Send("", "", 'P', 0, 0));
    TAgw::stframe frame;
    ASSERT_TRUE(agw->PopFrame(frame));
    EXPECT_EQ(frame.kind, 'P');
    EXPECT_EQ(std::string(frame.data, static_cast<std::size_t>(frame.length)),
              std::string("Port1 fake\0", 11));
}

TEST_F(AgwClientTest, MonitoredFramesAreQueuedSixAtMost) {
    TAgw* agw = Start();
    // Eight records in one write, so that they arrive together.
    std::string burst;
    for (int i = 0; i < 7; ++i)
        burst += agw::EncodeRecord(
            {.kind = 'U', .from = "N0CALL", .to = "APRS", .data = "frame " + std::to_string(i)});
    burst += agw::EncodeRecord({.kind = 'T', .data = "last"});
    engine.SendRaw(burst);
    TAgw::stframe frame;
    ASSERT_TRUE(WaitFrame(agw, frame));
    std::vector<std::string> seen{std::string(frame.data, static_cast<std::size_t>(frame.length))};
    while (agw->PopFrame(frame))
        seen.emplace_back(frame.data, static_cast<std::size_t>(frame.length));
    EXPECT_EQ(seen,
              (std::vector<std::string>{"frame 2", "frame 3", "frame 4", "frame 5", "frame 6", "last"}));
}

TEST_F(AgwClientTest, FramesAreBoundedAndNoticesNeedTheirStation) {
    TAgw* agw = Start();
    engine.SendRecord({.kind = 'C', .data = "*** CONNECTED\r"}); // no fifth word: nothing
    engine.SendRecord({.kind = 'H', .from = " ", .data = "blank heard entry"});
    engine.SendRecord({.kind = 'U', .data = std::string(1500, 'z')});
    engine.SendRecord(
        {.port = 2, .kind = 'C', .from = "N0CALL", .data = "*** CONNECTED With Station N0CALL-7\r"});
    engine.SendRecord({.kind = 'd', .data = "*** DISCONNECTED From Station N0CALL-7\r"});
    TAgw::stframe frame;
    ASSERT_TRUE(WaitFrame(agw, frame));
    EXPECT_EQ(frame.kind, 'U');
    EXPECT_EQ(frame.length, 800);
    char call[10];
    char data[800];
    int kind = 0, length = 0, port = -1;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(testing_support::kPeerWaitMs);
    while (!agw->GetFrame(call, data, kind, length, port) && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    EXPECT_EQ(kind, 'c');
    EXPECT_STREQ(call, "N0CALL-7");
    EXPECT_EQ(port, 2);
    ASSERT_TRUE(WaitFrame(agw, frame));
    EXPECT_EQ(frame.kind, 'd');
}

TEST_F(AgwClientTest, ABrokenLengthDropsTheLinkAndTheNextStartReconnects) {
    TAgw* agw = Start();
    std::string broken = agw::EncodeRecord({.kind = 'U', .data = "x"});
    broken.replace(28, 4, std::string("\0\0\0\x10", 4)); // 256 MiB announced
    engine.SendRaw(broken);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(testing_support::kPeerWaitMs);
    while (agw->IsStarted() && std::chrono::steady_clock::now() < deadline) {
        agw->Poll();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    EXPECT_FALSE(agw->IsStarted());
    TAgw::stframe frame;
    EXPECT_FALSE(agw->PopFrame(frame));
    // The user hears of it as of any other lost link, once, by the next poll at the latest.
    agw->Poll();
    agw->Poll();
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages.back().caption, "AGW32.DLL");
    EXPECT_NE(ui->messages.back().text.find("Disconnected From Packet Engine"), std::string::npos);
    EXPECT_TRUE(agw->AGWStart());
    // And the unproto sends that start the client on each use go through again.
    EXPECT_TRUE(agw->Send("APRS", "report", 'U', 0, 0));
}

TEST_F(AgwClientTest, SendAfterTheEngineLeftFailsAndClearsTheStartedState) {
    TAgw* agw = Start();
    engine.DropClient();
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(testing_support::kPeerWaitMs);
    bool sent = true;
    while (sent && std::chrono::steady_clock::now() < deadline) {
        sent = agw->Send("APRS", "report", 'U', 0, 0);
        if (sent) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    EXPECT_FALSE(sent);
    EXPECT_FALSE(agw->IsStarted());
    ASSERT_FALSE(ui->messages.empty());
    EXPECT_EQ(ui->messages.back().caption, "AGW32.DLL");
    // The engine accepts again: the next start reconnects and sends go through.
    ASSERT_TRUE(agw->AGWStart());
    EXPECT_TRUE(agw->Send("APRS", "report", 'U', 0, 0));
}

// The engine gone between two polls: the socket's signal, from the event loop,
// opens no box (it would stop the polling and the live position's sends while
// open); the next call of a caller says it, once, where that caller's messages go.
TEST_F(AgwClientTest, ALostLinkIsSaidOnceByTheNextCallNotFromTheEventLoop) {
    using TCall = bool (*)(TAgw*);
    struct TCase {
        const char* what;
        TCall call;
    };
    const TCase cases[] = {
        {"poll",
         [](TAgw* agw) {
             agw->Poll();
             return true;
         }},
        {"frame asked",
         [](TAgw* agw) {
             char call[10], data[800];
             int kind = 0, length = 0, port = 0;
             return !agw->GetFrame(call, data, kind, length, port);
         }},
        {"send", [](TAgw* agw) { return !agw->Send("APRS", "report", 'U', 0, 0); }},
        // A start says it before the link is made again.
        {"start", [](TAgw* agw) { return agw->AGWStart(); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        ui->messages.clear();
        TAgw* agw = Start();
        ASSERT_TRUE(ui->messages.empty());
        engine.DropClient();
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(testing_support::kPeerWaitMs);
        while (agw->IsStarted() && std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        ASSERT_FALSE(agw->IsStarted());    // the event loop heard of the loss...
        EXPECT_TRUE(ui->messages.empty()); // ...and said nothing
        EXPECT_TRUE(c.call(agw));
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_EQ(ui->messages[0].caption, "AGW32.DLL");
        EXPECT_EQ(ui->messages[0].text, "Disconnected From Packet Engine.\n Program Enters Idle Mode !");
        agw->Poll();
        EXPECT_EQ(ui->messages.size(), 1u);
        TAgw::Release();
    }
}

TEST(AgwClientNoEngine, StartFailsQuietlyAndPortWaitIsBounded) {
    testing_support::ScopedRecordingUi ui;
    {
        // An engine that never answers the port request: the start ends within the bound.
        TFakeAgwEngine mute(false);
        TAgw::SetServer("127.0.0.1", mute.Port());
        TAgw::SetPortRequestTimeout(100);
        const auto begin = std::chrono::steady_clock::now();
        EXPECT_TRUE(TAgw::Get()->AGWStart());
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2));
        EXPECT_EQ(TAgw::Get()->portCount, 0);
        EXPECT_EQ(TAgw::Get()->portNames.front(), "No Server Connection !");
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_EQ(ui->messages[0].caption, "AGWDLL32");
        TAgw::Release();
        TAgw::SetPortRequestTimeout(TAgw::kPortRequestTimeoutMs);
    }
    // Nobody listens on a port just closed.
    std::uint16_t closedPort = 0;
    {
        TFakeAgwEngine gone;
        closedPort = gone.Port();
    }
    TAgw::SetServer("127.0.0.1", closedPort);
    EXPECT_FALSE(TAgw::Get()->AGWStart());
    EXPECT_FALSE(TAgw::Get()->Send("APRS", "x", 'U', 0, 0));
    TAgw::Release();
    EXPECT_EQ(ui->messages.size(), 1u);
}

} // namespace
