/*
 * Checks the list of recent files: names stand newest first in Names, nine at most, and adding a
 * name already there moves it to the front. Add decides whether a name is taken and which entry it
 * replaces, Save writes the list to the settings file as File1 to File9, and Load reads it back.
 * Tests of saving load into a second list object, so that what they compare comes from the file
 * and not from memory. Tests that use the settings file create a SettingsTestFolder before they
 * save or load.
 */
#include "foundation/recent_files.h"
#include "platform/ini_file.h"

#include "peers.h"
#include "settings_test_folder.h"

#include <QDir>

#include <gtest/gtest.h>

#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

using testing_support::RunPeer;
using testing_support::WriteBytes;

namespace {

// Both ends are included, so Numbered(1, 9) is a full list with doc1 as the newest name; a first
// above last gives an empty one.
std::deque<std::string> Numbered(int first, int last) {
    std::deque<std::string> names;
    for (int i = first; i <= last; ++i)
        names.push_back("/maps/doc" + std::to_string(i) + ".vmr");
    return names;
}

} // namespace

TEST(RecentFiles, Add) {
    struct Case {
        const char* name;
        std::deque<std::string> before;
        std::string added;
        std::deque<std::string> after;
    };
    // The two full-list cases differ in what leaves. Adding doc0 to doc1..doc9 makes ten, so doc9
    // at the back is dropped; adding doc9 itself first takes out its old entry, so the count stays
    // nine and nothing is lost.
    const Case cases[] = {
        {"into an empty list", {}, "/a.vmr", {"/a.vmr"}},
        {"third moves to the front",
         {"/a.vmr", "/b.vmr", "/c.vmr", "/d.vmr"},
         "/c.vmr",
         {"/c.vmr", "/a.vmr", "/b.vmr", "/d.vmr"}},
        {"first stays first", {"/a.vmr", "/b.vmr"}, "/a.vmr", {"/a.vmr", "/b.vmr"}},
        {"case differs: a new name",
         {"/maps/Alpes.vmr"},
         "/maps/alpes.vmr",
         {"/maps/alpes.vmr", "/maps/Alpes.vmr"}},
        {"tenth drops the oldest", Numbered(1, 9), "/maps/doc0.vmr", Numbered(0, 8)},
        {"re-added within nine keeps nine",
         Numbered(1, 9),
         "/maps/doc9.vmr",
         {"/maps/doc9.vmr", "/maps/doc1.vmr", "/maps/doc2.vmr", "/maps/doc3.vmr", "/maps/doc4.vmr",
          "/maps/doc5.vmr", "/maps/doc6.vmr", "/maps/doc7.vmr", "/maps/doc8.vmr"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRecentFiles files;
        files.Names = c.before;
        // True means that the name is in the list now, not that the list changed: re-adding the
        // first name returns true as well.
        EXPECT_TRUE(files.Add(c.added));
        EXPECT_EQ(files.Names, c.after);
    }
}

TEST(RecentFiles, AddingANameOfTheListItself) {
    TRecentFiles files;
    files.Names = {"/a.vmr", "/b.vmr", "/c.vmr"};
    // The argument is an element of the very deque that Add rearranges. If Add takes it by
    // reference, it has to copy the name before it removes the old entry, or it would insert a
    // string that is already gone.
    files.Add(files.Names[2]);
    EXPECT_EQ(files.Names, (std::deque<std::string>{"/c.vmr", "/a.vmr", "/b.vmr"}));
}

// One file named in several ways is one entry, under the name given last; the
// text decides only where a name leads to no file.
TEST(RecentFiles, OneFileIsOneEntryWhateverItsName) {
    const std::string folder = testing_support::TempFolder();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "sub")));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "elsewhere/deep")));
    // The link leads two levels down, so the system resolves lnk/../target.vmr to
    // elsewhere/target.vmr. Shortening the text would give target.vmr in the top folder, which is
    // another file; both exist so that the two readings can be told apart.
    ASSERT_EQ(symlink((folder + "elsewhere/deep").c_str(), (folder + "lnk").c_str()), 0);
    for (const char* name : {"trip.vmr", "elsewhere/target.vmr", "target.vmr"})
        WriteBytes(folder + name, name);
    // A hard link has a path of its own that resolves to no other, so only the identity of the
    // file itself can show that both names are one entry.
    ASSERT_EQ(link((folder + "trip.vmr").c_str(), (folder + "hard.vmr").c_str()), 0);
    const std::string trip = folder + "trip.vmr";
    struct Case {
        const char* name;
        std::vector<std::string> added;
        std::deque<std::string> after;
    } const cases[] = {
        {"dot, plain, dot-dot",
         {folder + "./trip.vmr", trip, folder + "sub/../trip.vmr"},
         {folder + "sub/../trip.vmr"}},
        {"a hard link is the same file", {trip, folder + "hard.vmr"}, {folder + "hard.vmr"}},
        {"dot-dot after a link is the link's target's neighbour",
         {folder + "elsewhere/target.vmr", folder + "target.vmr", folder + "lnk/../target.vmr"},
         {folder + "lnk/../target.vmr", folder + "target.vmr"}},
        {"names of no file: the text decides",
         {folder + "gone.vmr", folder + "sub/../gone.vmr", folder + "gone.vmr"},
         {folder + "gone.vmr", folder + "sub/../gone.vmr"}},
        {"the same name twice", {trip, trip}, {trip}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRecentFiles files;
        // An unrelated entry that has to stay last in every case: merging names may remove only
        // the entry of the same file.
        files.Names = {"/maps/other.vmr"};
        for (const std::string& name : c.added)
            files.Add(name);
        std::deque<std::string> expected = c.after;
        expected.push_back("/maps/other.vmr");
        EXPECT_EQ(files.Names, expected);
    }
}

