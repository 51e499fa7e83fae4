#include "platform/ini_file.h"

#include "platform/atomic_file.h"

#include "file_size_limit.h"
#include "peers.h"
#include "replacement_counter.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace platform;
using testing_support::ReadBytes;
using testing_support::RunPeer;
using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

std::string Fresh(const std::string& name) {
    return TempFolder() + name;
}

// UTF-16 LE bytes with their mark.
std::string Utf16Le(std::u16string_view text) {
    std::string out = "\xFF\xFE";
    for (char16_t u : text) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

// The limit counts alike on both sides: the file as Windows-1252 would hold its
// text. A Windows-1252 file read within it that a value turns to UTF-8 (its
// bytes would read back as other text) is saved, larger in bytes, read again
// and saved again; a UTF-8 file holding more characters than the limit is
// neither read nor replaced, however it came to be.
TEST(IniFile, AFileReadCanBeSavedWhenAValueTurnsItToUtf8) {
    const std::string path = Fresh("turned.ini");
    std::string bytes = "[Files]\r\n";
    while (bytes.size() < 700 * 1024)
        bytes += "; " + std::string(24, '\xE9') + "\r\n";
    WriteBytes(path, bytes);
    ASSERT_EQ(ProfileFileStatus(path), TFileStatus::Ok);
    const std::string closed = "FERM\u00C9\u00A0!";
    for (const char* key : {"File1", "File2"}) {
        TSaveFailure failure;
        ASSERT_TRUE(WriteProfileString(path, "Files", key, closed, &failure))
            << static_cast<int>(failure.kind) << " " << failure.size << " > " << failure.limit;
        const std::string written = ReadBytes(path);
        EXPECT_TRUE(written.starts_with("\xEF\xBB\xBF"));
        EXPECT_GT(static_cast<std::int64_t>(written.size()), kMaxProfileBytes); // bytes: é is two in UTF-8
        EXPECT_EQ(ProfileFileStatus(path), TFileStatus::Ok);
        EXPECT_EQ(ReadProfileString(path, "Files", key, "?"), closed);
    }
    EXPECT_EQ(ReadProfileSection(path, "Files").size(), 2u);

    // Characters beyond the limit, in UTF-8: refused whole, the file kept.
    std::string full = "\xEF\xBB\xBF[Files]\r\nFile1=old\r\n; ";
    for (std::int64_t i = 0; i < kMaxProfileBytes; ++i)
        full += "\xC3\xA9";
    full += "\r\n";
    WriteBytes(path, full);
    EXPECT_EQ(ProfileFileStatus(path), TFileStatus::TooLarge);
    EXPECT_EQ(ReadProfileString(path, "Files", "File1", "default"), "default");
    EXPECT_FALSE(WriteProfileString(path, "Files", "File1", "new"));
    EXPECT_EQ(ReadBytes(path), full);
    // A save that would cross the limit in characters is refused for its size.
    std::string near = "\xEF\xBB\xBF[Files]\r\nFile1=old\r\n; ";
    while (static_cast<std::int64_t>(near.size()) < kMaxProfileBytes + 40 * 1024)
        near += "\xC3\xA9";
    near += "\r\n";
    WriteBytes(path, near);
    ASSERT_EQ(ProfileFileStatus(path), TFileStatus::Ok);
    TSaveFailure failure;
    std::vector<std::pair<std::string, std::string>> many; // each value within what a setting reads
    for (int i = 0; i < 600; ++i)
        many.emplace_back("Many" + std::to_string(i), std::string(1000, 'v'));
    EXPECT_FALSE(WriteProfileStrings(path, "Files", many, &failure));
    EXPECT_EQ(failure.kind, TSaveFailureKind::TooLarge);
    EXPECT_GT(failure.size, kMaxProfileBytes);
    EXPECT_EQ(failure.limit, kMaxProfileBytes);
    EXPECT_EQ(ReadBytes(path), near);
}

// An unmarked file is counted as its reader takes it too: a line of UTF-8 in
// its characters, any other line in its bytes. A file of more UTF-8 bytes than
// the limit but fewer characters reads and saves (before, its bytes were
// counted and it was refused as holding more than the limit); one of more
// characters is refused.
TEST(IniFile, AnUnmarkedUtf8FileIsCountedInTheCharactersItIsReadAs) {
    const std::string path = Fresh("unmarked.ini");
    const auto withLines = [](std::int64_t characters) {
        std::string bytes = "[Files]\r\nFile1=old\r\n";
        for (std::int64_t n = static_cast<std::int64_t>(bytes.size()); n < characters; n += 26) {
            bytes += "; ";
            for (int i = 0; i < 22; ++i)
                bytes += "\xC3\xA9"; // é in UTF-8
            bytes += "\r\n";
        }
        return bytes;
    };
    const std::string within = withLines(kMaxProfileBytes - 1024);
    ASSERT_GT(static_cast<std::int64_t>(within.size()), kMaxProfileBytes);
    WriteBytes(path, within);
    EXPECT_EQ(ProfileFileStatus(path), TFileStatus::Ok);
    EXPECT_EQ(ReadProfileString(path, "Files", "File1", "default"), "old");
    EXPECT_TRUE(WriteProfileString(path, "Files", "File1", "new"));
    EXPECT_EQ(ReadProfileString(path, "Files", "File1", "default"), "new");
    EXPECT_EQ(ReadProfileSection(path, "Files").size(), 1u);

    const std::string beyond = withLines(kMaxProfileBytes + 1024);
    WriteBytes(path, beyond);
    EXPECT_EQ(ProfileFileStatus(path), TFileStatus::TooLarge);
    EXPECT_FALSE(WriteProfileString(path, "Files", "File1", "new"));
    EXPECT_EQ(ReadBytes(path), beyond);
}

// A lone UTF-16 surrogate is read as U+FFFD, a character: it is counted as one,
// so that a file read within the limit can be saved again, and one beyond it is said.
TEST(IniFile, ALoneSurrogateIsCountedAsTheCharacterItIsReadAs) {
    const std::string path = Fresh("surrogates.ini");
    const auto file = [](std::int64_t lone) {
        std::u16string text = u"[Files]\r\nFile1=old\r\n;";
        text.append(static_cast<std::size_t>(lone), static_cast<char16_t>(0xDC00));
        text += u"\U0001F600\r\n"; // a pair: one character
        std::string bytes = "\xFF\xFE";
        for (const char16_t unit : text) {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
        return bytes;
    };
    WriteBytes(path, file(1000));
    EXPECT_EQ(ProfileFileStatus(path), TFileStatus::Ok);
    EXPECT_TRUE(WriteProfileString(path, "Files", "File1", "new"));
    EXPECT_EQ(ReadProfileString(path, "Files", "File1", "default"), "new");

    const std::string beyond = file(kMaxProfileBytes);
    WriteBytes(path, beyond);
    EXPECT_EQ(ProfileFileStatus(path), TFileStatus::TooLarge);
    EXPECT_FALSE(WriteProfileString(path, "Files", "File1", "new"));
    EXPECT_EQ(ReadBytes(path), beyond);
}

// A file marked UTF-8 reads a line that is not UTF-8 (a "°" typed in a
// Windows-1252 editor) as Windows-1252, a character a byte: so it is counted.
TEST(IniFile, AMarkedFileCountsALineThatIsNotUtf8AsItIsRead) {
    const std::string path = Fresh("marked.ini");
    std::string beyond = "\xEF\xBB\xBF[Files]\r\nFile1=old\r\n";
    while (static_cast<std::int64_t>(beyond.size()) < kMaxProfileBytes + 1024) {
        beyond += "; ";
        beyond.append(22, '\xB0');
        beyond += "\r\n";
    }
    WriteBytes(path, beyond);
    EXPECT_EQ(ProfileFileStatus(path), TFileStatus::TooLarge);
    EXPECT_FALSE(WriteProfileString(path, "Files", "File1", "new"));
    EXPECT_EQ(ReadBytes(path), beyond);

    // The same file within the limit reads, and a save keeps each line as it was read
    std::string within = "\xEF\xBB\xBF[Files]\r\nFile1=old\r\n; \xB0 \xC3\xA9\r\n";
    WriteBytes(path, within);
    EXPECT_EQ(ProfileFileStatus(path), TFileStatus::Ok);
    EXPECT_TRUE(WriteProfileString(path, "Files", "File1", "new"));
    EXPECT_EQ(ReadProfileString(path, "Files", "File1", "default"), "new");
}

} // namespace

TEST(IniFile, WritingCreatesFileAndSectionsInCp1252WithCrLf) {
    const std::string path = Fresh("sub/new.ini"); // the folder is created too
    ASSERT_TRUE(WriteProfileString(path, "Options", "FontName", "Arial"));
    ASSERT_TRUE(WriteProfileString(path, "Options", "Label", "été °"));
    ASSERT_TRUE(WriteProfileString(path, "Files", "File1", "/home/u/a.vmr"));
    EXPECT_EQ(ReadBytes(path), "[Options]\r\nFontName=Arial\r\nLabel=\xE9t\xE9 \xB0\r\n"
                               "[Files]\r\nFile1=/home/u/a.vmr\r\n");
    EXPECT_EQ(ReadProfileString(path, "Options", "Label", ""), "été °");
}

TEST(IniFile, UpdatesInPlaceAndAppendsNewKeysAtTheEndOfTheirSection) {
    const std::string path = Fresh("order.ini");
    WriteBytes(path, "; made by hand\r\n[Options]\r\nB=1\r\nA=2\r\n\r\n[Files]\r\nFile1=x\r\n");
    ASSERT_TRUE(WriteProfileString(path, "options", "b", "10")); // any case; the file's key name is kept
    ASSERT_TRUE(WriteProfileString(path, "OPTIONS", "C", "3"));
    ASSERT_TRUE(WriteProfileString(path, "Files", "File2", "y"));
    EXPECT_EQ(ReadBytes(path), "; made by hand\r\n[Options]\r\nB=10\r\nA=2\r\nC=3\r\n\r\n"
                               "[Files]\r\nFile1=x\r\nFile2=y\r\n");
}

TEST(IniFile, ReadsFilesWrittenElsewhere) {
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"LF ends", "[Options]\nColor = FF\nName=caf\xE9\n"},
        {"CR LF ends and key case", "[OPTIONS]\r\ncolor=FF\r\nNAME=caf\xE9\r\n"},
        {"UTF-8 mark", "\xEF\xBB\xBF[Options]\r\n  Color\t=\tFF  \r\nName=caf\xC3\xA9"},
        {"unmarked UTF-8", "[Options]\nColor=FF\nName=caf\xC3\xA9\n"},
        {"UTF-16 LE", Utf16Le(u"[Options]\nColor=FF\nName=café")},
        {"CR ends (older Mac tools)", "[Options]\rColor = FF\rName=caf\xE9\r"},
        {"UTF-16 LE, CR ends", Utf16Le(u"[Options]\rColor=FF\rName=café\r")},
        {"CR CR LF ends", "[Options]\r\r\nColor=FF\r\r\nName=caf\xE9\r\r\n"},
    };
    for (const auto& c : cases) {
        const std::string path = Fresh("elsewhere.ini");
        WriteBytes(path, c.bytes);
        EXPECT_EQ(ReadProfileString(path, "Options", "Color", "0"), "FF") << c.what;
        EXPECT_EQ(ReadProfileString(path, "Options", "Name", ""), "café") << c.what;
        // A key added keeps every other one.
        ASSERT_TRUE(WriteProfileString(path, "Options", "Added", "1")) << c.what;
        EXPECT_EQ(ReadProfileSection(path, "Options").size(), 3u) << c.what;
        EXPECT_EQ(ReadProfileString(path, "Options", "Name", ""), "café") << c.what;
    }
}

