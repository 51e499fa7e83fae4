// What killed saves and exports leave in the user's folder: a temporary file
// whose maker is gone goes at the next save into that folder, whatever its age
// and the file it stood for; one that a live process holds is never touched.
#include "platform/atomic_file.h"

#include "file_names.h"
#include "other_user.h"
#include "peers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace platform;
using testing_support::FileNamesIn;
using testing_support::OtherGroupId;
using testing_support::OtherUserId;
using testing_support::ReadBytes;
using testing_support::RunAsOtherUser;
using testing_support::TPausedChild;

TEST(SaveLeftovers, ATemporaryFileWhoseMakerIsGoneGoesAtTheNextSaveIntoItsFolder) {
    const std::string folder = testing_support::OtherUserFolder() + "exports/";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(chown(folder.c_str(), OtherUserId(), OtherGroupId()), 0);
    // Killed (kill -9) while an export's file was staged and a save was writing.
    TPausedChild killed([&](const std::function<void()>& pause) {
        const TSaveTemp staged = CreateSaveTemp(folder + "walk.gpx", ".gpx");
        AtomicFile save(folder + "doc.vmr", TNameOrigin::User);
        if (staged.fd < 0 || !save.Open() || !save.Write("half")) return std::string("not made");
        pause();
        return std::string("not killed");
    });
    ASSERT_TRUE(killed.WaitForPause());
    killed.Kill();
    ASSERT_EQ(FileNamesIn(folder).size(), 2u);
    // A live process's, stopped while it writes.
    TPausedChild live([&](const std::function<void()>& pause) {
        AtomicFile save(folder + "track.gpx", TNameOrigin::User);
        if (!save.Open() || !save.Write("<gpx>")) return std::string("not made");
        pause();
        return std::string(save.Write("</gpx>") && save.Commit() ? "saved" : "failed");
    });
    ASSERT_TRUE(live.WaitForPause());
    std::vector<std::string> names = FileNamesIn(folder);
    ASSERT_EQ(names.size(), 3u);
    std::string held;
    for (const std::string& name : names)
        if (name.starts_with("track.gpx")) held = name;
    ASSERT_FALSE(held.empty());

    // The next save into the folder, of another file, a moment later.
    const std::string said = RunAsOtherUser([&] {
        return std::string(WriteFileAtomically(folder + "notes.txt", "notes", TNameOrigin::User) ? "saved"
                                                                                                 : "failed");
    });
    EXPECT_EQ(said, "saved");
    std::vector<std::string> expected = {"notes.txt", held};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FileNamesIn(folder), expected) << "the killed process's files went, the live one's stayed";
    EXPECT_EQ(ReadBytes(folder + held), "<gpx>");
    live.Resume();
    EXPECT_EQ(live.Finish(), "saved");
    EXPECT_EQ(ReadBytes(folder + "track.gpx"), "<gpx></gpx>");
    EXPECT_EQ(FileNamesIn(folder), (std::vector<std::string>{"notes.txt", "track.gpx"}));
}
