// The replay file source of the mobiles window: traces written by our AGW
// source (against a fake engine here, against direwolf in the peer test) and
// plain files, read a bounded piece per poll. The bounds are measured in bytes
// read from the file (the process's own count, /proc/self/io) and held.
#include "agw_fake_engine.h"
#include "aprs_trace_support.h"
#include "direwolf_engine.h"
#include "gps/agw_client.h"
#include "gps/aprs_sources.h"
#include "gps/files/gps_data.h"
#include "gps/receiver_shared.h"
#include "peers.h"
#include "recording_ui.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using aprs_test::BytesReadByProcess;
using aprs_test::PollNames;
using aprs_test::TraceFolder;

// Packets as direwolf monitors them: header, CR, information field, LF, CR.
std::string Monitored(const std::string& from, const std::string& info) {
    return " 1:Fm " + from + " To APRS Via WIDE1-1 <UI pid=F0 Len=" + std::to_string(info.size() + 1) +
           " PF=0 >[16:14:56]\r" + info + "\n\r";
}

// A trace of our AGW source: the given packets received from the fake engine and
// parsed with the trace on, as the mobiles window does.
std::string MakeAgwTrace(TraceFolder& folder,
                         const std::vector<std::pair<std::string, std::string>>& packets) {
    testing_support::ScopedRecordingUi ui;
    TFakeAgwEngine engine;
    TAgw::SetServer("127.0.0.1", engine.Port());
    folder.StartAfresh();
    {
        APRSMobileProviderAgw source(true);
        EXPECT_TRUE(source.status.empty()) << source.status;
        for (const auto& [from, info] : packets) {
            engine.SendRecord({.kind = 'U', .from = from, .to = "APRS", .data = Monitored(from, info)});
            TGPSWayPoint record;
            EXPECT_TRUE(aprs_test::PollAgw(source, record)) << from;
        }
    }
    TAgw::Release();
    return testing_support::ReadBytes(folder.TracePath());
}

const std::vector<std::pair<std::string, std::string>> kTracePackets = {
    {"N0CALL", "!4852.34N/00220.12E>Hello"},
    {"F4ABC-9", "=4500.00N/00600.00E-Home"},
    // An NMEA sentence traces no blank line after the packet.
    {"F4GPS", "$GPGLL,4400.00,N,00500.00,E,120000,A"},
    {"F4XYZ-7", "!4300.00N/00400.00E>Last"},
};

std::vector<std::string> NamesOf(const std::vector<std::pair<std::string, std::string>>& packets) {
    std::vector<std::string> names;
    for (const auto& packet : packets)
        names.push_back(packet.first);
    return names;
}

// A trace of our own that holds no packet, of at least size bytes: status lines only.
std::string TraceWithoutPackets(const std::string& start, std::size_t size) {
    std::string text = start;
    while (text.size() < size)
        text += "APRSMobileProviderAgw: DataKind: S, DataLen: 30, RadioPort: 0\r\n";
    return text;
}

// ascii in UTF-16 with its byte-order mark.
std::string Utf16(const std::string& ascii, bool bigEndian) {
    std::string out = bigEndian ? std::string("\xFE\xFF", 2) : std::string("\xFF\xFE", 2);
    for (char c : ascii)
        out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return out;
}

class FileSourceBounds : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = folder.Path() + name;
        testing_support::WriteBytes(path, text);
        return path;
    }
    static void Append(const std::string& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out << text;
    }
    TraceFolder folder;
};

// The receivers' clock, installed for its lifetime: each reading of it moves it
// on by step milliseconds, and the test may move it further.
class TTestClock : public TGpsClock {
public:
    explicit TTestClock(std::int64_t step = 0) : step_(step) { SetGpsClock(this); }
    ~TTestClock() override { SetGpsClock(nullptr); }
    std::int64_t NowMs() override { return now_ += step_; }
    void SleepMs(int ms) override { now_ += ms; }
    void Advance(std::int64_t ms) { now_ += ms; }

private:
    std::int64_t step_;
    std::int64_t now_ = 1000000;
};

