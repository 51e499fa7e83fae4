#include "foundation/util_paths.h"

#include "foundation/txt_file.h"

#include "peers.h"
#include "platform/system_info.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

using namespace qorUtil;
using testing_support::TempFolder;
using testing_support::WriteBytes;

TEST(UtilPaths, ExtensionsAndNames) {
    struct Case {
        const char* name;
        const char* extension;
        const char* removed;
    } cases[] = {
        {"a.b.c", "c", "a.b"},
        {"/maps/trip.vmr", "vmr", "/maps/trip"},
        {"/dir.old/file", "old/file", "/dir"}, // the only "." lies in a folder name
        {"plain", "", "plain"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetExtension(c.name), c.extension) << c.name;
        EXPECT_EQ(RemoveExtension(c.name), c.removed) << c.name;
    }
    EXPECT_EQ(NormalizeSeparators("C:\\maps\\pic.jpg"), "C:/maps/pic.jpg");
}

// A name of this system ends at its last "/": a "\" is a character of it. Only
// a name read from a file (written on Windows, perhaps) is split at a "\" too.
TEST(UtilPaths, NamePartAndFolderPart) {
    struct Case {
        const char* path;
        const char* name;   // FileNamePart
        const char* folder; // FolderPart
        const char* stored; // StoredFileNamePart
        const char* spaces; // SpacesToUnderscores
    } cases[] = {
        {"/maps/pic.jpg", "pic.jpg", "/maps/", "pic.jpg", "/maps/pic.jpg"},
        {"pic.jpg", "pic.jpg", "", "pic.jpg", "pic.jpg"},
        {"/my maps/trip one.vmr", "trip one.vmr", "/my maps/", "trip one.vmr", "/my maps/trip_one.vmr"},
        {"/tmp/my\\walk.htm", "my\\walk.htm", "/tmp/", "walk.htm", "/tmp/my\\walk.htm"},
        {"/a b/c d\\e f.vmr", "c d\\e f.vmr", "/a b/", "e f.vmr", "/a b/c_d\\e_f.vmr"},
        {"C:\\maps\\pic.jpg", "C:\\maps\\pic.jpg", "", "pic.jpg", "C:\\maps\\pic.jpg"},
        {"/maps/", "", "/maps/", "", "/maps/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileNamePart(c.path), c.name) << c.path;
        EXPECT_EQ(FolderPart(c.path), c.folder) << c.path;
        EXPECT_EQ(StoredFileNamePart(c.path), c.stored) << c.path;
        EXPECT_EQ(SpacesToUnderscores(c.path), c.spaces) << c.path;
    }
}

TEST(UtilPaths, RelativeAndAbsolutePaths) {
    struct Case {
        const char* path;
        const char* base;
        const char* expanded;
    } cases[] = {
        {"pic.jpg", "/data/trips/a.vmr", "/data/trips/pic.jpg"},
        {"../maps/pic.jpg", "/data/trips/a.vmr", "/data/maps/pic.jpg"},
        {"..\\maps\\pic.jpg", "/data/trips/a.vmr", "/data/maps/pic.jpg"},
        {"/elsewhere/pic.jpg", "/data/trips/a.vmr", "/elsewhere/pic.jpg"},
        {"C:\\maps\\pic.jpg", "/data/trips/a.vmr", "C:/maps/pic.jpg"}, // cannot be resolved here
        {"http://host/a/pic.jpg", "/data/trips/a.vmr", "http://host/a/pic.jpg"},
    };
    const QString before = QDir::currentPath();
    for (const auto& c : cases)
        EXPECT_EQ(ExpandRelativePath(c.path, c.base), c.expanded) << c.path;
    EXPECT_EQ(QDir::currentPath(), before); // the process's folder is not touched

    EXPECT_EQ(MakeRelativePath("/data/trips/a.vmr", "/data/trips/pic.jpg"), "pic.jpg");
    EXPECT_EQ(MakeRelativePath("/data/trips/a.vmr", "/data/maps/pic.jpg"), "../maps/pic.jpg");
    EXPECT_EQ(MakeRelativePath("/data/a.vmr", "https://host/x"), "https://host/x");
    for (const char* p : {"/data/maps/pic.jpg", "/x/y/z.png"})
        EXPECT_EQ(ExpandRelativePath(MakeRelativePath("/data/trips/a.vmr", p), "/data/trips/a.vmr"), p);
}

// A "\\" in a name held by the program is a character of that name: it is written
// as it is, and read back to that file. A name read from a file leads to the file
// of the name as written when there is one, else "\\" is a separator (documents
// written on Windows); where both exist, the name as written wins.
TEST(UtilPaths, ABackslashIsACharacterWhereTheNameAsWrittenIsAFile) {
    const std::string root = TempFolder();
    const std::string base = root + "trips/a.vmr";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root + "trips/my")));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root + "maps")));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root + "trips/x\\y")));
    for (const char* file : {"trips/my\\pic.jpg", "trips/my/pic.jpg", "trips/both\\b.jpg", "trips/x\\y/p.jpg",
                             "maps/pic.jpg", "maps/w\\in.jpg", "trips/a.vmr"})
        WriteBytes(root + file, "x");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root + "trips/both")));
    WriteBytes(root + "trips/both/b.jpg", "x");

    // Each name held, as written into the document beside it, and read back.
    struct Held {
        std::string held;
        std::string written;
    } const held[] = {
        {root + "trips/my\\pic.jpg", "my\\pic.jpg"},    {root + "trips/my/pic.jpg", "my/pic.jpg"},
        {root + "trips/both\\b.jpg", "both\\b.jpg"},    {root + "trips/x\\y/p.jpg", "x\\y/p.jpg"},
        {root + "maps/w\\in.jpg", "../maps/w\\in.jpg"}, {root + "missing\\pic.jpg", "../missing\\pic.jpg"},
    };
    for (const Held& h : held) {
        EXPECT_EQ(MakeRelativePath(base, h.held), h.written) << h.held;
        if (QDir().exists(QString::fromStdString(h.held)))
            EXPECT_EQ(ExpandRelativePath(MakeRelativePath(base, h.held), base), h.held) << h.held;
    }

    // Names as stored in files, read against the document.
    struct Stored {
        std::string stored;
        std::string read;
    } const stored[] = {
        {"my\\pic.jpg", root + "trips/my\\pic.jpg"},        // the file of that name
        {"both\\b.jpg", root + "trips/both\\b.jpg"},        // both exist: the name as written
        {"..\\maps\\pic.jpg", root + "maps/pic.jpg"},       // written on Windows
        {"..\\maps\\gone.jpg", root + "maps/gone.jpg"},     // neither exists: as on Windows
        {"x\\y/p.jpg", root + "trips/x\\y/p.jpg"},          // a folder with a "\\" in its name
        {root + "maps/w\\in.jpg", root + "maps/w\\in.jpg"}, // absolute, as written
        {"C:\\maps\\pic.jpg", "C:/maps/pic.jpg"},           // cannot be resolved here
    };
    for (const Stored& s : stored)
        EXPECT_EQ(ExpandRelativePath(s.stored, base), s.read) << s.stored;
}

