// What saves in place say of the file they leave: a file cut by another program
// meanwhile, a put-back that failed into a file renamed aside (that file named,
// not the other program's file under the old name), and the earlier saves of a
// file that did not finish, said by the save that finishes.
#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/unfinished_save.h"
#include "foundation/write_permit.h"
#include "platform/atomic_file.h"
#include "platform/file_folder.h"
#include "platform/older_copy.h"

#include "other_user.h"
#include "peers.h"
#include "recording_ui.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

using platform::TSaveFailure;
using platform::TSaveFailureKind;

TEST(SaveStateMessages, EachFailureNamesTheFileThatHoldsWhatItSays) {
    const std::string path = "/data/doc.ini";
    const std::string copy = "/state/Tervolen/older-Ab12Cd-doc.ini";
    const struct {
        const char* name;
        TSaveFailure failure;
        std::string said;
    } cases[] = {
        {"put back failed",
         {TSaveFailureKind::PutBackFailed, EFBIG, copy, {}},
         qorUtil::FormatC(LoadStr(strid::SavePutBackFailed).c_str(), path.c_str(), std::strerror(EFBIG),
                          copy.c_str())},
        {"put back failed into the file renamed aside",
         {TSaveFailureKind::PutBackFailed, EFBIG, copy, path + ".bak"},
         qorUtil::FormatC(LoadStr(strid::SavePutBackFailedAside).c_str(), path.c_str(),
                          (path + ".bak").c_str(), std::strerror(EFBIG), (path + ".bak").c_str(),
                          copy.c_str())},
        {"cut meanwhile",
         {TSaveFailureKind::Shortened, 0, copy, {}},
         qorUtil::FormatC(LoadStr(strid::SaveShortenedMeanwhile).c_str(), path.c_str(), copy.c_str())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SaveFailure(path, c.failure).Message(), c.said);
    }
}

// A save killed half-way, then a save of the same file that finishes: the
// second says the first, naming its copy, once; the next open says nothing.
TEST(SaveStateMessages, ASaveThatFinishesSaysTheEarlierSaveThatDidNot) {
    testing_support::UseTemporaryStateFolder();
    const std::string path = testing_support::OtherUsersFileInRefusingFolder("doc.vmr", "older");
    ASSERT_TRUE(testing_support::KillSaveAfterWriting(path, "half"));
    const std::vector<platform::TUnfinishedSave> unfinished = platform::UnfinishedSavesOf(path);
    ASSERT_EQ(unfinished.size(), 1u);
    const std::string said = testing_support::RunAsOtherUser([&] {
        testing_support::ScopedRecordingUi ui;
        SaySettledUnfinishedSaves();
        const bool saved = platform::WriteFileAtomically(path, "newer", platform::TNameOrigin::User);
        platform::SettledSaveNotice().Install(nullptr);
        std::string texts = saved ? "saved" : "failed";
        for (const testing_support::ShownMessage& message : ui->messages)
            texts += "|" + message.text;
        return texts;
    });
    EXPECT_EQ(said, "saved|" + qorUtil::FormatC(LoadStr(strid::SaveSettledEarlier).c_str(), path.c_str(),
                                                unfinished[0].copy.c_str()));
    EXPECT_TRUE(TakeUnfinishedSaveMessages(path).empty());
    EXPECT_EQ(testing_support::ReadBytes(unfinished[0].copy), "older") << "the copy said stays";
}