TEST(IniFile, MissingFileSectionOrKeyGivesTheDefault) {
    const std::string path = Fresh("defaults.ini");
    EXPECT_EQ(ReadProfileString(path, "Options", "Key", "dflt"), "dflt");
    WriteBytes(path, "[Options]\r\nKey=v\r\n;Other=comment\r\n[Else]\r\nOther=w\r\n");
    EXPECT_EQ(ReadProfileString(path, "Nope", "Key", "dflt"), "dflt");
    EXPECT_EQ(ReadProfileString(path, "Options", "Other", "dflt"), "dflt"); // belongs to another section
    EXPECT_EQ(ReadProfileString(path, "Options", "Key", "dflt"), "v");
}

// A longer value, which the program does not write (see below), as a file made
// elsewhere holds it.
TEST(IniFile, ValuesReadBackAtMost1023Characters) {
    const std::string path = Fresh("long.ini");
    std::string longValue;
    for (int i = 0; i < 1100; ++i)
        longValue += "é"; // two bytes in memory, one in the file
    WriteBytes(path, "[S]\r\nK=" + std::string(1100, '\xE9') + "\r\n");
    const std::string back = ReadProfileString(path, "S", "K", "");
    EXPECT_EQ(back, longValue.substr(0, 1023 * 2));
}

