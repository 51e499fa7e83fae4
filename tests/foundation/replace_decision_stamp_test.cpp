// A file that differs from what would be written only in the line saying when it
// was written holds the same data: the decision leaves it as it is. Any other
// difference, or a stamp line only one of them has, is a change.
#include "../support/peers.h"
#include "foundation/replace_decision.h"
#include "foundation/write_permit.h"
#include "recording_ui.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct StampCase {
    const char* what;
    std::string there;   // the file as it is
    std::string written; // what the export wrote
    bool holds;
};

TEST(ReplaceDecisionStampTest, OnlyTheStampLineMayDiffer) {
    const std::string gpx = "<?xml version=\"1.0\"?>\n<gpx>\n  <metadata>\n";
    const std::string points =
        "  </metadata>\n  <wpt lat=\"45\" lon=\"6\">\n    <time>2020-05-01T10:00:00Z</time>\n";
    const std::string later =
        "  </metadata>\n  <wpt lat=\"45\" lon=\"6\">\n    <time>2020-05-01T11:00:00Z</time>\n";
    const StampCase cases[] = {
        {"the stamp alone differs", gpx + "    <time>2001-01-01T00:00:00Z</time>\n" + points + "</gpx>\n",
         gpx + "    <time>2026-12-17T03:10:00Z</time>\n" + points + "</gpx>\n", true},
        {"a point's own time differs too",
         gpx + "    <time>2001-01-01T00:00:00Z</time>\n" + points + "</gpx>\n",
         gpx + "    <time>2026-12-17T03:10:00Z</time>\n" + later + "</gpx>\n", false},
        {"the head before the stamp differs", "<gpx a>\n<time>1</time>\nsame\n",
         "<gpx b>\n<time>2</time>\nsame\n", false},
        {"the written file has more after it", "<gpx>\n<time>1</time>\nsame\n",
         "<gpx>\n<time>2</time>\nsame\nmore\n", false},
        {"only one has a stamp line", "<gpx>\nsame\n", "<gpx>\n<time>2</time>\nsame\n", false},
        {"a stamp that does not start its line", "<gpx> <time>1</time>\nsame\n",
         "<gpx> <time>2</time>\nsame\n", false},
        {"no difference at all", "<gpx>\n<time>1</time>\nsame\n", "<gpx>\n<time>1</time>\nsame\n", true},
        {"a stamp line without its line end", "<gpx>\n<time>1</time>", "<gpx>\n<time>2</time>", false},
    };
    const std::string folder = testing_support::TempFolder();
    for (const StampCase& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::WriteBytes(folder + "there.gpx", c.there);
        testing_support::WriteBytes(folder + "written.gpx", c.written);
        EXPECT_EQ(FileHoldsFile(folder + "there.gpx", folder + "written.gpx", "<time>"), c.holds);
        // Without a stamp line the files must be the same to the byte.
        EXPECT_EQ(FileHoldsFile(folder + "there.gpx", folder + "written.gpx", ""), c.there == c.written);
    }
}

// The decision of an export: the file whose stamp alone differs is unchanged,
// asked about by nobody.
TEST(ReplaceDecisionStampTest, AFileWhoseStampAloneDiffersIsUnchanged) {
    const std::string folder = testing_support::TempFolder();
    testing_support::WriteBytes(folder + "track.txt", "Version 2\n#Monday 1 January 2001 00:00:00\nT 1\n");
    testing_support::WriteBytes(folder + "new.txt", "Version 2\n#Thursday 17 December 2026 03:10:00\nT 1\n");
    std::vector<TReplaceTarget> targets{
        {folder + "track.txt", platform::TNameOrigin::User, folder + "new.txt"}};
    targets[0].stampLine = "#";
    ASSERT_TRUE(DecideReplacements(targets, folder + "track.txt").Ok());
    EXPECT_TRUE(targets[0].unchanged);
}

} // namespace

namespace {

// An export's one question names a file that another program changes while it
// shows: the Yes was for what the user was shown, so the files are looked at and
// asked about again, and a No writes nothing.
TEST(ReplaceDecisionStampTest, AFileChangedWhileTheQuestionShowsIsAskedAboutAgain) {
    const std::string folder = testing_support::TempFolder();
    const std::string side = folder + "trip_map.txt";
    testing_support::WriteBytes(side, "an older side file\n");
    testing_support::WriteBytes(folder + "new.txt", "what the export writes\n");
    testing_support::ScopedRecordingUi ui;
    ui->answers = {platform::Answer::Yes, platform::Answer::No};
    int asked = 0;
    ui->whileAsked = [&] {
        if (++asked == 1) testing_support::WriteBytes(side, "written meanwhile by another program\n");
    };
    std::vector<TReplaceTarget> targets{{side, platform::TNameOrigin::Derived, folder + "new.txt"}};
    EXPECT_TRUE(DecideReplacements(targets, TAgreed()).WasCancelled());
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(ui->messages.size(), 2u);
    EXPECT_EQ(ui->messages[0].text, ui->messages[1].text) << "the same question, asked again";

    // Unchanged while asked: one question, and its Yes lets the writer replace it.
    ui->answers = {platform::Answer::Yes};
    EXPECT_TRUE(DecideReplacements(targets, TAgreed()).Ok());
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(MayWrite(side, platform::TNameOrigin::Derived).Ok());
    EXPECT_EQ(asked, 3) << "the writer's permit does not ask again";
}

} // namespace
