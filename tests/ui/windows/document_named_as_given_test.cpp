// A document is opened by the name given: a relative name gets the current folder
// put before it and nothing else. A "\" is a character of a name on this system,
// and ".." after a link leads where the link leads; every way in (command line,
// file dialog, drop, recent files, F11), the title and Ctrl+S keep that file.
#include "main_window_harness.h"
#include "scoped_current_folder.h"
#include "window_wait.h"

#include "foundation/util_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <algorithm>
#include <deque>
#include <functional>

#include <unistd.h>

using namespace mainWindowTest;

namespace {

// The real document files, so that the names reach the file system as the program gives them.
struct NamedAsGiven : ::testing::Test, Harness {
    NamedAsGiven() {
        window->SetDocumentFiles({[](TRoute& doc, const std::string& path, platform::TProgress& progress) {
                                      return doc.ReadDocument(path, progress);
                                  },
                                  [](TRoute& doc, const std::string& path, platform::TProgress& progress) {
                                      return doc.WriteDocument(path, platform::TNameOrigin::User, progress);
                                  }});
    }
    // A document of `points` points written at path, under the name it takes from the file.
    static void WriteDocument(const std::string& path, int points) {
        TRoute doc;
        for (int i = 0; i < points; ++i) {
            TPos pos;
            pos.x = 100.0 + 10.0 * i;
            pos.y = 100.0;
            doc.AddPoint(pos, TAltitude(100.0f), false, false, "", "");
        }
        ASSERT_TRUE(doc.WriteDocument(path, platform::TNameOrigin::User));
    }
    std::size_t Points() { return window->Document().Points.size(); }
    std::string Title() { return window->windowTitle().toStdString(); }
};

} // namespace

// "my\trip.vmr" is a file of the current folder: every way in opens it, and the
// title, the recent files and F11 keep its name whole.
TEST_F(NamedAsGiven, ABackslashIsACharacterOfTheName) {
    const std::string trip = folder + "my\\trip.vmr";
    WriteDocument(trip, 3);
    // A file the backslash would lead to if it were a separator: never opened.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "my")));
    WriteDocument(folder + "my/trip.vmr", 7);
    const TScopedCurrentFolder inFolder(folder);

    struct Way {
        const char* name;
        std::function<void()> open;
    } const ways[] = {
        {"command line", [&] { window->OpenCommandLineDocument("my\\trip.vmr"); }},
        {"file dialog",
         [&] {
             ui->fileAnswers.push_back({trip});
             Item("mnuOpen")->trigger();
         }},
        {"drop", [&] { window->OpenDroppedFiles({trip}); }},
        {"recent files", [&] { VisibleRecentItems().front()->trigger(); }},
    };
    for (const Way& way : ways) {
        Item("mnuNouveau")->trigger();
        ASSERT_EQ(Points(), 0u) << way.name;
        way.open();
        EXPECT_EQ(window->Document().FileName, trip) << way.name;
        EXPECT_EQ(Points(), 3u) << way.name;
        EXPECT_EQ(window->Document().Name, "my\\trip") << way.name;
        EXPECT_NE(Title().find("my\\trip"), std::string::npos) << way.name << ": " << Title();
        ASSERT_FALSE(GetRecentFiles().Names.empty());
        EXPECT_EQ(GetRecentFiles().Names.front(), trip) << way.name;
    }
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
}

// Save As "saved\x.vmr" writes that file, lists it, and F11 opens it again.
TEST_F(NamedAsGiven, ANameSavedWithABackslashOpensAgainWithF11) {
    const std::string source = folder + "source.vmr";
    WriteDocument(source, 4);
    window->OpenDocument(source);
    ASSERT_EQ(Points(), 4u);
    const std::string saved = folder + "saved\\x.vmr";
    ui->fileAnswers.push_back({saved});
    Item("mnuSaveAs")->trigger();
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(saved)));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "saved/x.vmr")));
    EXPECT_NE(StatusText().find("saved\\x.vmr"), std::string::npos) << StatusText();
    ASSERT_FALSE(GetRecentFiles().Names.empty());
    EXPECT_EQ(GetRecentFiles().Names.front(), saved);

    Item("mnuNouveau")->trigger();
    ASSERT_EQ(Points(), 0u);
    window->show();
    ASSERT_TRUE(testing_support::ActivateWindow(*window));
    QTest::keyClick(window.get(), Qt::Key_F11);
    EXPECT_EQ(window->Document().FileName, saved);
    EXPECT_EQ(Points(), 4u);
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
}