TEST(IniFile, ChangesMadeByOthersAreSeenDespiteTheCache) {
    const std::string path = Fresh("cache.ini");
    ASSERT_TRUE(WriteProfileString(path, "S", "K", "one"));
    EXPECT_EQ(ReadProfileString(path, "S", "K", ""), "one");
    WriteBytes(path, "[S]\r\nK=two\r\n"); // same size, possibly the same time stamp
    EXPECT_EQ(ReadProfileString(path, "S", "K", ""), "two");
    std::remove(path.c_str());
    EXPECT_EQ(ReadProfileString(path, "S", "K", "gone"), "gone");
}

TEST(IniFile, KeepsTheEncodingOfMarkedFiles) {
    const std::string utf8 = Fresh("utf8.ini");
    WriteBytes(utf8, "\xEF\xBB\xBF[S]\nA=\xE2\x82\xAC\n");
    ASSERT_TRUE(WriteProfileString(utf8, "S", "B", "中"));
    EXPECT_EQ(ReadBytes(utf8), "\xEF\xBB\xBF[S]\r\nA=\xE2\x82\xAC\r\nB=\xE4\xB8\xAD\r\n");

    const std::string utf16 = Fresh("utf16.ini");
    WriteBytes(utf16, Utf16Le(u"[S]\r\n"));
    ASSERT_TRUE(WriteProfileString(utf16, "S", "B", "中"));
    EXPECT_EQ(ReadBytes(utf16), Utf16Le(u"[S]\r\nB=中\r\n"));
    EXPECT_EQ(ReadProfileString(utf16, "S", "B", ""), "中");
}

