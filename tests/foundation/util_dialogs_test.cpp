#include "foundation/util_dialogs.h"
#include "foundation/util_guards.h"
#include "foundation/util_messages.h"

#include "recording_ui.h"

#include <gtest/gtest.h>

#include <clocale>

using namespace qorUtil;
using testing_support::ScopedRecordingUi;

TEST(UtilMessages, ShowMessageFmtFormatsWithoutLimitInTheCLocale) {
    ScopedRecordingUi ui;
    const std::string saved = std::setlocale(LC_ALL, nullptr);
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
    struct Case {
        const char* name;
        const char* cleaned;
    } cases[] = {
        {"a/b:c<d>", "a-b-c[d]"},
        {"what? \"quoted\" *star* |pipe|", "what- -quoted- -star- -pipe-"},
        {"folder\\\\name", "folder/name"},
        {"Trip été", "Trip été"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanDefaultFileName(c.name), c.cleaned) << c.name;
}

TEST(UtilDialogs, FileDialogRequestsAndAnswers) {
    ScopedRecordingUi ui;
    ui->fileAnswers.push_back({"/maps/chosen.vmr", "/maps/second.vmr"});
    EXPECT_EQ(ExecuteFileDialog("vmr", "Routes|*.vmr|", "Trip 1/2", false, "Open", "/maps"),
              "/maps/chosen.vmr");
    EXPECT_EQ(ExecuteFileDialog("gpx", "GPX|*.gpx|", "x", true, "Save"), ""); // cancelled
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
    EXPECT_EQ(save.initialFolder, "");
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
        flag = true;
    }
    EXPECT_FALSE(flag);
    {
        TBoolSaver saver(flag);
        flag = true;
    }
    EXPECT_FALSE(flag);
}
