// The recent files hold every document opened by its full path: one named relative
// to the current folder (a command line's "tervolen walk.vmr") still opens from the
// list, and with F11, once the program's current folder is another.
#include "main_window_harness.h"
#include "scoped_current_folder.h"
#include "window_wait.h"

#include <QDir>
#include <QTest>

using namespace mainWindowTest;

TEST_F(MainWindow, ADocumentNamedRelativeToTheCurrentFolderIsListedByItsFullPath) {
    const std::string walk = NewDocumentFile("walk");
    const std::string elsewhere = folder + "elsewhere/";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(elsewhere)));
    NewDocumentFile("elsewhere/other");
    {
        const TScopedCurrentFolder inFolder(folder);
        window->OpenCommandLineDocument("walk.vmr");
        ASSERT_EQ(window->Document().Name, "walk");
        EXPECT_EQ(window->Document().FileName, walk);
        ASSERT_FALSE(GetRecentFiles().Names.empty());
        EXPECT_EQ(GetRecentFiles().Names.front(), walk);
        window->OpenCommandLineDocument("./elsewhere/../elsewhere/other.vmr");
        ASSERT_EQ(window->Document().Name, "elsewhere/other");
        // The name as given, the current folder before it: ".." is for the system to resolve;
        // a "." names the folder it stands in, and goes.
        EXPECT_EQ(GetRecentFiles().Names.front(), folder + "elsewhere/../elsewhere/other.vmr");
    }
    const TScopedCurrentFolder inElsewhere(elsewhere);
    const std::vector<QAction*> recent = VisibleRecentItems();
    ASSERT_EQ(recent.size(), 2u);
    recent[1]->trigger();
    EXPECT_EQ(window->Document().Name, "walk");
    EXPECT_EQ(window->Document().FileName, walk);
    // F11 opens the last document again, from a new one.
    Item("mnuNouveau")->trigger();
    ASSERT_NE(window->Document().Name, "walk");
    window->show();
    ASSERT_TRUE(testing_support::ActivateWindow(*window));
    QTest::keyClick(window.get(), Qt::Key_F11);
    EXPECT_EQ(window->Document().Name, "walk");
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
}