// A value that Windows-1252 cannot hold turns the whole file into UTF-8 with its
// mark, lines written before included; later writes keep it so.
TEST(IniFile, CharactersOutsideTheCodePageTurnTheFileIntoUtf8) {
    REQUIRE_PEER("python3");
    const std::string path = Fresh("unmappable.ini");
    WriteBytes(path, "; caf\xE9\r\n[S]\r\nLabel=\xE9t\xE9 \xB0\r\n");
    const std::string polish = "/home/u/\u0141\u00F3d\u017A/mapa.jpg";
    ASSERT_TRUE(WriteProfileString(path, "S", "Picture", polish));
    ASSERT_TRUE(WriteProfileString(path, "S", "Name", "\u039A\u03BF\u03C1\u03C5\u03C6\u03AE"));
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF; caf\xC3\xA9\r\n[S]\r\nLabel=\xC3\xA9t\xC3\xA9 \xC2\xB0\r\n"
                               "Picture=/home/u/\xC5\x81\xC3\xB3"
                               "d\xC5\xBA/mapa.jpg\r\n"
                               "Name=\xCE\x9A\xCE\xBF\xCF\x81\xCF\x85\xCF\x86\xCE\xAE\r\n");
    EXPECT_EQ(ReadProfileString(path, "S", "Picture", ""), polish);
    EXPECT_EQ(ReadProfileString(path, "S", "Label", ""), "\u00E9t\u00E9 \u00B0");
    // Python's own reader takes the file as UTF-8 with a mark.
    const auto r = RunPeer("python3", {"-c",
                                       "import configparser,sys\n"
                                       "c=configparser.RawConfigParser()\n"
                                       "c.read(sys.argv[1],encoding='utf-8-sig')\n"
                                       "sys.stdout.buffer.write(c['S']['Picture'].encode('utf-8'))",
                                       path});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, polish);
}

// A value holding a line break would read back as other text (its line ends as
// blanks, or as lines of their own that forge keys): its write is refused.
TEST(IniFile, ALineBreakInAValueCannotForgeKeys) {
    const std::string path = Fresh("forge.ini");
    ASSERT_TRUE(WriteProfileString(path, "S", "Comment", "before"));
    TSaveFailure failure;
    EXPECT_FALSE(WriteProfileString(path, "S", "Comment", "hello\r\n[Other]\r\nEvil=1", &failure));
    EXPECT_EQ(failure.kind, TSaveFailureKind::ValueNotAsWritten);
    EXPECT_EQ(ReadProfileString(path, "Other", "Evil", "none"), "none");
    EXPECT_EQ(ReadProfileString(path, "S", "Comment", ""), "before");
}

TEST(IniFile, WriteFailureIsReported) {
    const std::string folder = TempFolder();
    WriteBytes(folder + "plain", "not a folder");
    ASSERT_EQ(mkdir((folder + "dir.ini").c_str(), 0700), 0);
    for (const std::string& path : {folder + "plain/x.ini", folder + "dir.ini"})
        EXPECT_FALSE(WriteProfileString(path, "S", "K", "v")) << path;
}

TEST(IniFile, AFailedWriteLeavesTheFileAlone) {
    const std::string path = Fresh("full.ini");
    WriteBytes(path, "[S]\r\nK=old\r\n");
    {
        testing_support::ScopedFileSizeLimit full(8); // the disk fills up during the save
        EXPECT_FALSE(WriteProfileString(path, "S", "K", "a value longer than the space left"));
    }
    EXPECT_EQ(ReadBytes(path), "[S]\r\nK=old\r\n");
    EXPECT_EQ(ReadProfileString(path, "S", "K", ""), "old");
}

TEST(IniFile, BareNamesLiveInTheSettingsFolder) {
    const std::string config = TempFolder();
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config));
    ASSERT_TRUE(WriteProfileString("Bare.ini", "S", "K", "v"));
    EXPECT_EQ(ReadProfileString("Bare.ini", "S", "K", ""), "v");
    EXPECT_EQ(ReadBytes(config + "Tervolen/Bare.ini"), "[S]\r\nK=v\r\n");
    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
}

TEST(IniFile, CrudiniReadsWhatWeWrite) {
    REQUIRE_PEER("crudini");
    const std::string path = Fresh("peer.ini");
    WriteBytes(path, "[Options]\nRouteColor = 0000FF\n");
    ASSERT_TRUE(WriteProfileString(path, "Options", "FontName", "Arial Narrow"));
    ASSERT_TRUE(WriteProfileString(path, "options", "routecolor", "00FF00"));
    ASSERT_TRUE(WriteProfileString(path, "Files", "File1", "/data/trip one.vmr"));
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"Options", "RouteColor", "00FF00"},
        {"Options", "FontName", "Arial Narrow"},
        {"Files", "File1", "/data/trip one.vmr"},
    };
    for (const auto& c : cases) {
        const auto r = RunPeer("crudini", {"--get", path, c.section, c.key});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, std::string(c.value) + "\n") << c.key;
    }
}