TEST(RecentFiles, LoadStopsAtTheFirstEmptyName) {
    SettingsTestFolder folder;
    QDir().mkpath(QString::fromStdString(folder.configHome + "/Tervolen"));
    // Section and key names are written in mixed case and must be found all the same. The empty
    // File3 ends the list, so Jura under File4 is not loaded.
    WriteBytes(
        folder.ConfigIni(),
        "[Options]\r\nPenWidth=3\r\n[files]\r\nfile1=/maps/Alpes.vmr\r\nFILE2=/maps/Vosges.vmr\r\nFile3=\r\n"
        "File4=/maps/Jura.vmr\r\n");
    TRecentFiles files;
    files.Load();
    EXPECT_EQ(files.Names, (std::deque<std::string>{"/maps/Alpes.vmr", "/maps/Vosges.vmr"}));
}

TEST(RecentFiles, SavedKeysStayFile1ToFile9) {
    REQUIRE_PEER("crudini");
    SettingsTestFolder folder;
    TRecentFiles files;
    for (const std::string& name : Numbered(1, 9))
        files.Add(name);
    ASSERT_TRUE(files.Save());
    // Moves a name within the full list, so the second save has to put new values under the same
    // nine keys, without adding or reordering any.
    files.Add("/maps/doc4.vmr");
    ASSERT_TRUE(files.Save());

    // A separate program reads the file, so the check does not rest on the reader that belongs to
    // the code under test. Without a key name it prints the keys of the section in file order.
    const auto keys = RunPeer("crudini", {"--get", files.GetIniPath(), "Files"});
    ASSERT_EQ(keys.exitCode, 0) << keys.err;
    EXPECT_EQ(keys.out, "File1\nFile2\nFile3\nFile4\nFile5\nFile6\nFile7\nFile8\nFile9\n");
    const auto first = RunPeer("crudini", {"--get", files.GetIniPath(), "Files", "File1"});
    EXPECT_EQ(first.out, "/maps/doc4.vmr\n");

    TRecentFiles back;
    back.Load();
    EXPECT_EQ(back.Names, files.Names);
}