// Every packet of our own trace, in order, and then again from the first; no
// poll reads the whole file.
TEST_F(FileSourceBounds, OurTraceIsReadPacketByPacketAcrossPolls) {
    const std::string made = MakeAgwTrace(folder, kTracePackets);
    // The packets traced again and again, till the file is many times what one poll reads.
    const std::size_t body = made.find("APRSMobileProviderAgw: DataKind");
    ASSERT_NE(body, std::string::npos) << made;
    std::string trace = made.substr(0, body);
    std::vector<std::string> expected;
    while (trace.size() < 3 * APRSMobileProviderFile::kPollBytes) {
        trace += made.substr(body);
        for (const std::string& name : NamesOf(kTracePackets))
            expected.push_back(name);
    }
    const std::string path = Write("trace.txt", trace);
    APRSMobileProviderFile source(path, false);
    source.Draw = [] { return 0; };
    ASSERT_TRUE(source.IsAgwTrace());
    expected.push_back(kTracePackets[0].first);
    std::vector<std::string> names;
    std::int64_t mostPerPoll = 0;
    for (std::size_t i = 0; i < expected.size() * 2 && names.size() < expected.size(); ++i) {
        const std::int64_t before = BytesReadByProcess();
        TGPSWayPoint record;
        if (source.GetPosition(record)) names.push_back(record.name);
        mostPerPoll = std::max(mostPerPoll, BytesReadByProcess() - before);
    }
    EXPECT_EQ(names, expected);
    EXPECT_LE(mostPerPoll, APRSMobileProviderFile::kPollBytes + TReplayLines::kChunk);
    EXPECT_LT(mostPerPoll, static_cast<std::int64_t>(trace.size()));
}

// A packet never followed by a blank line: it is cut, the poll reads and holds a
// bounded part of the file, and the packets after it are still read.
TEST_F(FileSourceBounds, APacketWithoutItsBlankLineIsCutAndPollsStayBounded) {
    std::string text = "APRSMobileProviderAgw::APRSMobileProviderAgw\r\nParsing data for APRS :\r\n" +
                       std::string("N0CALL>APRS:!4852.34N/00220.12E>Hello\r\n");
    const std::string filler = "no blank line ever follows this packet, and it goes on and on\r\n";
    while (text.size() < 12 * APRSMobileProviderFile::kPollBytes)
        text += filler;
    text += "Parsing data for APRS :\r\nF4ABC>APRS:=4500.00N/00600.00E-\r\n\r\n";
    const std::string path = Write("endless.txt", text);
    APRSMobileProviderFile source(path, false);
    source.Draw = [] { return 0; };
    ASSERT_TRUE(source.IsAgwTrace());
    std::vector<std::string> names;
    std::int64_t mostPerPoll = 0;
    std::size_t mostHeld = 0;
    for (int poll = 0; poll < 40 && names.size() < 3; ++poll) {
        const std::int64_t before = BytesReadByProcess();
        TGPSWayPoint record;
        if (source.GetPosition(record)) {
            names.push_back(record.name);
            EXPECT_LE(record.comment.size(), APRSMobileProviderFile::kMaxPacket);
        }
        mostPerPoll = std::max(mostPerPoll, BytesReadByProcess() - before);
        mostHeld = std::max(mostHeld, source.BytesHeld());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"N0CALL", "F4ABC", "N0CALL"}));
    EXPECT_LE(mostPerPoll, APRSMobileProviderFile::kPollBytes + TReplayLines::kChunk);
    EXPECT_LE(mostHeld, 4 * TReplayLines::kChunk);
}

// A packet whose blank line is missing ends at the next packet, which is read too.
TEST_F(FileSourceBounds, APacketWithoutItsBlankLineEndsAtTheNextPacket) {
    const std::string path =
        Write("unended.txt", "APRSMobileProviderAgw::APRSMobileProviderAgw\r\nParsing data for APRS :\r\n"
                             "N0CALL>APRS:!4852.34N/00220.12E>Hello\r\nFrom detected : N0CALL\r\n"
                             "Parsing data for APRS :\r\nF4ABC>APRS:=4500.00N/00600.00E-\r\n\r\n");
    APRSMobileProviderFile source(path, false);
    source.Draw = [] { return 0; };
    EXPECT_EQ(PollNames(source, 3, 4), (std::vector<std::string>{"N0CALL", "F4ABC", "N0CALL"}));
}

