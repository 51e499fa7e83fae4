// An export's files staged beside their targets: a writer writes a staged file
// as it is (no temporary file of its own), its maker holds it until it is put
// in place, and the files of an export that was killed go at the next save or
// export into the folder, never those of one still running.
#include "output/staged_files.h"
#include "platform/atomic_file.h"
#include "platform/save_temps.h"

#include "file_names.h"
#include "other_user.h"
#include "peers.h"
#include "recording_ui.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using testing_support::FileNamesIn;
using testing_support::ReadBytes;
using testing_support::TPausedChild;

namespace {

// An export of name into folder, staged and written, that stops before its file is put in place.
TPausedChild::Work StagedExport(const std::string& folder, const std::string& name,
                                const std::string& bytes) {
    return [=](const std::function<void()>& pause) {
        TStagedFiles staged;
        const std::string temp = staged.TempFor(folder + name, platform::TNameOrigin::User);
        if (temp.empty()) return std::string("not staged");
        platform::AtomicFile file(temp, platform::TNameOrigin::User);
        if (!file.Open() || !file.Write(bytes) || !file.Commit()) return std::string("not written");
        pause();
        return std::string(staged.Decide({}).Ok() && staged.PutInPlace().Ok() ? "exported" : "failed");
    };
}

} // namespace

TEST(StagedFiles, AKilledExportsFilesGoAtTheNextSaveIntoTheFolderALiveOnesStay) {
    testing_support::UseTemporaryStateFolder();
    const std::string folder = testing_support::OtherUserFolder() + "exports/";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(chown(folder.c_str(), testing_support::OtherUserId(), testing_support::OtherGroupId()), 0);
    TPausedChild killed(StagedExport(folder, "walk.gpx", "<gpx>walk</gpx>"));
    ASSERT_TRUE(killed.WaitForPause());
    const std::vector<std::string> staged = FileNamesIn(folder);
    ASSERT_EQ(staged.size(), 1u) << "the staged file alone: the writer made no temporary file of its own";
    EXPECT_EQ(ReadBytes(folder + staged[0]), "<gpx>walk</gpx>");
    killed.Kill(); // while its files were to be put in place

    TPausedChild live(StagedExport(folder, "track.gpx", "<gpx>track</gpx>"));
    ASSERT_TRUE(live.WaitForPause());
    std::string held;
    for (const std::string& name : FileNamesIn(folder))
        if (name.starts_with("track.gpx")) held = name;
    ASSERT_FALSE(held.empty());

    const std::string said = testing_support::RunAsOtherUser([&] {
        return std::string(
            platform::WriteFileAtomically(folder + "notes.txt", "notes", platform::TNameOrigin::User)
                ? "saved"
                : "failed");
    });
    EXPECT_EQ(said, "saved");
    std::vector<std::string> expected = {"notes.txt", held};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FileNamesIn(folder), expected) << "the killed export's file went, the live one's stayed";
    EXPECT_EQ(ReadBytes(folder + held), "<gpx>track</gpx>");
    live.Resume();
    EXPECT_EQ(live.Finish(), "exported");
    EXPECT_EQ(ReadBytes(folder + "track.gpx"), "<gpx>track</gpx>");
    EXPECT_EQ(FileNamesIn(folder), (std::vector<std::string>{"notes.txt", "track.gpx"}));
}

// Each staged file stays open (its lock) until it is in place: an export of
// more files than the process may hold open at its start still stages them all.
TEST(StagedFiles, MoreFilesThanTheOpenFileLimitAllowedAtTheStartAreStaged) {
    const std::string folder = testing_support::OtherUserFolder() + "pictures/";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(chown(folder.c_str(), testing_support::OtherUserId(), testing_support::OtherGroupId()), 0);
    constexpr int kFiles = 300;
    TPausedChild run([&](const std::function<void()>&) {
        rlimit limit{};
        if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_max < 2 * kFiles)
            return std::string("no room");
        limit.rlim_cur = 64;
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return std::string("no limit");
        TStagedFiles staged;
        int made = 0;
        for (int i = 0; i < kFiles; ++i)
            if (!staged.TempFor(folder + "p" + std::to_string(i) + ".jpg", platform::TNameOrigin::Derived)
                     .empty())
                ++made;
        return std::to_string(made);
    });
    EXPECT_EQ(run.Finish(), std::to_string(kFiles));
    EXPECT_TRUE(FileNamesIn(folder).empty()) << "an export that was not put in place leaves nothing";
}

