// XML GPS files followed by what a crash, an old editor or a copy leaves after
// them (made here from the gpsbabel fixtures): NUL bytes, a Ctrl-Z end mark and
// blanks are no data and no damage, in a file under 4 KB and in a larger one.
// Whatever follows a whole document is no part of it. A document cut before its
// padding, or before zero bytes with data after them, is damaged where it was cut,
// whatever the file's size.
#include "gps/files/gps_formats.h"
#include "gps/files/gps_readers.h"
#include "gps_test_support.h"
#include "process_io.h"

#include "platform/progress.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using gps_test::Fixture;
using gps_test::WriteFile;

// The fixture made larger than 4 KB by a comment after its second line (the
// detectors look at the first two).
std::string Larger(std::string text) {
    text.insert(text.find('\n', text.find('\n') + 1) + 1, "<!-- " + std::string(6000, 'x') + " -->\n");
    return text;
}

std::size_t Loaded(const std::string& path, platform::TOutcome& outcome) {
    TGPSFile data;
    outcome = data.Load(path, false, nullptr, true);
    return GpsDataCount(data);
}

} // namespace

TEST(XmlPadding, PaddingAfterTheDocumentIsNoData) {
    const std::string zeros(3000, '\0');
    const struct {
        const char* what;
        std::string bytes;
    } paddings[] = {
        {"NUL bytes", zeros},
        {"a megabyte of NUL bytes", std::string(std::size_t{1} << 20, '\0')},
        {"an end mark", "\x1A"},
        {"a line end and an end mark", "\r\n\x1A"},
        {"an end mark and NUL bytes", "\x1A" + zeros},
        {"blanks and NUL bytes", " \r\n\t" + zeros},
    };
    for (const char* fixture : {"babel.gpx", "babel.tcx", "babel.rdn"}) {
        for (const bool larger : {false, true}) {
            const std::string text = larger ? Larger(testing_support::ReadBytes(Fixture(fixture)))
                                            : testing_support::ReadBytes(Fixture(fixture));
            ASSERT_EQ(text.size() > 4096, larger);
            const std::string name = std::string("padded.") + (std::string(fixture).substr(6));
            platform::TOutcome outcome;
            const std::size_t count = Loaded(WriteFile(name, text), outcome);
            ASSERT_TRUE(outcome.Ok()) << outcome.Message();
            ASSERT_GT(count, 0u);
            for (const auto& padding : paddings) {
                SCOPED_TRACE(std::string(fixture) + (larger ? " larger" : "") + ", " + padding.what);
                EXPECT_EQ(Loaded(WriteFile(name, text + padding.bytes), outcome), count);
                EXPECT_TRUE(outcome.Ok()) << outcome.Message();
            }
        }
    }
}

// A whole document is read whatever follows its root: NUL bytes and then more
// bytes (a second copy, text, binary) are no part of it, in a file under 4 KB
// (whose zero bytes are met in its head) and in a larger one.
TEST(XmlPadding, AWholeDocumentIsReadWhateverFollowsIt) {
    const std::string zeros(3000, '\0');
    const struct {
        const char* what;
        std::string bytes;
    } tails[] = {
        {"text", "trailing words\r\n"},
        {"NUL bytes and text", zeros + "trailing words\r\n"},
        {"a NUL byte and binary", std::string("\0\x01\x02\xFF\xFE<\x80", 8)},
        {"text, NUL bytes and text", "trailing" + zeros + "words"},
        {"a line end, NUL bytes and an end mark", "\r\n" + zeros + "\x1A more"},
    };
    for (const char* fixture : {"babel.gpx", "babel.tcx", "babel.rdn"}) {
        for (const bool larger : {false, true}) {
            const std::string text = larger ? Larger(testing_support::ReadBytes(Fixture(fixture)))
                                            : testing_support::ReadBytes(Fixture(fixture));
            const std::string name = std::string("followed.") + (std::string(fixture).substr(6));
            platform::TOutcome outcome;
            const std::size_t count = Loaded(WriteFile(name, text), outcome);
            ASSERT_TRUE(outcome.Ok()) << outcome.Message();
            ASSERT_GT(count, 0u);
            for (const auto& tail : tails) {
                for (const bool twice : {false, true}) {
                    SCOPED_TRACE(std::string(fixture) + (larger ? " larger" : "") + ", " + tail.what +
                                 (twice ? " and the document again" : ""));
                    EXPECT_EQ(Loaded(WriteFile(name, text + tail.bytes + (twice ? text : "")), outcome),
                              count);
                    EXPECT_TRUE(outcome.Ok()) << outcome.Message();
                }
            }
        }
    }
}

