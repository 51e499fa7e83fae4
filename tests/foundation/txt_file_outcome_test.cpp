// The quiet forms of the text file's open and close: a failure comes back as the
// program's message text and nothing is shown.
#include "foundation/txt_file.h"

#include "peers.h"
#include "recording_ui.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <sys/resource.h>

#include <functional>
#include <optional>

using namespace testing_support;

namespace {

// No file can be opened for the life of the guard, as when the program may not
// read a file: the open fails although the file is there. Works for root too,
// unlike file permissions.
class ScopedNoFileDescriptors {
public:
    ScopedNoFileDescriptors() {
        getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit none = saved_;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_NOFILE, &none);
    }
    ~ScopedNoFileDescriptors() { setrlimit(RLIMIT_NOFILE, &saved_); }
    ScopedNoFileDescriptors(const ScopedNoFileDescriptors&) = delete;
    ScopedNoFileDescriptors& operator=(const ScopedNoFileDescriptors&) = delete;

private:
    rlimit saved_{};
};

std::string CanNotOpen(const std::string& name) {
    return "Can not open '" + name + "'";
}

} // namespace

TEST(TxtFileOutcome, AFileThatCannotBeReadGivesCanNotOpen) {
    const std::string folder = TempFolder() + "quiet-read/";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    WriteBytes(folder + "there.txt", "a line\r\n");
    struct Case {
        const char* what;
        std::string name;
        bool withoutDescriptors;
    };
    const Case cases[] = {
        {"missing", folder + "missing.txt", false},
        {"a folder", folder, false},
        {"unreadable", folder + "there.txt", true},
    };
    ScopedRecordingUi ui;
    for (const Case& c : cases) {
        TtxtFile file;
        platform::TOutcome opened;
        {
            std::optional<ScopedNoFileDescriptors> refused;
            if (c.withoutDescriptors) refused.emplace();
            opened = file.OpenToRead(c.name);
        }
        EXPECT_FALSE(opened.Ok()) << c.what;
        EXPECT_FALSE(opened.WasCancelled()) << c.what;
        EXPECT_EQ(opened.Message(), CanNotOpen(c.name)) << c.what;
        EXPECT_FALSE(file.ReadLine()) << c.what;
    }
    EXPECT_TRUE(ui->messages.empty());
    // The same file opens once descriptors are back, and its failure is not sticky.
    TtxtFile file;
    ASSERT_TRUE(file.OpenToRead(folder + "there.txt").Ok());
    ASSERT_TRUE(file.ReadLine());
    EXPECT_EQ(file.Line, "a line");
    EXPECT_TRUE(file.Save().Ok());
}

TEST(TxtFileOutcome, AWriteThatCannotBeSavedGivesCanNotSave) {
    const std::string root = TempFolder() + "quiet-save/";
    struct Case {
        const char* what;
        std::string name;
        // What keeps the save from happening once the file is open (nothing when the open fails).
        std::function<void(const std::string& folder)> spoil;
    };
    const Case cases[] = {
        {"no such folder", root + "none/doc.txt", nullptr},
        {"folder removed before the save", root + "vanishing/doc.txt",
         [](const std::string& folder) { QDir(QString::fromStdString(folder)).removeRecursively(); }},
    };
    ScopedRecordingUi ui;
    for (const Case& c : cases) {
        const std::string folder = c.name.substr(0, c.name.rfind('/') + 1);
        TtxtFile file;
        if (!c.spoil) {
            // The folder that does not exist is said (it blamed a read-only file).
            const platform::TOutcome opened = file.OpenToWrite(c.name, platform::TNameOrigin::User);
            EXPECT_EQ(opened.Message(),
                      "Can not save '" + c.name + "': the folder '" + root + "none' does not exist.")
                << c.what;
            EXPECT_FALSE(opened.Ok()) << c.what;
            continue;
        }
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
        ASSERT_TRUE(file.OpenToWrite(c.name, platform::TNameOrigin::User).Ok()) << c.what;
        file.Printf("new\n");
        c.spoil(folder);
        const platform::TOutcome saved = file.Save();
        EXPECT_FALSE(saved.Ok()) << c.what;
        EXPECT_EQ(saved.Message(), "Can not save '" + c.name + "': " + std::strerror(ENOENT) + ".") << c.what;
        EXPECT_FALSE(file.IsOpen()) << c.what;
    }
    EXPECT_TRUE(ui->messages.empty());
}

// The showing forms show the same text, once.
TEST(TxtFileOutcome, TheShowingFormsShowTheSameTextOnce) {
    const std::string missing = TempFolder() + "quiet-missing.txt";
    ScopedRecordingUi ui;
    TtxtFile file;
    const std::string returned = file.OpenToRead(missing).Message();
    EXPECT_FALSE(file.OpenRead(missing));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, returned);
}
