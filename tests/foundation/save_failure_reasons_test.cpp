// What a save says when it cannot be made: the real reason, never "not a
// regular file" for a name that is too long or behind a folder that may not be
// searched, nor "read-only" for a folder that refuses new files.
#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/txt_file.h"
#include "foundation/write_permit.h"

#include "other_user.h"
#include "peers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

std::string Because(const std::string& path, int error) {
    return qorUtil::FormatC(LoadStr(strid::SaveFailedBecause).c_str(), path.c_str(), std::strerror(error));
}

// Opens path for writing as the other user; the outcome's message, or "opened".
std::string OpenAsOtherUser(const std::string& path) {
    return testing_support::RunAsOtherUser([&] {
        TtxtFile file;
        const platform::TOutcome opened = file.OpenToWrite(path, platform::TNameOrigin::User);
        if (opened) file.Discard();
        return opened ? std::string("opened") : opened.Message();
    });
}

} // namespace

TEST(SaveFailureReasons, ANameTooLongSaysSo) {
    const std::string path = testing_support::TempFolder() + std::string(256, 'n') + ".vmr";
    const platform::TOutcome permitted = MayWrite(path, platform::TNameOrigin::User);
    EXPECT_FALSE(permitted.Ok());
    EXPECT_EQ(permitted.Message(), Because(path, ENAMETOOLONG));
}

TEST(SaveFailureReasons, AFolderThatMayNotBeSearchedSaysSo) {
    const std::string closed = testing_support::OtherUserFolder() + "closed/";
    ASSERT_EQ(mkdir(closed.c_str(), geteuid() == 0 ? 0700 : 0), 0);
    const std::string path = closed + "new.vmr";
    const std::string said = OpenAsOtherUser(path);
    chmod(closed.c_str(), 0700);
    EXPECT_EQ(said, Because(path, EACCES));
}

// A new name in a folder that takes no new file: the folder is named as the cause.
TEST(SaveFailureReasons, AFolderThatRefusesNewFilesIsNamed) {
    const std::string folder = testing_support::OtherUserFolder() + "locked";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    if (geteuid() != 0) ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    const std::string path = folder + "/new.vmr";
    const std::string said = OpenAsOtherUser(path);
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(said,
              qorUtil::FormatC(LoadStr(strid::SaveFolderRefuses).c_str(), path.c_str(), folder.c_str()));
}