// The same for a plain replay file of one line without a line end (the polls a
// second apart, so that the file is seen no longer growing).
TEST_F(FileSourceBounds, APlainLineWithoutLineEndIsCutAndPollsStayBounded) {
    TTestClock clock(APRSMobileProviderFile::kQuietMs);
    std::string text = "N0CALL>APRS:!4852.34N/00220.12E>";
    text.resize(8 * APRSMobileProviderFile::kPollBytes, 'x');
    const std::string path = Write("one-line.txt", text);
    APRSMobileProviderFile source(path, false);
    source.Draw = [] { return 0; };
    ASSERT_FALSE(source.IsAgwTrace());
    std::int64_t mostPerPoll = 0;
    int reports = 0;
    for (int poll = 0; poll < 20; ++poll) {
        const std::int64_t before = BytesReadByProcess();
        TGPSWayPoint record;
        if (source.GetPosition(record)) {
            ++reports;
            EXPECT_EQ(record.name, "N0CALL");
        }
        mostPerPoll = std::max(mostPerPoll, BytesReadByProcess() - before);
        EXPECT_LE(source.BytesHeld(), 4 * TReplayLines::kChunk);
    }
    EXPECT_GE(reports, 1);
    EXPECT_LE(mostPerPoll, APRSMobileProviderFile::kPollBytes + TReplayLines::kChunk);
}

// A trace without any "Parsing data" line is read once: later polls read
// nothing of it again, only what is written to it afterwards.
TEST_F(FileSourceBounds, ATraceWithoutPacketsIsReadOnceNotRescanned) {
    const std::string text =
        TraceWithoutPackets("APRSMobileProviderAgw::APRSMobileProviderAgw\r\nTAgw::Get() Ok.\r\n",
                            3 * APRSMobileProviderFile::kPollBytes);
    const std::string path = Write("no-packets.txt", text);
    APRSMobileProviderFile source(path, false);
    source.Draw = [] { return 0; };
    ASSERT_TRUE(source.IsAgwTrace());
    const std::int64_t start = BytesReadByProcess();
    for (int poll = 0; poll < 30; ++poll) {
        TGPSWayPoint record;
        EXPECT_FALSE(source.GetPosition(record));
    }
    const std::int64_t read = BytesReadByProcess() - start;
    EXPECT_GE(read, static_cast<std::int64_t>(text.size()) - 100);
    EXPECT_LE(read, static_cast<std::int64_t>(text.size()) + 4 * TReplayLines::kChunk);
    // A packet written to it later is read.
    Append(path, "Parsing data for APRS :\r\nN0CALL>APRS:!4852.34N/00220.12E>\r\n\r\n");
    const std::vector<std::string> names = PollNames(source, 1, 5);
    EXPECT_EQ(names, std::vector<std::string>{"N0CALL"});
}

// A trace written while we poll: a packet whose line comes after its "Parsing
// data" line was read is still read, and the replay then starts again.
TEST_F(FileSourceBounds, ATraceWrittenWhileWePollGivesEveryPacket) {
    const std::string path = Write("growing.txt", "APRSMobileProviderAgw::APRSMobileProviderAgw\r\n"
                                                  "Parsing data for APRS :\r\n"
                                                  "N0CALL>APRS:!4852.34N/00220.12E>\r\n\r\n");
    APRSMobileProviderFile source(path, false);
    source.Draw = [] { return 0; };
    EXPECT_EQ(PollNames(source, 1, 1), std::vector<std::string>{"N0CALL"});
    Append(path,
           "APRSMobileProviderAgw: DataKind: U, DataLen: 40, RadioPort: 0\r\nParsing data for APRS :\r\n");
    TGPSWayPoint record;
    EXPECT_FALSE(source.GetPosition(record)); // the packet's line is not written yet
    Append(path, "F4ABC>APRS:=4500.00N/00600.00E-\r\n");
    EXPECT_EQ(PollNames(source, 3, 6), (std::vector<std::string>{"F4ABC", "N0CALL", "F4ABC"}));
}

// A trace without packets that is written anew (a new run of the program
// starts its trace afresh) is read from its start again.
TEST_F(FileSourceBounds, ATraceWrittenAnewIsReadFromItsStart) {
    const std::string text =
        TraceWithoutPackets("APRSMobileProviderAgw::APRSMobileProviderAgw\r\n", 4 * TReplayLines::kChunk);
    const std::string path = Write("rewritten.txt", text);
    APRSMobileProviderFile source(path, false);
    source.Draw = [] { return 0; };
    EXPECT_TRUE(PollNames(source, 1, 3).empty());
    testing_support::WriteBytes(path,
                                "APRSMobileProviderAgw::APRSMobileProviderAgw\r\nParsing data for APRS :\r\n"
                                "F4XYZ>APRS:!4400.00N/00500.00E>\r\n\r\n");
    EXPECT_EQ(PollNames(source, 2, 5), (std::vector<std::string>{"F4XYZ", "F4XYZ"}));
}

