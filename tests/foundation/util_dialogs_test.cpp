/*
 * Drives the message, file, colour, folder and shell helpers and the two scope guards against a
 * recording user interface, so no real window opens. A test puts a ScopedRecordingUi in place,
 * queues the answers a user would give, calls the helper, then reads what was asked from the
 * recorder. A dialog call that finds no queued answer counts as cancelled. Locale and current
 * folder belong to the whole process, so the tests that change them put them back before any
 * assertion that could leave the test early.
 */
#include "foundation/util_dialogs.h"
#include "foundation/util_guards.h"
#include "foundation/util_messages.h"

#include "peers.h"
#include "recording_ui.h"

#include <gtest/gtest.h>

#include <QDir>

#include <clocale>
#include <iterator>

using namespace qorUtil;
using testing_support::ScopedRecordingUi;

TEST(UtilMessages, ShowMessageFmtFormatsWithoutLimitInTheCLocale) {
    ScopedRecordingUi ui;
    // With a null locale this only asks for the current one. The text is copied because a later
    // setlocale call may overwrite the returned storage.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // French writes 2.5 as "2,5", which would show a message formatted in the user's locale. Where
    // fr_FR is not installed the call returns null and changes nothing, so the test still runs,
    // but without that proof.
    const bool french = std::setlocale(LC_ALL, "fr_FR.UTF-8") != nullptr;
    const std::string longText(5000, 'x');
    ShowMessageFmt("%s %.1f %d", longText.c_str(), 2.5, 7);
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, longText + " 2.5 7") << (french ? "under fr_FR" : "");
    EXPECT_EQ(ui->messages[0].caption, platform::ApplicationTitle());
    EXPECT_EQ(ui->messages[0].icon, platform::MessageIcon::Warning);
    EXPECT_FALSE(ui->messages[0].question);
}

TEST(UtilDialogs, DefaultNamesAreCleaned) {
    // With the C++ escapes undone, the three names with doubled backslashes or more hold two, one
    // and three of them. A pair becomes one and a single one stays, so three leave two.
    struct Case {
        const char* name;
        const char* cleaned;
    } cases[] = {
        {"a/b:c<d>", "a-b-c[d]"},
        {"what? \"quoted\" *star* |pipe|", "what- -quoted- -star- -pipe-"},
        // A "\" is a character of a name here: the one left stays, never a "/".
        {"folder\\\\name", "folder\\name"},
        {"my\\trip", "my\\trip"},
        {"a\\\\\\b", "a\\\\b"},
        {"Trip été", "Trip été"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanDefaultFileName(c.name), c.cleaned) << c.name;
}

TEST(UtilDialogs, FileDialogRequestsAndAnswers) {
    ScopedRecordingUi ui;
    // One answer holding two files: the single-file call must return the first.
    ui->fileAnswers.push_back({"/maps/chosen.vmr", "/maps/second.vmr"});
    EXPECT_EQ(ExecuteFileDialog("vmr", "Routes|*.vmr|", "Trip 1/2", false, "Open", "/maps"),
              "/maps/chosen.vmr");
    EXPECT_EQ(ExecuteFileDialog("gpx", "GPX|*.gpx|", "x", true, "Save"), ""); // cancelled
    // The cancelled call is recorded too. ASSERT stops here on a wrong count, before the indexing
    // below.
    ASSERT_EQ(ui->fileRequests.size(), 2u);
    const auto& open = ui->fileRequests[0];
    EXPECT_FALSE(open.save);
    EXPECT_TRUE(open.mustExist);
    EXPECT_FALSE(open.confirmOverwrite);
    EXPECT_EQ(open.fileName, "Trip 1-2");
    EXPECT_EQ(open.filter, "Routes|*.vmr|");
    EXPECT_EQ(open.defaultExt, "vmr");
    EXPECT_EQ(open.title, "Open");
    EXPECT_EQ(open.initialFolder, "/maps");
    const auto& save = ui->fileRequests[1];
    EXPECT_TRUE(save.save);
    EXPECT_FALSE(save.mustExist);
    EXPECT_TRUE(save.confirmOverwrite);
    // The save call gave no folder, and the request carries an empty one.
    EXPECT_EQ(save.initialFolder, "");
}

// A proposed path opens the dialog in its folder with its name; a name that only
// holds a "/" stays one name.
TEST(UtilDialogs, APathProposesItsFolderAndItsName) {
    ScopedRecordingUi ui;
    const std::string temp = testing_support::TempFolder();
    // Makes "exports/walk.bmp" a path into a real folder below the current one, whereas "Trip 1/2"
    // has no folder "Trip 1" here and stays one name.
    QDir().mkpath(QString::fromStdString(temp + "exports"));
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(temp)));
    // A folder found in the name wins over the caller's: "/maps/walk.bmp" with "/elsewhere" opens
    // in "/maps/".
    const struct {
        const char* name;
        const char* given; // the caller's folder
        const char* fileName;
        const char* folder;
    } cases[] = {
        {"/maps/walk.bmp", "", "walk.bmp", "/maps/"},
        {"/maps/a:b?.bmp", "", "a-b-.bmp", "/maps/"},
        {"/maps/walk.bmp", "/elsewhere", "walk.bmp", "/maps/"},
        {"/walk.bmp", "", "walk.bmp", "/"},
        {"exports/walk.bmp", "", "walk.bmp", "exports/"},
        {"Trip 1/2", "/maps", "Trip 1-2", "/maps"},
        {"walk.bmp", "/maps", "walk.bmp", "/maps"},
    };
    // No answers are queued, so each call is cancelled; only the requests matter.
    for (const auto& c : cases)
        ExecuteFileDialog("bmp", "Pictures|*.bmp|", c.name, true, "Export", c.given);
    QDir::setCurrent(saved);
    ASSERT_EQ(ui->fileRequests.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(ui->fileRequests[i].fileName, cases[i].fileName) << cases[i].name;
        EXPECT_EQ(ui->fileRequests[i].initialFolder, cases[i].folder) << cases[i].name;
    }
}