// Its neighbour: a document cut inside, NUL bytes after the cut and more bytes
// after them, is damaged where it was cut, whether the NUL bytes fall in the first
// 4 KB of the file or after them: what was read up to the cut is kept, as for the
// same cut document followed by NUL bytes alone, and the message says where.
TEST(XmlPadding, ADocumentCutBeforeZeroBytesAndDataIsReadUpToTheCutWhateverItsSize) {
    for (const char* fixture : {"babel.gpx", "babel.tcx", "babel.rdn"}) {
        for (const bool larger : {false, true}) {
            SCOPED_TRACE(std::string(fixture) + (larger ? " larger" : ""));
            const std::string whole = testing_support::ReadBytes(Fixture(fixture));
            const std::string text = larger ? Larger(whole) : whole;
            // Cut before the closing tags of its last elements.
            const std::size_t cut = text.rfind("</", text.rfind("</", text.rfind("</") - 1) - 1);
            ASSERT_NE(cut, std::string::npos);
            ASSERT_EQ(cut + 100 > 4096, larger);
            const std::string name = std::string("cut and followed.") + (std::string(fixture).substr(6));
            platform::TOutcome padded;
            const std::size_t kept =
                Loaded(WriteFile(name, text.substr(0, cut) + std::string(100, '\0')), padded);
            ASSERT_TRUE(padded.KeptWhatWasRead()) << padded.Message();
            ASSERT_GT(kept, 0u);
            for (const std::string& after :
                 {text, std::string("trailing words"), std::string("\x01\xFF<", 3)}) {
                platform::TOutcome outcome;
                const std::string path =
                    WriteFile(name, text.substr(0, cut) + std::string(100, '\0') + after);
                EXPECT_EQ(Loaded(path, outcome), kept);
                EXPECT_TRUE(outcome.KeptWhatWasRead()) << outcome.Message();
                EXPECT_NE(outcome.Message().find("damaged"), std::string::npos) << outcome.Message();
            }
        }
    }
}

// Padding of any size is looked at a piece at a time with Stop heard: a few
// bytes of GPS file followed by a great deal of blanks or NUL bytes stop at
// once when the user asks, the padding not read to its end.
TEST(XmlPadding, StopIsHeardWhilePaddingIsLookedAt) {
    const std::int64_t padding = std::int64_t{64} << 20;
    for (const char* fixture : {"babel.gpx", "babel.tcx", "babel.rdn"}) {
        for (const char byte : {' ', '\0'}) {
            SCOPED_TRACE(std::string(fixture) + (byte == ' ' ? ", blanks" : ", NUL bytes"));
            const std::string text = testing_support::ReadBytes(Fixture(fixture));
            ASSERT_LT(text.size(), 4096u) << "NUL bytes in the head are looked at forward";
            const std::string path = WriteFile(std::string("stopped.") + (std::string(fixture).substr(6)),
                                               text + std::string(static_cast<std::size_t>(padding), byte));
            // Stop pressed as the first progress is shown.
            platform::TCallbackProgress* shown = nullptr;
            platform::TCallbackProgress progress([&](std::int64_t, std::int64_t) { shown->Stop(); });
            shown = &progress;
            TGPSFile data;
            const std::int64_t before = testing_support::BytesReadByProcess();
            const platform::TOutcome outcome = data.Load(path, false, nullptr, true, progress);
            const std::int64_t read = testing_support::BytesReadByProcess() - before;
            EXPECT_TRUE(outcome.WasCancelled()) << outcome.Message();
            EXPECT_LT(read, padding / 8) << "the padding was read on after Stop";
        }
    }
}

// Zero bytes between a document's elements, the document going on after them:
// read as in a file whose zero bytes come after its first 4 KB, where they are
// text between elements, whatever the file's size.
TEST(XmlPadding, ZeroBytesInsideADocumentAreReadAsInALargerFile) {
    for (const bool larger : {false, true}) {
        SCOPED_TRACE(larger ? "larger" : "small");
        const std::string whole = testing_support::ReadBytes(Fixture("babel.gpx"));
        const std::string text = larger ? Larger(whole) : whole;
        const std::size_t middle = text.find("<trk>");
        ASSERT_NE(middle, std::string::npos);
        ASSERT_EQ(middle > 4096, larger);
        platform::TOutcome outcome;
        const std::size_t count = Loaded(WriteFile("clean.gpx", text), outcome);
        ASSERT_TRUE(outcome.Ok()) << outcome.Message();
        const std::string path = WriteFile(
            "zeros inside.gpx", text.substr(0, middle) + std::string(100, '\0') + text.substr(middle));
        EXPECT_EQ(Loaded(path, outcome), count);
        EXPECT_TRUE(outcome.Ok()) << outcome.Message();
    }
}

// A crash that cut the document and padded the file: what is missing is
// missing, and the points before the cut are kept.
TEST(XmlPadding, ADocumentCutBeforeItsPaddingIsDamaged) {
    const std::string text = testing_support::ReadBytes(Fixture("babel.gpx"));
    const std::size_t cut = text.rfind("<trkpt");
    ASSERT_NE(cut, std::string::npos);
    const std::string path = WriteFile("cut.gpx", text.substr(0, cut + 10) + std::string(3000, '\0'));
    TGPSFile data;
    const platform::TOutcome outcome = data.Load(path, false, nullptr, true);
    EXPECT_FALSE(outcome.Ok());
    EXPECT_NE(outcome.Message().find("' is damaged at line"), std::string::npos) << outcome.Message();
    ASSERT_EQ(data.tracks.size(), 1u);
    EXPECT_EQ(data.tracks[0].points.size(), 5u);
}