TEST(IniFile, WholeSectionsAreListedAndReplaced) {
    const std::string path = Fresh("section.ini");
    WriteBytes(path, "[Before]\r\nA=1\r\n\r\n[Slopes]\r\n; kept\r\nRange1=0;5\r\nColor1=00FF00\r\n"
                     "Range2=5;10\r\nColor2=0000FF\r\n\r\n[After]\r\nB=2\r\n");
    using Keys = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(ReadProfileSection(path, "slopes"),
              (Keys{{"Range1", "0;5"}, {"Color1", "00FF00"}, {"Range2", "5;10"}, {"Color2", "0000FF"}}));
    // A shorter list leaves nothing of the longer one behind.
    ASSERT_TRUE(WriteProfileSection(path, "Slopes", {{"Range1", "-1;1"}, {"Color1", "FFFFFF"}}));
    EXPECT_EQ(ReadBytes(path), "[Before]\r\nA=1\r\n\r\n[Slopes]\r\n; kept\r\nRange1=-1;1\r\nColor1=FFFFFF\r\n"
                               "\r\n[After]\r\nB=2\r\n");
    ASSERT_TRUE(WriteProfileSection(path, "New", {{"K", "v"}}));
    EXPECT_EQ(ReadProfileString(path, "New", "K", ""), "v");
    EXPECT_TRUE(ReadProfileSection(path, "Missing").empty());
    EXPECT_TRUE(ReadProfileSection(Fresh("none.ini"), "Slopes").empty());
}