// Only the scheme at the start makes a web address: a script that names one
// further on is a path like any other text.
TEST(UtilPaths, AWebAddressBeginsWithItsScheme) {
    for (const char* web : {"http://x.org/a.jpg", "https://x.org/a.jpg", "HTTP://X.ORG/A.JPG", "Https://x"})
        EXPECT_TRUE(IsWebAddress(web)) << web;
    for (const char* other :
         {"javascript:alert(document.domain)//http://x.org/a.jpg", " http://x.org/a.jpg",
          "file:///https://x.org", "data:text/html,https://x", "http:/x.org", "", "/a/http://b"})
        EXPECT_FALSE(IsWebAddress(other)) << other;
}

TEST(UtilPaths, FoldersAgainstTheProgramFolder) {
    const std::string saved = platform::ApplicationFolder();
    platform::SetApplicationFolder("/opt/tervolen");
    EXPECT_EQ(GetApplicationFolder(), "/opt/tervolen/");
    EXPECT_EQ(AbsoluteFolder(""), "/opt/tervolen/");
    EXPECT_EQ(AbsoluteFolder("symbols"), "/opt/tervolen/symbols/");
    EXPECT_EQ(AbsoluteFolder("sub\\dir\\"), "/opt/tervolen/sub/dir/");
    EXPECT_EQ(AbsoluteFolder("/var/maps"), "/var/maps/");
    EXPECT_EQ(AbsoluteFolder("D:\\maps"), "D:/maps/");
    platform::SetApplicationFolder(saved);
}