TEST(RecentFiles, GetRecentFilesIsOneObject) {
    EXPECT_EQ(&GetRecentFiles(), &GetRecentFiles());
}

// A document under a Polish folder keeps its name in the list: the settings
// file turns into UTF-8 with its mark for it.
TEST(RecentFiles, NamesOutsideTheCodePageSurviveSaveAndLoad) {
    SettingsTestFolder folder;
    const std::string polish = "/home/u/\u0141\u00F3d\u017A/trasa.vmr";
    const std::string greek = "/home/u/\u0391\u03B8\u03AE\u03BD\u03B1.vmr";
    TRecentFiles files;
    files.Add("/home/u/caf\u00E9.vmr");
    files.Add(greek);
    files.Add(polish);
    ASSERT_TRUE(files.Save());
    const std::string bytes = testing_support::ReadBytes(files.GetIniPath());
    EXPECT_TRUE(bytes.starts_with("\xEF\xBB\xBF")) << bytes;
    // The Polish name was added last and is therefore File1. Finding its UTF-8 bytes here shows
    // that the text was converted along with the mark.
    EXPECT_NE(bytes.find("File1=" + polish + "\r\n"), std::string::npos) << bytes;

    TRecentFiles back;
    back.Load();
    EXPECT_EQ(back.Names, files.Names);
}

// A name longer than a setting holds stays out of the list, which could not be
// saved with it; a name of the greatest length a setting holds is taken.
TEST(RecentFiles, ANameLongerThanASettingHoldsStaysOut) {
    TRecentFiles files;
    ASSERT_TRUE(files.Add("/trips/a.vmr"));
    // The slash, the extension and the filling add up to 1 + 4 + (max - 5), exactly the greatest
    // length; the refused name below is five characters over it.
    const std::string longest = "/" + std::string(platform::kMaxProfileValueChars - 5, 'd') + ".vmr";
    EXPECT_TRUE(files.Add(longest));
    EXPECT_FALSE(files.Add("/" + std::string(platform::kMaxProfileValueChars, 'd') + ".vmr"));
    EXPECT_EQ(files.Names, (std::deque<std::string>{longest, "/trips/a.vmr"}));
}

// A name is taken only when it reads back as written: one that the settings
// reader would give back as another name (a blank or Ctrl-Z trimmed at its
// ends, a line end made a blank) stays out of the list, since after a restart
// it would open that other file; names that read back are kept to the
// character.
TEST(RecentFiles, ANameThatWouldReadBackAsAnotherStaysOut) {
    const struct {
        // A std::string, because one name holds a zero character: its explicit length of 15 keeps
        // the part behind the zero, which a plain C string would cut off.
        std::string name;
        bool kept;
    } cases[] = {
        {"/home/u/trip.vmr ", false},
        {" /home/u/trip.vmr", false},
        {"/home/u/trip.vmr\t", false},
        {"/home/u/a\nb.vmr", false},
        {"/home/u/a\r\nb.vmr", false},
        {"/home/u/z\x1A", false},
        {std::string("/home/u/n\0l.vmr", 15), false},
        {"/home/u/tab\t.vmr", true},
        {"/home/u/two  blanks.vmr", true},
        {"/home/u/\u00E9t\u00E9 =x.vmr", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that Load cannot find a list saved by the case before.
        SettingsTestFolder folder;
        TRecentFiles files;
        files.Names = {"/home/u/before.vmr"};
        EXPECT_EQ(files.Add(c.name), c.kept);
        // Saving has to work after a refusal too, and the list then still holds the earlier name,
        // which becomes the front one again on loading.
        ASSERT_TRUE(files.Save());
        TRecentFiles back;
        back.Load();
        ASSERT_FALSE(back.Names.empty());
        EXPECT_EQ(back.Names.front(), c.kept ? c.name : "/home/u/before.vmr");
        EXPECT_EQ(back.Names, files.Names);
    }
}