// Replay files in the encodings a text file may have.
TEST_F(FileSourceBounds, EveryEncodingOfATextFileIsRead) {
    struct TCase {
        const char* what;
        std::string bytes;
    };
    const std::string lines =
        "N0CALL>APRS:!4852.34N/00220.12E>Caf\xC3\xA9\r\nF4ABC>APRS:=4500.00N/00600.00E-\r\n";
    const std::string ascii = "N0CALL>APRS:!4852.34N/00220.12E>Cafe\r\nF4ABC>APRS:=4500.00N/00600.00E-\r\n";
    const TCase cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + lines},
        {"UTF-8 unmarked", lines},
        {"Windows-1252", "N0CALL>APRS:!4852.34N/00220.12E>Caf\xE9\r\nF4ABC>APRS:=4500.00N/00600.00E-\r\n"},
        {"UTF-16 little-endian", Utf16(ascii, false)},
        {"UTF-16 big-endian", Utf16(ascii, true)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        APRSMobileProviderFile source(Write("encoded.txt", c.bytes), false);
        source.Draw = [] { return 0; };
        TGPSWayPoint first;
        ASSERT_TRUE(source.GetPosition(first));
        EXPECT_EQ(first.name, "N0CALL");
        EXPECT_EQ(first.comment.substr(0, 3), "Caf");
        TGPSWayPoint second;
        ASSERT_TRUE(source.GetPosition(second));
        EXPECT_EQ(second.name, "F4ABC");
    }
}

// Every line of a replay file read to its end, as one poll after another would
// (the last one, unended, taken once the file is done).
std::vector<std::string> ReplayLinesOf(const std::string& path) {
    TReplayLines lines;
    EXPECT_TRUE(lines.Open(path).Ok());
    std::vector<std::string> got;
    for (int poll = 0; poll < 100; ++poll) {
        std::int64_t budget = APRSMobileProviderFile::kPollBytes;
        TReplayLines::TNext next;
        while ((next = lines.Next(budget)) == TReplayLines::TNext::Line)
            got.push_back(lines.Line);
        if (next == TReplayLines::TNext::End) {
            if (lines.TakeUnended()) got.push_back(lines.Line);
            break;
        }
    }
    return got;
}

