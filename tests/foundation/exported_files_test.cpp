// The record of what exports wrote vouches for a file only to the scope that
// wrote it, and only while the file holds exactly those bytes: a file changed
// in its identity, size or times is told at once without a read; one whose
// stamp is as recorded is read once, and its bytes decide.
#include "foundation/exported_files.h"

#include "peers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

platform::TContentMark MarkOf(std::string_view bytes) {
    platform::TContentDigest digest;
    digest.Add(bytes);
    return digest.Mark();
}

// Counts the bytes reported, and stops when asked to.
struct TCountingProgress : platform::TProgress {
    void Report(std::int64_t, std::int64_t) override { ++reports; }
    bool Cancelled() const override { return stop; }
    int reports = 0;
    bool stop = false;
};

} // namespace

TEST(ExportedFiles, OnlyTheBytesWrittenAndOnlyForTheirScope) {
    const std::string folder = testing_support::TempFolder();
    const std::string path = folder + "trip.map";
    testing_support::WriteBytes(path, "calibration 1");
    const TExportScope scope = NewExportScope();
    RecordExported(path, MarkOf("calibration 1"), scope);
    TCountingProgress progress;

    TExportedCheck check = CheckExported(path, scope, progress);
    EXPECT_EQ(check.state, TExportedCheck::Unchanged);
    EXPECT_EQ(check.now, MarkOf("calibration 1"));
    EXPECT_EQ(progress.reports, 1) << "read once";
    EXPECT_TRUE(ExportedAndUntouched(path, scope));
    // Another opening of a window, or none, has no word for it.
    EXPECT_EQ(CheckExported(path, NewExportScope(), progress).state, TExportedCheck::NotRecorded);
    EXPECT_EQ(CheckExported(path, 0, progress).state, TExportedCheck::NotRecorded);
    EXPECT_FALSE(ExportedAndUntouched(path, 0));

    // Stop while it is read: nothing is vouched for.
    progress.stop = true;
    EXPECT_EQ(CheckExported(path, scope, progress).state, TExportedCheck::Stopped);
    progress.stop = false;

    // Another file put in its place, of the same size: told without a read.
    const std::string other = folder + "other.map";
    testing_support::WriteBytes(other, "calibration 2");
    ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
    progress.reports = 0;
    EXPECT_EQ(CheckExported(path, scope, progress).state, TExportedCheck::Changed);
    EXPECT_EQ(progress.reports, 0) << "a changed stamp needs no read";
    EXPECT_FALSE(ExportedAndUntouched(path, scope));
}

// A file whose identity, size and times are all as recorded, and whose bytes are
// not what was written (an edit of the same size within one tick of the clock
// leaves just that): its bytes decide, and it is the user's.
TEST(ExportedFiles, AStampAsRecordedIsNoProofTheBytesAre) {
    const std::string path = testing_support::TempFolder() + "trip.map";
    testing_support::WriteBytes(path, "calibration 1");
    const TExportScope scope = NewExportScope();
    // The record says the export wrote other bytes of that size into this very state of the file.
    RecordExported(path, MarkOf("calibration 2"), scope);
    TCountingProgress progress;
    EXPECT_TRUE(ExportedAndUntouched(path, scope)) << "the stamp alone tells nothing here";
    const TExportedCheck check = CheckExported(path, scope, progress);
    EXPECT_EQ(check.state, TExportedCheck::Changed);
    EXPECT_EQ(check.now, MarkOf("calibration 1"));
}

// What the record cannot vouch for is not recorded: a file that is not there, or
// holds another size than was written, and anything of no scope.
TEST(ExportedFiles, NothingIsRecordedThatIsNotWhatWasWritten) {
    const std::string folder = testing_support::TempFolder();
    const TExportScope scope = NewExportScope();
    TCountingProgress progress;
    RecordExported(folder + "missing.map", MarkOf("x"), scope);
    EXPECT_EQ(CheckExported(folder + "missing.map", scope, progress).state, TExportedCheck::NotRecorded);
    testing_support::WriteBytes(folder + "short.map", "abc");
    RecordExported(folder + "short.map", MarkOf("abcd"), scope);
    EXPECT_EQ(CheckExported(folder + "short.map", scope, progress).state, TExportedCheck::NotRecorded);
    testing_support::WriteBytes(folder + "none.map", "abc");
    RecordExported(folder + "none.map", MarkOf("abc"), 0);
    EXPECT_EQ(CheckExported(folder + "none.map", 0, progress).state, TExportedCheck::NotRecorded);
}