// A settings file that is a FIFO or a device (or a link to one) holds nobody up:
// it is not read (the defaults come), and never replaced.
TEST(IniFile, AFifoOrADeviceIsNeitherReadNorReplaced) {
    const std::string folder = TempFolder();
    ASSERT_EQ(mkfifo((folder + "pipe.ini").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", (folder + "zero.ini").c_str()), 0);
    for (const std::string& path : {folder + "pipe.ini", folder + "zero.ini"}) {
        EXPECT_EQ(ProfileFileStatus(path), TFileStatus::NotRegular) << path;
        EXPECT_EQ(ReadProfileString(path, "Options", "Key", "default"), "default") << path;
        EXPECT_TRUE(ReadProfileSection(path, "Options").empty()) << path;
        EXPECT_EQ(TProfileSection(path, "Options").Read("Key", "default"), "default") << path;
        EXPECT_FALSE(WriteProfileString(path, "Options", "Key", "v")) << path;
        EXPECT_FALSE(WriteProfileStrings(path, "Options", {{"Key", "v"}})) << path;
    }
    struct stat st {};
    ASSERT_EQ(lstat((folder + "pipe.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(lstat((folder + "zero.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// A settings file kept elsewhere behind a symbolic link (as dotfiles are) is
// written where the link leads, and the link stays.
TEST(IniFile, ASettingsFileBehindALinkIsWrittenWhereTheLinkLeads) {
    const std::string folder = TempFolder();
    WriteBytes(folder + "kept.ini", "[Options]\r\nKey=old\r\n");
    ASSERT_EQ(symlink("kept.ini", (folder + "Tervolen.ini").c_str()), 0);
    ASSERT_TRUE(WriteProfileStrings(folder + "Tervolen.ini", "Options", {{"Key", "new"}}));
    struct stat st {};
    ASSERT_EQ(lstat((folder + "Tervolen.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadBytes(folder + "kept.ini"), "[Options]\r\nKey=new\r\n");
}

// No settings file holds megabytes: one that does is neither read nor replaced.
TEST(IniFile, AFileOfUnreasonableSizeIsNeitherReadNorReplaced) {
    const std::string path = Fresh("huge.ini");
    const std::string huge = "[Options]\r\nKey=from the file\r\n" + std::string(kMaxProfileBytes, 'x');
    WriteBytes(path, huge);
    EXPECT_EQ(ProfileFileStatus(path), TFileStatus::TooLarge);
    EXPECT_EQ(ReadProfileString(path, "Options", "Key", "default"), "default");
    EXPECT_FALSE(WriteProfileString(path, "Options", "Key", "v"));
    EXPECT_EQ(ReadBytes(path), huge);
    WriteBytes(path, "[Options]\r\nKey=from the file\r\n" + std::string(kMaxProfileBytes - 40, 'x'));
    EXPECT_EQ(ProfileFileStatus(path), TFileStatus::Ok);
    EXPECT_EQ(ReadProfileString(path, "Options", "Key", "default"), "from the file");
}

// Many keys in one replacement of the file, each placed as one write of it would
// place it: updated in place whatever the case of its name, new keys at the end
// of their section, order and comments kept, CR LF.
TEST(IniFile, ManyKeysAreWrittenInOneReplacement) {
    const std::string path = Fresh("many.ini");
    WriteBytes(path, "; by hand\r\n[Options]\r\nB=1\r\nA=2\r\n\r\n[Files]\r\nFile1=x\r\n");
    testing_support::ReplacementCounter replaced(path);
    ASSERT_TRUE(replaced.Watching());
    ASSERT_TRUE(WriteProfileStrings(path, "OPTIONS", {{"a", "20"}, {"C", "3"}, {"b", "10"}, {"D", "4"}}));
    EXPECT_EQ(replaced.Count(), 1);
    EXPECT_EQ(ReadBytes(path),
              "; by hand\r\n[Options]\r\nB=10\r\nA=20\r\nC=3\r\nD=4\r\n\r\n[Files]\r\nFile1=x\r\n");
    ASSERT_TRUE(WriteProfileStrings(path, "New", {{"K1", "v1"}, {"K2", "v2"}}));
    EXPECT_EQ(replaced.Count(), 1);
    EXPECT_EQ(ReadProfileString(path, "new", "k2", ""), "v2");
    const TProfileSection options(path, "options");
    EXPECT_EQ(options.Status(), TFileStatus::Ok);
    EXPECT_EQ(options.Read("b", ""), "10");
    EXPECT_EQ(options.Read("d", ""), "4");
    EXPECT_EQ(options.Read("E", "none"), "none");
}

// Run only by the test below, as a copy of the program: writes its own key many
// times into the settings file that the environment names.
TEST(IniFileCopy, DISABLED_WritesItsKeyManyTimes) {
    const std::string path = qEnvironmentVariable("TERVOLEN_TEST_INI").toStdString();
    const std::string key = qEnvironmentVariable("TERVOLEN_TEST_KEY").toStdString();
    ASSERT_FALSE(path.empty());
    for (int i = 1; i <= 40; ++i)
        ASSERT_TRUE(WriteProfileString(path, "Options", key, std::to_string(i))) << i;
}

// Two copies of the program saving settings together both succeed, and neither
// loses the other's key.
TEST(IniFile, TwoCopiesSavingTogetherBothSucceed) {
    const std::string path = Fresh("Tervolen.ini");
    std::vector<std::unique_ptr<QProcess>> copies;
    for (const char* key : {"First", "Second", "Third"}) {
        auto copy = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TERVOLEN_TEST_INI", QString::fromStdString(path));
        environment.insert("TERVOLEN_TEST_KEY", QLatin1String(key));
        copy->setProcessEnvironment(environment);
        copy->start(
            QCoreApplication::applicationFilePath(),
            {"--gtest_also_run_disabled_tests", "--gtest_filter=IniFileCopy.DISABLED_WritesItsKeyManyTimes"});
        copies.push_back(std::move(copy));
    }
    for (auto& copy : copies) {
        ASSERT_TRUE(copy->waitForFinished(120000));
        EXPECT_EQ(copy->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(copy->exitCode(), 0) << copy->readAllStandardOutput().toStdString();
    }
    for (const char* key : {"First", "Second", "Third"})
        EXPECT_EQ(ReadProfileString(path, "Options", key, ""), "40") << key;
}

// A settings file cut at a line end, inside its last line, or saved without a
// final line end: every whole line reads, and a write keeps every other setting
// and the cut line as it stands, ended now, so nothing runs into the next line.
TEST(IniFile, ACutSettingsFileKeepsEveryOtherSetting) {
    const std::string head = "[Options]\r\nA=1\r\nB=two\r\n";
    const struct {
        std::string tail;
        const char* last; // the value of Files/File1 as read; empty when not
    } cases[] = {
        {"[Files]\r\nFile1=x\r\n", "x"},
        {"[Files]\r\nFile1=x", "x"}, // no final line end
        {"[Files]\r\nFile1", ""},    // cut inside its last line
        {"[Fil", ""},                // cut inside a section line
        {"", ""},                    // cut at a line end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tail);
        const std::string path = Fresh("cut.ini");
        WriteBytes(path, head + c.tail);
        EXPECT_EQ(ReadProfileString(path, "Options", "A", "-"), "1");
        EXPECT_EQ(ReadProfileString(path, "Options", "B", "-"), "two");
        EXPECT_EQ(ReadProfileString(path, "Files", "File1", ""), c.last);
        ASSERT_TRUE(WriteProfileString(path, "Options", "C", "3"));
        ASSERT_TRUE(WriteProfileString(path, "Recent", "File9", "y"));
        EXPECT_EQ(ReadBytes(path), "[Options]\r\nA=1\r\nB=two\r\nC=3\r\n" + c.tail +
                                       (c.tail.empty() || c.tail.ends_with("\r\n") ? "" : "\r\n") +
                                       "[Recent]\r\nFile9=y\r\n");
        EXPECT_EQ(ReadProfileString(path, "Files", "File1", ""), c.last);
    }
}

// What was read is written back: a file of lone CRs or LFs that reads within
// the limit, and that CR LF line ends would take beyond it, keeps its line ends
// when a key is written, so the save stays within the limit too (before, each
// line end became CR LF and a file of more than half the limit could never be
// saved again). A smaller file still gets CR LF throughout.
TEST(IniFile, AFileReadWithinTheLimitIsWrittenBackWithinIt) {
    for (const char* end : {"\r", "\n", "\n\r"}) {
        SCOPED_TRACE(testing::PrintToString(end));
        const std::string path = Fresh("lone.ini");
        std::string body = std::string("[Options]") + end + "Key=old" + end;
        const std::string tail = std::string(700 * 1024, end[0]);
        WriteBytes(path, body + tail);
        ASSERT_EQ(ProfileFileStatus(path), TFileStatus::Ok);
        TSaveFailure failure;
        ASSERT_TRUE(WriteProfileStrings(path, "Options", {{"Key", "new"}, {"Added", "1"}}, &failure));
        // The lines read stay as they were; the line written ends with CR LF.
        EXPECT_EQ(ReadBytes(path), std::string("[Options]") + end + "Key=new" + end + "Added=1\r\n" + tail);
        EXPECT_EQ(ReadProfileString(path, "Options", "Added", ""), "1");
    }
}

// A save that its reader would refuse for its size is not made, and says so by
// its size, not by a reason the system never gave.
TEST(IniFile, ASaveLargerThanTheReaderTakesIsRefusedForItsSize) {
    const std::string path = Fresh("full.ini");
    const std::string bytes = "[Options]\r\nKey=old\r\n; " + std::string(kMaxProfileBytes - 40, 'x') + "\r\n";
    WriteBytes(path, bytes);
    TSaveFailure failure;
    EXPECT_FALSE(WriteProfileStrings(path, "Options", {{"Key", std::string(100, 'v')}}, &failure));
    EXPECT_EQ(failure.kind, TSaveFailureKind::TooLarge);
    EXPECT_EQ(failure.limit, kMaxProfileBytes);
    EXPECT_GT(failure.size, kMaxProfileBytes);
    EXPECT_EQ(ReadBytes(path), bytes);
    failure = {};
    EXPECT_FALSE(WriteProfileSection(path, "Options", {{"Key", std::string(100, 'v')}}, &failure));
    EXPECT_EQ(failure.kind, TSaveFailureKind::TooLarge);
    failure = {};
    EXPECT_FALSE(WriteProfileString(path, "Options", "Key", std::string(100, 'v'), &failure));
    EXPECT_EQ(failure.kind, TSaveFailureKind::TooLarge);
}

// The settings writer keeps a file in Windows-1252 only where each line it
// writes reads back as written; else the whole file is UTF-8 with its mark.
TEST(IniFile, AValueWhoseBytesWouldReadAsUtf8TurnsTheFileIntoUtf8) {
    const std::string path = Fresh("pairs.ini");
    WriteBytes(path, "; caf\xE9\r\n[S]\r\nA=\xE9t\xE9\r\n");
    ASSERT_TRUE(WriteProfileString(path, "S", "Plain", "FERMÉ ! À")); // its line is no UTF-8
    EXPECT_EQ(ReadBytes(path), "; caf\xE9\r\n[S]\r\nA=\xE9t\xE9\r\nPlain=FERM\xC9 ! \xC0\r\n");
    const std::string comment = "FERMÉ\u00A0!";
    ASSERT_TRUE(WriteProfileString(path, "S", "Comment", comment));
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF; caf\xC3\xA9\r\n[S]\r\nA=\xC3\xA9t\xC3\xA9\r\n"
                               "Plain=FERM\xC3\x89 ! \xC3\x80\r\nComment=FERM\xC3\x89\xC2\xA0!\r\n");
    EXPECT_EQ(ReadProfileString(path, "S", "Comment", ""), comment);
    EXPECT_EQ(ReadProfileString(path, "S", "A", ""), "été");
}

// A value reads back with at most kMaxProfileValueChars characters, as the
// settings format holds them: every writer writes a value up to that, whatever
// its characters take in bytes, and reads it back whole; a longer one is refused
// with its name and length, the file left as it was (before, it was written
// whole and read back cut, with no word).
TEST(IniFile, AValueReadsBackWholeOrItsWriteIsRefusedForItsLength) {
    using TWrite = std::function<bool(const std::string&, const std::string&, TSaveFailure&)>;
    const std::vector<std::pair<const char*, TWrite>> writers = {
        {"one value", [](const std::string& path, const std::string& v,
                         TSaveFailure& f) { return WriteProfileString(path, "S", "Key", v, &f); }},
        {"values",
         [](const std::string& path, const std::string& v, TSaveFailure& f) {
             return WriteProfileStrings(path, "S", {{"A", "1"}, {"Key", v}}, &f);
         }},
        {"section",
         [](const std::string& path, const std::string& v, TSaveFailure& f) {
             return WriteProfileSection(path, "S", {{"A", "1"}, {"Key", v}}, &f);
         }},
    };
    // One byte, two bytes in UTF-8 and one in the code page, a character the code page lacks.
    for (const std::string unit : {"a", "\u00C9", "\u0394"}) {
        for (const std::size_t chars :
             {std::size_t{1}, kMaxProfileValueChars, kMaxProfileValueChars + 1, std::size_t{5000}}) {
            for (const auto& [name, write] : writers) {
                SCOPED_TRACE(unit + " x " + std::to_string(chars) + ", " + name);
                const std::string path = Fresh("long.ini");
                const std::string before = "[S]\r\nKey=old\r\n";
                WriteBytes(path, before);
                std::string value;
                for (std::size_t i = 0; i < chars; ++i)
                    value += unit;
                TSaveFailure failure;
                if (chars <= kMaxProfileValueChars) {
                    EXPECT_TRUE(write(path, value, failure));
                    EXPECT_EQ(ReadProfileString(path, "S", "Key", ""), value);
                    const auto keys = ReadProfileSection(path, "S");
                    const auto key = std::find_if(keys.begin(), keys.end(),
                                                  [](const auto& k) { return k.first == "Key"; });
                    ASSERT_NE(key, keys.end());
                    EXPECT_EQ(key->second, value);
                    continue;
                }
                EXPECT_FALSE(write(path, value, failure));
                EXPECT_EQ(failure.kind, TSaveFailureKind::ValueTooLong);
                EXPECT_EQ(failure.value, "Key");
                EXPECT_EQ(failure.size, static_cast<std::int64_t>(chars));
                EXPECT_EQ(failure.limit, static_cast<std::int64_t>(kMaxProfileValueChars));
                EXPECT_EQ(ReadBytes(path), before);
            }
        }
    }
}

// Whether a value reads back is what the reader makes of its line: a file
// holding the line as a writer would write it (line ends made blanks) reads back
// the value exactly when ProfileValueReadsBack says so. A writer writes such a
// value and refuses any other, naming it, the file left as it was (before, a
// blank or Ctrl-Z at a value's ends was written and trimmed on reading, and a
// line end read back as a blank: "/home/u/trip.vmr " came back as another
// file's name).
TEST(IniFile, AValueIsWrittenOnlyWhenTheReaderGivesItBackAsWritten) {
    const std::string longest(kMaxProfileValueChars, 'x');
    const std::vector<std::string> values = {
        "plain",
        "two  blanks inside",
        "tab\tinside",
        "caf\u00E9 = x",
        "",
        longest,
        "trailing ",
        " leading",
        "tab\t",
        "z\x1A",
        "\x1A",
        "a\nb",
        "a\r\nb",
        "cr\r",
        std::string("n\0l", 3),
        longest + "x",
        longest + " ",
    };
    for (const std::string& value : values) {
        SCOPED_TRACE(testing::PrintToString(value));
        // The reader's own verdict on the line a writer makes of the value.
        std::string line = value;
        for (char& c : line)
            if (c == '\r' || c == '\n' || c == '\0') c = ' ';
        const std::string raw = Fresh("raw.ini");
        WriteBytes(raw, "[S]\r\nKey=" + line + "\r\n");
        const bool readsBack = ReadProfileString(raw, "S", "Key", "?") == value;
        EXPECT_EQ(ProfileValueReadsBack(value), readsBack);

        const std::string path = Fresh("written.ini");
        const std::string before = "[S]\r\nKey=old\r\nOther=1\r\n";
        WriteBytes(path, before);
        TSaveFailure failure;
        EXPECT_EQ(WriteProfileStrings(path, "S", {{"Other", "2"}, {"Key", value}}, &failure), readsBack);
        if (readsBack) {
            EXPECT_EQ(ReadProfileString(path, "S", "Key", "?"), value);
            continue;
        }
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_EQ(failure.value, "Key");
        EXPECT_EQ(failure.kind, value == longest + "x" ? TSaveFailureKind::ValueTooLong
                                                       : TSaveFailureKind::ValueNotAsWritten);
    }
}

// Files already stored keep being read as they were: blanks and the end mark
// around a value are no part of it.
TEST(IniFile, StoredValuesAreStillReadTrimmed) {
    const std::string path = Fresh("stored.ini");
    WriteBytes(path, "[S]\r\nA =  spaced \t\r\nB=marked\x1A\r\n");
    EXPECT_EQ(ReadProfileString(path, "S", "A", ""), "spaced");
    EXPECT_EQ(ReadProfileString(path, "S", "B", ""), "marked");
}