// A line ends at LF, CR LF or a lone CR, as in every text file: CR CR LF and
// LF CR are one line end each, any other CR ends a line of its own, at the end
// of the file too. Where a piece of the file ends inside a line end, it is
// still one.
TEST_F(FileSourceBounds, ALoneCrEndsALineInEveryEncoding) {
    const std::size_t chunk = static_cast<std::size_t>(TReplayLines::kChunk);
    const std::string longA(TReplayLines::kMaxLine, 'a');
    // Each CR of the run ends a line but the last, which ends one with the LF.
    std::vector<std::string> runOfCrs(3 * chunk - 1, "");
    runOfCrs.front() = "one";
    runOfCrs.push_back("two");
    struct TCase {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const TCase cases[] = {
        {"lone CRs", "one\rtwo\r", {"one", "two"}},
        {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
        {"CR CR LF", "one\r\r\ntwo\r\r\n", {"one", "two"}},
        {"CRs before text", "one\r\r\rtwo", {"one", "", "", "two"}},
        {"mixed", "one\ntwo\r\nthree\rfour", {"one", "two", "three", "four"}},
        {"CRs at the end", "one\r\r\r", {"one", "", ""}},
        {"UTF-16 little-endian",
         Utf16("one\rtwo\r\nthree\r\r\nfour\r", false),
         {"one", "two", "three", "four"}},
        {"UTF-16 big-endian", Utf16("one\rtwo\r\r", true), {"one", "two", ""}},
        {"CR LF across two pieces", std::string(chunk - 1, 'a') + "\r\nb\r", {longA, "b"}},
        {"CRs across two pieces", std::string(chunk - 2, 'a') + "\r\r\r\rb\r", {longA, "", "", "", "b"}},
        {"a run of CRs longer than a line", "one" + std::string(3 * chunk, '\r') + "\ntwo\r", runOfCrs},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReplayLinesOf(Write("cr.txt", c.bytes)), c.lines);
    }
}

// Replay files and traces whose lines end with a lone CR give each packet, in order.
TEST_F(FileSourceBounds, ACrOnlyFileGivesEveryPacket) {
    std::string packets;
    std::vector<std::string> expected;
    for (int i = 0; i < 200; ++i) {
        const std::string name = "F4N" + std::to_string(i);
        packets += name + ">APRS:!4852.34N/00220.12E>packet " + std::to_string(i) + "\r";
        expected.push_back(name);
    }
    const std::string trace = "APRSMobileProviderAgw::APRSMobileProviderAgw\rParsing data for APRS :\r"
                              "N0CALL>APRS:!4852.34N/00220.12E>Hello\r\rParsing data for APRS :\r"
                              "F4ABC>APRS:=4500.00N/00600.00E-\r\r";
    APRSMobileProviderFile plain(Write("plain-cr.txt", packets), false);
    plain.Draw = [] { return 0; };
    EXPECT_FALSE(plain.IsAgwTrace());
    EXPECT_EQ(PollNames(plain, expected.size(), 2 * static_cast<int>(expected.size())), expected);
    APRSMobileProviderFile traced(Write("trace-cr.txt", trace), false);
    traced.Draw = [] { return 0; };
    EXPECT_TRUE(traced.IsAgwTrace());
    EXPECT_EQ(PollNames(traced, 3, 6), (std::vector<std::string>{"N0CALL", "F4ABC", "N0CALL"}));
}

// A line still being written when a poll reaches the end of the file is not read
// in two halves: it waits for the rest, and comes whole.
TEST_F(FileSourceBounds, ALineStillBeingWrittenIsReadWhole) {
    struct TCase {
        const char* what;
        std::string written, rest;
    };
    const std::string header = "APRSMobileProviderAgw::APRSMobileProviderAgw\r\n";
    const TCase cases[] = {
        {"plain", "F4ONE>APRS:!4903.50N/07201.75W-one\nF4TWO>APRS:!4903.5", "0N/07201.75W-two\n"},
        {"trace",
         header + "Parsing data for APRS :\r\nF4ONE>APRS:!4903.50N/07201.75W-one\r\n\r\n"
                  "Parsing data for APRS :\r\nF4TWO>APRS:!4903.5",
         "0N/07201.75W-two\r\n\r\n"},
        {"CR LF cut between its CR and LF",
         "F4ONE>APRS:!4903.50N/07201.75W-one\r\nF4TWO>APRS:!4903.50N/07201.75W-two\r",
         "\nF4ONE>APRS:!4903.50N/07201.75W-one\r\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write("writing.txt", c.written);
        APRSMobileProviderFile source(path, false);
        source.Draw = [] { return 0; };
        std::vector<std::string> comments;
        auto poll = [&] {
            TGPSWayPoint record;
            if (source.GetPosition(record)) comments.push_back(record.name + " " + record.comment);
        };
        poll();
        poll();
        Append(path, c.rest);
        for (int i = 0; i < 4; ++i)
            poll();
        ASSERT_GE(comments.size(), 2u);
        EXPECT_EQ(comments[0], "F4ONE one");
        EXPECT_EQ(comments[1], "F4TWO two");
    }
}

// A finished file whose last line has no line end gives that line too, once a
// poll finds the file no longer growing (the polls a second apart here).
TEST_F(FileSourceBounds, AFinishedFileWithoutAFinalLineEndGivesEveryPacket) {
    TTestClock clock(APRSMobileProviderFile::kQuietMs);
    const std::string one = "F4ONE>APRS:!4903.50N/07201.75W-one";
    const std::string two = "F4TWO>APRS:!4903.50N/07201.75W-two";
    const std::string parsing = "Parsing data for APRS :\r\n";
    struct TCase {
        const char* what;
        std::string bytes;
    };
    const TCase cases[] = {
        {"plain", one + "\n" + two},
        {"plain, a lone CR last", one + "\r" + two + "\r"},
        {"trace",
         "APRSMobileProviderAgw::APRSMobileProviderAgw\r\n" + parsing + one + "\r\n\r\n" + parsing + two},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        APRSMobileProviderFile source(Write("finished.txt", c.bytes), false);
        source.Draw = [] { return 0; };
        EXPECT_EQ(PollNames(source, 3, 8), (std::vector<std::string>{"F4ONE", "F4TWO", "F4ONE"}));
    }
}

// A line written in two pieces, 30 ms apart, while the mobiles window polls
// every 10 ms: however many polls find the file unchanged meanwhile, the line
// comes whole. A file whose last line has no line end gives it once the file
// has not grown for the quiet time, not before.
TEST_F(FileSourceBounds, ALineWrittenInPiecesWaitsForTheFileToBeQuiet) {
    const std::string header = "APRSMobileProviderAgw::APRSMobileProviderAgw\r\n";
    struct TCase {
        const char* what;
        std::string written, rest;
    };
    const TCase cases[] = {
        {"plain", "F4ONE>APRS:!4903.50N/07201.75W-one\nF4TWO>APRS:!4903.5", "0N/07201.75W-two\n"},
        {"trace",
         header + "Parsing data for APRS :\r\nF4ONE>APRS:!4903.50N/07201.75W-one\r\n\r\n"
                  "Parsing data for APRS :\r\nF4TWO>APRS:!4903.5",
         "0N/07201.75W-two"},
        {"plain, a lone CR last", "F4ONE>APRS:!4903.50N/07201.75W-one\rF4TWO>APRS:!4903.5",
         "0N/07201.75W-two\r"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TTestClock clock;
        const std::string path = Write("pieces.txt", c.written);
        APRSMobileProviderFile source(path, false);
        source.Draw = [] { return 0; };
        std::vector<std::string> comments;
        auto poll = [&] {
            TGPSWayPoint record;
            if (source.GetPosition(record)) comments.push_back(record.name + " " + record.comment);
            clock.Advance(10);
        };
        for (int i = 0; i < 3; ++i)
            poll();
        EXPECT_EQ(comments, std::vector<std::string>{"F4ONE one"}) << "the line's first piece is not taken";
        Append(path, c.rest);
        // The rest has no line end in the trace: it waits for the quiet time.
        for (std::int64_t waited = 0; waited < APRSMobileProviderFile::kQuietMs - 20; waited += 10)
            poll();
        ASSERT_GE(comments.size(), 1u);
        EXPECT_EQ(comments[0], "F4ONE one");
        if (c.rest.back() == '\n' || c.rest.back() == '\r') {
            ASSERT_GE(comments.size(), 2u);
        } else {
            EXPECT_EQ(comments.size(), 1u) << "the last line is not taken while the file may still grow";
            for (int i = 0; i < 4; ++i)
                poll();
            ASSERT_GE(comments.size(), 2u);
        }
        EXPECT_EQ(comments[1], "F4TWO two");
    }
}

} // namespace

// The trace our AGW source writes of what direwolf heard (packets made by
// gen_packets) replays every packet it parsed, in order, and then again.
class FileSourceDirewolf : public TDirewolfTest {};

TEST_F(FileSourceDirewolf, OurTraceOfWhatDirewolfHeardReplaysEveryPacket) {
    TraceFolder folder;
    folder.StartAfresh();
    const std::vector<std::string> sent = {
        "N0CALL>APRS,WIDE1-1:!4852.34N/00220.12E>Hello",
        "F4ABC-9>APRS:=4500.00N/00600.00E-Test",
        "F4GPS>GPS:$GPGLL,4400.00,N,00500.00,E,120000,A",
        "F4XYZ-7>APRS:!4300.00N/00400.00E>Last",
    };
    ASSERT_TRUE(engine->StartClient(*TAgw::Get())) << engine->Output();
    std::vector<std::string> heard;
    {
        APRSMobileProviderAgw source(true);
        ASSERT_TRUE(source.status.empty()) << source.status;
        ASSERT_TRUE(engine->Feed(sent));
        TGPSWayPoint record;
        while (heard.size() < sent.size() && aprs_test::PollAgw(source, record))
            heard.push_back(record.name);
    }
    ASSERT_EQ(heard, (std::vector<std::string>{"N0CALL", "F4ABC-9", "F4GPS", "F4XYZ-7"})) << engine->Output();
    APRSMobileProviderFile replay(folder.TracePath(), false);
    replay.Draw = [] { return 0; };
    ASSERT_TRUE(replay.IsAgwTrace()) << testing_support::ReadBytes(folder.TracePath());
    std::vector<std::string> expected = heard;
    expected.push_back(heard[0]);
    EXPECT_EQ(PollNames(replay, expected.size(), 20), expected)
        << testing_support::ReadBytes(folder.TracePath());
}