TEST(UtilDialogs, ColourFolderAndShell) {
    ScopedRecordingUi ui;
    std::uint32_t colour = 0x0000FF;
    EXPECT_FALSE(PickColor(colour)); // cancelled: unchanged
    EXPECT_EQ(colour, 0x0000FFu);
    ui->colourAnswers.push_back(0x00FF00);
    EXPECT_TRUE(PickColor(colour));
    EXPECT_EQ(colour, 0x00FF00u);

    ui->folderAnswers.push_back("/data/");
    EXPECT_EQ(BrowseForFolder("Folder", "/"), "/data/");
    // The one queued folder was used up by the call before, so this one is cancelled and gives "".
    EXPECT_EQ(BrowseForFolder("Folder", "/"), "");

    EXPECT_TRUE(ShellOpen("https://example.org/"));
    EXPECT_EQ(ui->opened, std::vector<std::string>{"https://example.org/"});
    EXPECT_FALSE(ui->busyNow); // the busy cursor is gone again
}

TEST(UtilGuards, WaitCursorAndBoolSaver) {
    ScopedRecordingUi ui;
    {
        TWaitCursor outer;
        EXPECT_TRUE(ui->busyNow);
        { TWaitCursor inner; }
        EXPECT_FALSE(ui->busyNow); // the cursor before is not kept
    }
    EXPECT_FALSE(ui->busyNow);

    bool flag = false;
    {
        TBoolSaver saver(flag, true);
        EXPECT_TRUE(flag);
        flag = false;
        // Left true on purpose, so that the false seen after the block can only come from the
        // saver.
        flag = true;
    }
    EXPECT_FALSE(flag);
    {
        // Without a second argument the saver still restores the value the flag had on entry.
        TBoolSaver saver(flag);
        flag = true;
    }
    EXPECT_FALSE(flag);
}