TEST(UtilPaths, SpecialFolders) {
    EXPECT_EQ(GetDesktopFolder(), platform::DesktopFolder());
    EXPECT_EQ(GetDocumentsFolder(), platform::DocumentsFolder());
    EXPECT_EQ(GetSpecialFolder(kDesktopFolderId).back(), '/');
    EXPECT_EQ(GetSpecialFolder(12345), "");
}

TEST(UtilPaths, ListFolder) {
    const std::string folder = TempFolder();
    WriteBytes(folder + "a.txt", "");
    WriteBytes(folder + ".hidden", "");
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(folder + "sub")));
    struct Case {
        unsigned attributes;
        std::vector<std::string> names;
    } cases[] = {
        {0, {"a.txt"}},
        {kListFolders, {"a.txt", "sub"}},
        {kListFolders | kListHidden, {".hidden", "a.txt", "sub"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> list = {"stale"};
        ListFolder(folder, list, c.attributes);
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(list.front(), folder);
        std::vector<std::string> names(list.begin() + 1, list.end());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.names) << c.attributes;
    }
}

TEST(UtilPaths, LongFileNameIsThePathOnLinux) {
    const std::string path = TempFolder() + "Long Name.txt";
    WriteBytes(path, "");
    EXPECT_EQ(LongFileName(path), path);
    EXPECT_EQ(LongFileName("/no/such/FILE~1.TXT"), "/no/such/FILE~1.TXT");
}

// Names written into a file reached through a link in another folder are
// relative to the folder of the file itself, and read back from there.
TEST(UtilPaths, PathsThroughALinkAreRelativeToTheLinkedFile) {
    const std::string root = TempFolder();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root + "real")));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root + "links/deep")));
    WriteBytes(root + "real/trip.vmr", "x");
    ASSERT_EQ(symlink((root + "real/trip.vmr").c_str(), (root + "links/deep/trip.vmr").c_str()), 0);
    const std::string link = root + "links/deep/trip.vmr";
    EXPECT_EQ(MakeRelativePath(link, root + "real/walk.vmr"), "walk.vmr");
    EXPECT_EQ(ExpandRelativePath("walk.vmr", link), root + "real/walk.vmr");
    TtxtFile in;
    ASSERT_TRUE(in.OpenRead(link));
    EXPECT_EQ(in.AbsolutePath("map.jpg"), root + "real/map.jpg");
}

// A ".." after a link leads where the system leads: beside the link's target,
// not back beside the link. Names the program writes from a folder reached
// through a link read back to the same files.
TEST(UtilPaths, ADotDotAfterALinkLeadsWhereTheSystemLeads) {
    const std::string root = TempFolder();
    for (const char* folder : {"trips", "elsewhere/deep", "maps"})
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root + folder)));
    WriteBytes(root + "trips/x.jpg", "beside the link");
    WriteBytes(root + "elsewhere/x.jpg", "where the link leads");
    ASSERT_EQ(symlink((root + "elsewhere/deep").c_str(), (root + "trips/lnk").c_str()), 0);
    const std::string base = root + "trips/walk.vmr";
    for (const char* stored : {"lnk/../x.jpg", "lnk\\..\\x.jpg", "./lnk/../x.jpg"})
        EXPECT_EQ(ExpandRelativePath(stored, base), root + "elsewhere/x.jpg") << stored;
    EXPECT_EQ(ExpandRelativePath(root + "trips/lnk/../x.jpg", base), root + "elsewhere/x.jpg");
    EXPECT_EQ(ExpandRelativePath("lnk/../../maps/m.jpg", base), root + "maps/m.jpg");
    EXPECT_EQ(ExpandRelativePath("../maps/m.jpg", base), root + "maps/m.jpg"); // no link: as before

    // A document in the linked folder: what it names climbs from where the folder really is.
    const std::string linked = root + "trips/lnk/walk.vmr";
    const auto real = [](const std::string& path) {
        return QFileInfo(QString::fromStdString(path)).canonicalFilePath().toStdString();
    };
    for (const std::string& held :
         {root + "maps/m.jpg", root + "trips/x.jpg", root + "elsewhere/deep/p.jpg"}) {
        WriteBytes(held, held);
        const std::string written = MakeRelativePath(linked, held);
        EXPECT_EQ(real(ExpandRelativePath(written, linked)), real(held)) << written;
    }
    EXPECT_EQ(MakeRelativePath(linked, root + "trips/lnk/p.jpg"), "p.jpg");
}