// A state folder that is a link to nothing: a save in place says what it is,
// not "File exists" (what the system says of making a folder there); and so
// does a save into a folder under such a link.
TEST(SaveStateMessages, AStateFolderThatIsALinkToNothingIsSaidForWhatItIs) {
    const std::string state = testing_support::TempFolder();
    ASSERT_EQ(chmod(state.c_str(), 0755), 0); // the other user looks into it
    ASSERT_EQ(symlink((state + "gone").c_str(), (state + "Tervolen").c_str()), 0);
    const char* saved = getenv("XDG_STATE_HOME");
    const std::string savedState = saved ? saved : "";
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    const std::string path = testing_support::OtherUsersFileInRefusingFolder("doc.vmr", "older");
    const std::string said = testing_support::RunAsOtherUser([&] {
        TSaveFailure failure;
        if (platform::WriteFileAtomically(path, "new", platform::TNameOrigin::User, failure))
            return std::string("saved");
        return SaveFailure(path, failure).Message();
    });
    setenv("XDG_STATE_HOME", savedState.c_str(), 1);
    const std::string link = state + "Tervolen";
    const std::string reason = qorUtil::FormatC(LoadStr(strid::FolderIsLinkToNothing).c_str(), link.c_str(),
                                                (state + "gone").c_str());
    EXPECT_EQ(said, qorUtil::FormatC(LoadStr(strid::SaveOlderNotKept).c_str(), path.c_str(),
                                     (link + "/").c_str(), reason.c_str()));
    EXPECT_EQ(testing_support::ReadBytes(path), "older");
    // The program's own folders (settings, catalogue) made where they are missing.
    EXPECT_EQ(MakeFolderOf(link + "/sub/Tervolen.ini").Message(),
              qorUtil::FormatC(LoadStr(strid::SaveFolderNotMade).c_str(),
                               (link + "/sub/Tervolen.ini").c_str(), (link + "/sub").c_str(),
                               reason.c_str()));
    EXPECT_TRUE(platform::DanglingLinkIn(state).link.empty());
}

// Every shape of link in a settings or state folder's path: one that cannot be
// followed is named with the system's reason, never "File exists".
TEST(SaveStateMessages, ALinkThatCannotBeFollowedIsSaidWithWhy) {
    const std::string top = testing_support::TempFolder();
    const auto linkTo = [&](const char* name, const std::string& target) {
        ASSERT_EQ(symlink(target.c_str(), (top + name).c_str()), 0) << name;
    };
    linkTo("self", top + "self");
    linkTo("ping", top + "pong");
    linkTo("pong", top + "ping");
    linkTo("gone", top + "nothing");
    testing_support::WriteBytes(top + "file", "x");
    linkTo("toFile", top + "file");
    ASSERT_EQ(mkdir((top + "real").c_str(), 0755), 0);
    linkTo("toReal", top + "real");
    linkTo("viaSelf", top + "self/deeper");
    const auto notFollowed = [&](const std::string& link, const std::string& target, int error) {
        return qorUtil::FormatC(LoadStr(strid::FolderIsLinkNotFollowed).c_str(), link.c_str(), target.c_str(),
                                std::strerror(error));
    };
    struct Case {
        const char* name;
        std::string folder; // the settings folder to be made
        std::string reason; // why it cannot; empty when it is made
    } const cases[] = {
        {"a link to itself", top + "self", notFollowed(top + "self", top + "self", ELOOP)},
        {"under a link to itself", top + "self/Tervolen", notFollowed(top + "self", top + "self", ELOOP)},
        {"two links round each other", top + "ping/Tervolen", notFollowed(top + "ping", top + "pong", ELOOP)},
        {"a link to a link round itself", top + "viaSelf/Tervolen",
         notFollowed(top + "viaSelf", top + "self/deeper", ELOOP)},
        {"a link to nothing", top + "gone",
         qorUtil::FormatC(LoadStr(strid::FolderIsLinkToNothing).c_str(), (top + "gone").c_str(),
                          (top + "nothing").c_str())},
        {"a link to a file", top + "toFile/Tervolen", std::strerror(ENOTDIR)},
        {"a link to a folder", top + "toReal/Tervolen", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string ini = c.folder + "/Tervolen.ini";
        const std::string said = MakeFolderOf(ini).Message();
        if (c.reason.empty()) {
            EXPECT_EQ(said, "");
            continue;
        }
        EXPECT_EQ(said, qorUtil::FormatC(LoadStr(strid::SaveFolderNotMade).c_str(), ini.c_str(),
                                         c.folder.c_str(), c.reason.c_str()));
        EXPECT_EQ(said.find(std::strerror(EEXIST)), std::string::npos) << said;
    }
}