// "lnk/../target.vmr" with lnk a link to elsewhere/deep is elsewhere/target.vmr:
// it opens that file, its picture is looked for beside it, and Ctrl+S writes it,
// not the target.vmr beside the link.
TEST_F(NamedAsGiven, DotDotAfterALinkLeadsWhereTheLinkLeads) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "elsewhere/deep")));
    ASSERT_EQ(symlink((folder + "elsewhere/deep").c_str(), (folder + "lnk").c_str()), 0);
    const std::string besideLink = folder + "target.vmr";
    const std::string real = folder + "elsewhere/target.vmr";
    WriteDocument(besideLink, 2);
    WriteDocument(real, 5);
    const std::string besideBytes = ReadBytes(besideLink);
    const TScopedCurrentFolder inFolder(folder);

    window->OpenCommandLineDocument("lnk/../target.vmr");
    EXPECT_EQ(Points(), 5u);
    EXPECT_EQ(window->Document().FileName, folder + "lnk/../target.vmr");
    // What the document names relative to itself is found beside the file it is.
    const QString realFolder = QFileInfo(QString::fromStdString(folder + "elsewhere")).canonicalFilePath();
    EXPECT_EQ(qorUtil::ExpandRelativePath("map.jpg", window->Document().FileName),
              realFolder.toStdString() + "/map.jpg");

    window->Document().Notes = "changed";
    window->Document().Modified = true;
    window->show();
    ASSERT_TRUE(testing_support::ActivateWindow(*window));
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(window->Document().Modified);
    EXPECT_EQ(ReadBytes(besideLink), besideBytes) << "the file beside the link is not touched";
    TRoute back;
    ASSERT_TRUE(back.ReadDocument(real));
    EXPECT_EQ(back.Notes, "changed");
    EXPECT_EQ(back.Points.size(), 5u);
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
}

// A file opened as "./trip.vmr", "trip.vmr" and "sub/../trip.vmr" is one document:
// listed once in the recent files, under the name given last, which the title shows.
TEST_F(NamedAsGiven, OneFileOpenedUnderThreeNamesIsListedOnce) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "sub")));
    WriteDocument(folder + "trip.vmr", 3);
    WriteDocument(folder + "other.vmr", 2);
    const TScopedCurrentFolder inFolder(folder);
    window->OpenCommandLineDocument("other.vmr");
    for (const char* name : {"./trip.vmr", "trip.vmr", "sub/../trip.vmr"}) {
        window->OpenCommandLineDocument(name);
        EXPECT_EQ(Points(), 3u) << name;
    }
    EXPECT_EQ(window->Document().FileName, folder + "sub/../trip.vmr");
    ASSERT_GE(GetRecentFiles().Names.size(), 2u);
    const std::deque<std::string> expected{folder + "sub/../trip.vmr", folder + "other.vmr"};
    EXPECT_EQ(std::deque<std::string>(GetRecentFiles().Names.begin(), GetRecentFiles().Names.begin() + 2),
              expected);
    const long listed =
        std::count_if(GetRecentFiles().Names.begin(), GetRecentFiles().Names.end(),
                      [&](const std::string& n) { return n.find("trip.vmr") != std::string::npos; });
    EXPECT_EQ(listed, 1) << "listed " << listed << " times";
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
}

// The helper that makes a user's name absolute adds the current folder and nothing else.
TEST(UserNames, ARelativeNameGetsTheCurrentFolderAndNothingElse) {
    const TScopedCurrentFolder inFolder(TempFolder());
    const std::string here = QDir::currentPath().toStdString() + "/";
    struct Case {
        const char* given;
        std::string absolute;
    } const cases[] = {
        {"my\\trip.vmr", here + "my\\trip.vmr"},
        {"lnk/../t.vmr", here + "lnk/../t.vmr"},
        {"./a.vmr", here + "a.vmr"}, // "." is the folder it stands in, through any link
        {"sub/./x/../a.vmr", here + "sub/x/../a.vmr"},
        {"a/.b/./c./.", here + "a/.b/c./"},
        {"/abs/./b.vmr", "/abs/b.vmr"},
        {"a//b.vmr", here + "a//b.vmr"},
        {"/abs/b\\c/../d.vmr", "/abs/b\\c/../d.vmr"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qorUtil::AbsolutePath(c.given), c.absolute) << c.given;
}
