// A save past the process's file-size limit (ulimit -f, prlimit --fsize) fails
// as a full disk would: the system's signal does not end the program with the
// user's work, the save says "File too large", and the older file stays, by
// either way of writing. The saves run in a child that leaves the signal as
// the system sets it.
#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/write_permit.h"
#include "platform/atomic_file.h"
#include "platform/older_copy.h"

#include "other_user.h"
#include "peers.h"

#include <QDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <string>

TEST(SaveFileSizeLimit, ASavePastTheLimitSaysFileTooLargeAndKeepsTheOlderFile) {
    testing_support::UseTemporaryStateFolder();
    const std::string own = testing_support::OtherUserFolder() + "own/";
    ASSERT_EQ(mkdir(own.c_str(), 0755), 0);
    ASSERT_EQ(chown(own.c_str(), testing_support::OtherUserId(), testing_support::OtherGroupId()), 0);
    testing_support::WriteBytes(own + "doc.vmr", "older");
    ASSERT_EQ(
        chown((own + "doc.vmr").c_str(), testing_support::OtherUserId(), testing_support::OtherGroupId()), 0);
    const struct {
        const char* name;
        std::string path;
        platform::TWriteWay way;
    } cases[] = {
        {"by a new file", own + "doc.vmr", platform::TWriteWay::Replace},
        {"in place", testing_support::OtherUsersFileInRefusingFolder("doc.vmr", "older"),
         platform::TWriteWay::InPlace},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TPausedChild save([&](const std::function<void()>&) {
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit limit{1000, 1000};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("no limit");
            if (platform::InspectWriteTarget(c.path).way != c.way) return std::string("another way");
            platform::TSaveFailure failure;
            if (platform::WriteFileAtomically(c.path, std::string(5000, 'n'), platform::TNameOrigin::User,
                                              failure))
                return std::string("saved");
            return SaveFailure(c.path, failure).Message();
        });
        EXPECT_EQ(save.Finish(), qorUtil::FormatC(LoadStr(strid::SaveFailedBecause).c_str(), c.path.c_str(),
                                                  std::strerror(EFBIG)));
        EXPECT_EQ(testing_support::ReadBytes(c.path), "older");
        const QString folder = QString::fromStdString(c.path.substr(0, c.path.rfind('/')));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"doc.vmr"})
            << "nothing left";
        EXPECT_TRUE(platform::EveryUnfinishedSave().empty());
        EXPECT_TRUE(QDir(QString::fromStdString(platform::StateFolder())).entryList(QDir::Files).isEmpty());
    }
}
