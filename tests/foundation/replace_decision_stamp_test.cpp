// A file that differs from what would be written only in the line saying when it
// was written holds the same data: the decision leaves it as it is. Any other
// difference, or a stamp line only one of them has, is a change.
#include "../support/inotify_counter.h"
#include "../support/peers.h"
#include "foundation/exported_files.h"
#include "foundation/replace_decision.h"
#include "foundation/write_permit.h"
#include "recording_ui.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {

platform::TContentMark MarkOf(std::string_view bytes) {
    platform::TContentDigest digest;
    digest.Add(bytes);
    return digest.Mark();
}

// One byte near its end changed in place, and its modification time put back:
// an edit that keeps the file, its size and its modification time.
void EditKeepingTimes(const std::string& path) {
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "!", 1, st.st_size - 2), 1);
    ::close(fd);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// A side file that an export of this scope wrote, with a line saying when it was
// written, to be replaced by other data: it is read once, and what would be
// written is compared with that same read. An edit made at any moment of the
// decision's reading is asked about: none falls between two reads of the file
// that tell two different states of it.
TEST(ReplaceDecisionStampTest, AnExportedSideFileIsReadOnceAndAnEditWhileItIsReadIsAskedAbout) {
    const std::string folder = testing_support::TempFolder();
    const std::string side = folder + "trip.txt";
    // Longer than a piece of any reader, so that a read of it takes several.
    const std::string body(300000, 'p');
    const std::string exported = "Version 2\n#Monday 1 January 2001 00:00:00\n" + body + "1\n";
    testing_support::WriteBytes(folder + "new.txt",
                                "Version 2\n#Thursday 17 December 2026 03:10:00\n" + body + "2\n");
    const TExportScope scope = NewExportScope();
    const auto exportAgain = [&] {
        testing_support::WriteBytes(side, exported);
        RecordExported(side, MarkOf(exported), scope);
    };
    const auto targets = [&] {
        std::vector<TReplaceTarget> t{{side, platform::TNameOrigin::Derived, folder + "new.txt"}};
        t[0].stampLine = "#";
        return t;
    };
    testing_support::ScopedRecordingUi ui;

    // Left as the export wrote it: replaced without a question, after one read.
    exportAgain();
    int reports = 0;
    platform::TCallbackProgress counting([&](std::int64_t, std::int64_t) { ++reports; });
    testing_support::OpenCounter opens(side);
    ASSERT_TRUE(opens.Watching());
    std::vector<TReplaceTarget> decided = targets();
    ASSERT_TRUE(DecideReplacements(decided, TAgreed({}, scope), counting).Ok());
    EXPECT_FALSE(decided[0].unchanged);
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    EXPECT_EQ(opens.Count(), 1) << "the file is read once";
    ASSERT_GT(reports, 0);

    // Edited at each report of that reading: asked about, and a No keeps it.
    for (int at = 1; at <= reports; ++at) {
        SCOPED_TRACE("edited at report " + std::to_string(at));
        exportAgain();
        int report = 0;
        bool edited = false;
        platform::TCallbackProgress editing([&](std::int64_t, std::int64_t) {
            if (++report == at) {
                EditKeepingTimes(side);
                edited = true;
            }
        });
        ui->messages.clear();
        ui->answers = {platform::Answer::No};
        decided = targets();
        const platform::TOutcome outcome = DecideReplacements(decided, TAgreed({}, scope), editing);
        ASSERT_TRUE(edited);
        EXPECT_TRUE(outcome.WasCancelled()) << "replaced without a question";
        EXPECT_EQ(ui->messages.size(), 1u);
    }
}

} // namespace