// A road book of thousands of pictures stages more files than the system lets
// one process hold open (hard limit and all): each staged file is closed once
// written, kept as the export's own by its record, and the export puts every
// one in place, those its writers wrote by name (with what they hold, noted as
// they wrote it) and those it wrote itself.
TEST(StagedFiles, AnExportOfMoreFilesThanTheProcessMayHoldOpenIsWrittenWhole) {
    testing_support::UseTemporaryStateFolder();
    const std::string folder = testing_support::OtherUserFolder() + "book/";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(chown(folder.c_str(), testing_support::OtherUserId(), testing_support::OtherGroupId()), 0);
    constexpr int kFiles = 150; // of each kind, against a limit of 64
    TPausedChild run([&](const std::function<void()>&) {
        const rlimit limit{64, 64};
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return std::string("no limit");
        TStagedFiles staged;
        for (int i = 0; i < kFiles; ++i) {
            const std::string page = "page_" + std::to_string(i);
            const platform::TOutcome outcome =
                staged.Stage(folder + page + "_map.jpg", platform::TNameOrigin::Derived, page + " map");
            if (!outcome) return "staged " + std::to_string(i) + ": " + outcome.Message();
            const std::string temp =
                staged.TempFor(folder + page + "_curve.gif", platform::TNameOrigin::Derived);
            if (temp.empty()) return "no temporary file for " + page;
            platform::AtomicFile file(temp, platform::TNameOrigin::User);
            if (!file.Open() || !file.Write(page + " curve") || !file.Commit()) return "not written: " + page;
        }
        if (FileNamesIn(folder).size() != 2 * kFiles)
            return std::string("a writer made a temporary file of its own");
        if (const platform::TOutcome decided = staged.Decide({}); !decided) return decided.Message();
        if (const platform::TOutcome put = staged.PutInPlace(); !put) return put.Message();
        return std::string("exported");
    });
    EXPECT_EQ(run.Finish(), "exported");
    EXPECT_EQ(FileNamesIn(folder).size(), 2u * kFiles) << "every file in place, no temporary file left";
    for (int i = 0; i < kFiles; i += 37) {
        const std::string page = "page_" + std::to_string(i);
        EXPECT_EQ(ReadBytes(folder + page + "_map.jpg"), page + " map");
        EXPECT_EQ(ReadBytes(folder + page + "_curve.gif"), page + " curve");
    }
    EXPECT_EQ(ReadBytes(folder + "page_149_curve.gif"), "page_149 curve");
}

// An export looks for what killed saves left once, after all its files are in
// place: each look reads every record, and one a file made an export of
// thousands of files quadratic (bench/staged_files_bench.cpp times it).
TEST(StagedFiles, AnExportLooksForLeftoversOnceWhateverItsNumberOfFiles) {
    for (const int files : {1, 40}) {
        const std::string folder = testing_support::TempFolder();
        TStagedFiles staged;
        for (int i = 0; i < files; ++i)
            ASSERT_TRUE(staged
                            .Stage(folder + "p" + std::to_string(i) + ".jpg", platform::TNameOrigin::Derived,
                                   "picture " + std::to_string(files))
                            .Ok());
        ASSERT_TRUE(staged.Decide({}).Ok());
        const std::uint64_t before = platform::SaveLeftoverLooks();
        ASSERT_TRUE(staged.PutInPlace().Ok());
        EXPECT_EQ(platform::SaveLeftoverLooks() - before, 1u) << files << " files";
        EXPECT_EQ(ReadBytes(folder + "p0.jpg"), "picture " + std::to_string(files));
        EXPECT_EQ(FileNamesIn(folder).size(), static_cast<std::size_t>(files));
    }
}
