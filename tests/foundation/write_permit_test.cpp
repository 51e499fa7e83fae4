// The one place that decides whether a file may be written, as the text file
// (and so every text format) meets it: the refusals with their reasons, and the
// questions, asked once, whose No keeps the file as it was.
#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/txt_file.h"
#include "foundation/util_paths.h"
#include "foundation/write_permit.h"
#include "platform/write_target.h"

#include "peers.h"
#include "recording_ui.h"
#include "save_text.h"
#include "write_targets.h"

#include <QDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace testing_support;
using foundationTest::SaveText;

namespace {

std::string Text(int id, const std::string& name) {
    return qorUtil::FormatC(LoadStr(id).c_str(), name.c_str());
}

} // namespace

// What is not a regular file, and a folder that does not exist, are refused with
// their reason (before, both said "Check that the file is not read-only", and the
// FIFO was replaced by a regular file).
TEST(WritePermit, RefusalsSayWhatWentWrong) {
    const std::string folder = TempFolder();
    ASSERT_EQ(mkfifo((folder + "fifo.vmr").c_str(), 0644), 0);
    ASSERT_EQ(symlink((folder + "fifo.vmr").c_str(), (folder + "link.vmr").c_str()), 0);
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "folder.vmr")));
    ASSERT_EQ(symlink("loop-b.vmr", (folder + "loop-a.vmr").c_str()), 0);
    ASSERT_EQ(symlink("loop-a.vmr", (folder + "loop-b.vmr").c_str()), 0);
    const std::string missing = folder + "gone/doc.vmr";
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {folder + "fifo.vmr", Text(strid::SaveNotRegular, folder + "fifo.vmr")},
        {folder + "link.vmr", Text(strid::SaveNotRegular, folder + "link.vmr")},
        {folder + "folder.vmr", Text(strid::SaveNotRegular, folder + "folder.vmr")},
        {folder + "loop-a.vmr",
         "Can not save '" + folder + "loop-a.vmr': it is a link that leads back to itself."},
        {missing, qorUtil::FormatC(LoadStr(strid::SaveFolderMissing).c_str(), missing.c_str(),
                                   (folder + "gone").c_str())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ScopedRecordingUi ui;
        EXPECT_FALSE(SaveText(c.path, "data\n"));
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_FALSE(ui->messages[0].question);
        EXPECT_EQ(ui->messages[0].text, c.message);
    }
    struct stat st {};
    ASSERT_EQ(lstat((folder + "fifo.vmr").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A write-protected file is replaced only when the user agrees, asked once with
// "Can not save ... read-only"; its mode stays.
TEST(WritePermit, AProtectedFileIsReplacedOnlyWithTheUsersWord) {
    const std::string path = TempFolder() + "ro.vmr";
    WriteBytes(path, "mine\r\n");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    ScopedRecordingUi ui;
    ui->answers = {platform::Answer::No};
    EXPECT_FALSE(SaveText(path, "new\n"));
    EXPECT_EQ(ReadBytes(path), "mine\r\n");
    ASSERT_EQ(ui->messages.size(), 1u) << "a No is the end of it: no failure shown after";
    EXPECT_TRUE(ui->messages[0].question);
    EXPECT_EQ(ui->messages[0].text.rfind(Text(strid::CanNotSave, path), 0), 0u) << ui->messages[0].text;
    ui->answers = {platform::Answer::Yes};
    EXPECT_TRUE(SaveText(path, "new\n"));
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u)
        << "the rest of the mode stays; its owner reads and writes what was saved";
    EXPECT_TRUE(SaveText(path, "again\n"));
    EXPECT_EQ(ui->messages.size(), 2u) << "asked once for the file";
}

// A file that exists but could not be read is replaced only with the user's
// word; a No holds for the rest of the run, without asking again.
TEST(WritePermit, AFileThatCouldNotBeReadIsReplacedOnlyWithTheUsersWord) {
    const std::string folder = TempFolder();
    for (const platform::Answer answer : {platform::Answer::No, platform::Answer::Yes}) {
        const std::string path = folder + (answer == platform::Answer::Yes ? "yes.txt" : "no.txt");
        WriteBytes(path, "the user's\r\n");
        platform::MarkUnreadable(path);
        ScopedRecordingUi ui;
        ui->answers = {answer};
        const bool saved = SaveText(path, "defaults\n");
        EXPECT_EQ(saved, answer == platform::Answer::Yes);
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_EQ(ui->messages[0].text, Text(strid::AskReplaceUnread, path));
        EXPECT_EQ(SaveText(path, "defaults\n"), saved) << "the answer holds";
        EXPECT_EQ(ui->messages.size(), 1u) << "asked once";
        EXPECT_EQ(ReadBytes(path), saved ? "defaults\r\n" : "the user's\r\n");
    }
}

// A name the program derived never replaces a held file, and asks before
// replacing any file already there (a second write of the same name is another
// export: what it replaces may be the user's by then).
TEST(WritePermit, DerivedNamesAskAndNeverReplaceHeldFiles) {
    const std::string folder = TempFolder();
    const std::string document = folder + "trip.vmr";
    const std::string other = folder + "other.map";
    WriteBytes(document, "the document\r\n");
    WriteBytes(other, "someone's\r\n");
    const ScopedHeldFiles held({document});
    ScopedRecordingUi ui;
    ui->answers = {platform::Answer::No, platform::Answer::Yes};
    constexpr auto derived = platform::TNameOrigin::Derived;
    EXPECT_FALSE(SaveText(document, "#REFERENCE\n", derived));
    EXPECT_FALSE(SaveText(other, "#REFERENCE\n", derived));
    EXPECT_TRUE(SaveText(folder + "new.map", "made\n", derived));
    EXPECT_TRUE(SaveText(folder + "new.map", "made again\n", derived));
    EXPECT_EQ(ReadBytes(document), "the document\r\n");
    EXPECT_EQ(ReadBytes(other), "someone's\r\n");
    EXPECT_EQ(ReadBytes(folder + "new.map"), "made again\r\n");
    ASSERT_EQ(ui->messages.size(), 3u);
    EXPECT_EQ(ui->messages[0].text, Text(strid::SaveHeldFile, document));
    EXPECT_FALSE(ui->messages[0].question);
    EXPECT_EQ(ui->messages[1].text, Text(strid::AskReplaceFile, other));
    EXPECT_TRUE(ui->messages[1].question);
    EXPECT_EQ(ui->messages[2].text, Text(strid::AskReplaceFile, folder + "new.map"));
    // Named by the user, the document is saved as ever.
    EXPECT_TRUE(SaveText(document, "saved\n"));
    EXPECT_EQ(ReadBytes(document), "saved\r\n");
}

// The Yes to a replace question is for the file as it was when asked: one that
// another program changes while the question shows is asked about again, and a No
// then keeps what that program wrote. Unchanged while asked, one question does.
TEST(WritePermit, AFileChangedWhileTheReplaceQuestionShowsIsAskedAboutAgain) {
    const std::string folder = TempFolder();
    const std::string other = folder + "other.map";
    constexpr auto derived = platform::TNameOrigin::Derived;
    WriteBytes(other, "someone's\r\n");
    ScopedRecordingUi ui;
    ui->answers = {platform::Answer::Yes, platform::Answer::No};
    int asked = 0;
    ui->whileAsked = [&] {
        if (++asked == 1) WriteBytes(other, "written meanwhile by another program\r\n");
    };
    EXPECT_FALSE(SaveText(other, "#REFERENCE\n", derived));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(ReadBytes(other), "written meanwhile by another program\r\n");

    ui->answers = {platform::Answer::Yes};
    EXPECT_TRUE(SaveText(other, "#REFERENCE\n", derived));
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(ReadBytes(other), "#REFERENCE\r\n");
}

// The Yes in a question naming several files is for each as it was then: one
// edited afterwards to the same size, its modification time put back (touch -r),
// is asked about again by its writer, and a No keeps the edit.
TEST(WritePermit, AnAgreedFileEditedWithItsTimePutBackIsAskedAboutAgain) {
    const std::string folder = TempFolder();
    const std::string other = folder + "other.map";
    constexpr auto derived = platform::TNameOrigin::Derived;
    WriteBytes(other, "someone's\r\n");
    struct stat st {};
    ASSERT_EQ(stat(other.c_str(), &st), 0);
    AgreeToReplace(other, platform::FileStamp(other));
    usleep(20000);
    WriteBytes(other, "SOMEONE'S\r\n");
    const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, other.c_str(), times, 0), 0);
    ScopedRecordingUi ui;
    ui->answers = {platform::Answer::No};
    EXPECT_FALSE(SaveText(other, "#REFERENCE\n", derived));
    EXPECT_EQ(ReadBytes(other), "SOMEONE'S\r\n");
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, Text(strid::AskReplaceFile, other));
}
