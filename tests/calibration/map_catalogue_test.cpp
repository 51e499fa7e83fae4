// The map catalogue: its file, registration of calibration files and the
// search of the best map under a position.
#include "calibration/map_catalogue.h"
#include "calibration_file_test_support.h"
#include "calibration_test_support.h"
#include "foundation/c_format.h"
#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/txt_file.h"
#include "line_ends.h"
#include "other_user.h"
#include "platform/system_info.h"
#include "recording_ui.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

using testing_support::ReadBytes;
using testing_support::TempFolder;

// A rectangle of latitudes and longitudes in semicircles.
TMapInfo Rectangle(const std::string& file, double precision, double lat1, double lon1, double lat2,
                   double lon2) {
    TMapInfo info;
    info.file = file;
    info.precision = precision;
    info.outline = {{lat1, lon1}, {lat1, lon2}, {lat2, lon2}, {lat2, lon1}};
    info.enabled = true;
    return info;
}

class MapCatalogueTest : public CalibrationTest {
protected:
    void SetUp() override {
        CalibrationTest::SetUp();
        folder = TempFolder();
        catalogueFile = folder + "maps.dat";
    }
    // An existing map file of the given name.
    std::string MapFile(const std::string& name) { return MakeFile(folder + name, "x"); }

    std::string folder;
    std::string catalogueFile;
};

TEST_F(MapCatalogueTest, FindMapFollowsPrecisionAndDirection) {
    GetOptions().SearchMapGap = 0.05;
    TMapArchive archive(catalogueFile);
    archive.maps = {Rectangle(MapFile("fine.map"), 2.5, 0, 0, 1e6, 1e6),
                    Rectangle(MapFile("coarse.map"), 5.0, -1e6, -1e6, 2e6, 2e6),
                    Rectangle(folder + "missing.map", 5.0, 0, 0, 1e6, 1e6),
                    Rectangle(MapFile("elsewhere.map"), 2.5, 5e6, 5e6, 6e6, 6e6)};
    const TMapInfo::lat_lon point{5e5, 5e5};
    const struct {
        double precision;
        int direction;
        std::string expected;
    } cases[] = {
        {2.5, -1, folder + "coarse.map"},
        {2.5, 1, ""},
        {2.5, 0, folder + "fine.map"},
        {5.0, 1, folder + "fine.map"},
        {5.0, -1, ""},
        {2.52, -1, folder + "coarse.map"},
        {2.5, 2, ""},
        {2.54, 1, ""},
        {2.56, 1, folder + "fine.map"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(archive.FindMap(point, c.precision, c.direction), c.expected)
            << c.precision << " " << c.direction;
    EXPECT_EQ(archive.FindMap({5.5e6, 5.5e6}, 2.5, 0), folder + "elsewhere.map");
    EXPECT_EQ(archive.FindMap({9e6, 9e6}, 2.5, 0), "");

    archive.SetEnabled(0, false);
    EXPECT_TRUE(archive.dirty);
    EXPECT_EQ(archive.FindMap(point, 2.5, 0), folder + "coarse.map");
}

TEST_F(MapCatalogueTest, EquallyCloseEntriesFirstRegisteredWins) {
    TMapArchive archive(catalogueFile);
    archive.maps = {Rectangle(MapFile("first.map"), 3.0, 0, 0, 1e6, 1e6),
                    Rectangle(MapFile("second.map"), 3.0, 0, 0, 1e6, 1e6)};
    EXPECT_EQ(archive.FindMap({5e5, 5e5}, 2.0, 0), folder + "first.map");
}

TEST_F(MapCatalogueTest, ContainsCountsInUnitsOfTenThousandSemicircles) {
    const TMapInfo info = Rectangle("m", 1.0, 0, 0, 100000, 100000);
    EXPECT_TRUE(info.Contains({50000, 50000}));
    EXPECT_FALSE(info.Contains({150000, 50000}));
    EXPECT_FALSE(info.Contains({50000, -20000}));
    // A triangle: the even-odd test of its outline.
    TMapInfo triangle = info;
    triangle.outline = {{0, 0}, {0, 1e6}, {1e6, 0}};
    EXPECT_TRUE(triangle.Contains({2e5, 2e5}));
    EXPECT_FALSE(triangle.Contains({8e5, 8e5}));
}

TEST_F(MapCatalogueTest, FileRoundTripsAndReadsTheOlderForm) {
    TMapArchive archive(catalogueFile);
    archive.maps = {Rectangle(folder + "a.map", 2.456, 100, -200, 300, -400)};
    archive.maps[0].enabled = false;
    archive.dirty = true;
    ASSERT_TRUE(archive.Save());
    EXPECT_FALSE(archive.dirty);
    const std::string text = ReadBytes(catalogueFile);
    EXPECT_EQ(text, folder + "a.map\r\n#4 100 -200 100 -400 300 -400 300 -200 2.46\r\n");
    TMapArchive back(catalogueFile);
    ASSERT_EQ(back.maps.size(), 1u);
    EXPECT_TRUE(back.maps[0].enabled); // disabled maps come back enabled
    EXPECT_EQ(back.maps[0].outline, archive.maps[0].outline);
    EXPECT_DOUBLE_EQ(back.maps[0].precision, 2.46);

    MakeFile(catalogueFile, "old.map\n100 200 300 400 2.5\n");
    back.Load();
    ASSERT_EQ(back.maps.size(), 1u);
    const std::vector<TMapInfo::lat_lon> rectangle = {{100, 200}, {100, 400}, {300, 400}, {300, 200}};
    EXPECT_EQ(back.maps[0].outline, rectangle);
    EXPECT_DOUBLE_EQ(back.maps[0].precision, 2.5);
}

TEST_F(MapCatalogueTest, MalformedEntryStopsReadingButSavingKeepsWhatFollows) {
    const std::string good = "a.map\n#4 1 2 3 4 5 6 7 8 2.50\n";
    const std::string bad = "b.map\n#4 1 2 3\n";
    const std::string after = "c.map\n#4 1 2 3 4 5 6 7 8 9.00\n";
    for (const std::string& malformed : {bad, std::string("b.map\nnot numbers\n"), std::string("b.map\n")}) {
        MakeFile(catalogueFile, good + malformed + after);
        TMapArchive archive(catalogueFile);
        ASSERT_EQ(archive.maps.size(), 1u);
        EXPECT_EQ(archive.maps[0].file, "a.map");
        EXPECT_FALSE(archive.dirty);

        archive.Delete(0);
        archive.maps.push_back(Rectangle("d.map", 1.0, 1, 2, 3, 4));
        ASSERT_TRUE(archive.Save());
        std::string expected = "d.map\n#4 1 2 1 4 3 4 3 2 1.00\n" + malformed + after;
        expected = WithCrLf(expected);
        EXPECT_EQ(ReadBytes(catalogueFile), expected);
    }
    // Nothing readable at all is kept too.
    MakeFile(catalogueFile, bad);
    TMapArchive archive(catalogueFile);
    EXPECT_TRUE(archive.maps.empty());
    archive.dirty = true;
    ASSERT_TRUE(archive.Save());
    EXPECT_EQ(ReadBytes(catalogueFile), WithCrLf(bad));
}

// A catalogue cut inside its last entry, at a line end or inside its outline,
// keeps the entries before, says it was cut and keeps the cut lines on a save;
// one saved without a final line end reads whole.
TEST_F(MapCatalogueTest, ACutCatalogueSaysSoAndKeepsItsLines) {
    const std::string good = "a.map\n#4 1 2 3 4 5 6 7 8 2.50\n";
    const struct {
        std::string last;
        bool whole;
    } cases[] = {
        {"c.map\n#4 1 2 3 4 5 6 7 8 9.00", true},
        {"c.map\n#4 1 2 3 4 5 6 7 8 9.00\n\x1A", true}, // a Ctrl-Z end mark
        {"c.map\n#4 1 2 3 4 5 6 7 8 9.00\x1A", true},
        {"c.map\n#4 1 2 3 4 5 6 7 8 9.00\n  \n\t\n  ", true}, // blanks after the last line end
        {"c.map\n#4 1 2 3 4 5 6 7 8 9.", false},
        {"c.map\n#4 1 2 3 4 5 6", false},
        {"c.map\n", false},
        {"c.map", false},
        {"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        MakeFile(catalogueFile, good + c.last);
        TMapArchive archive(catalogueFile);
        EXPECT_EQ(archive.loaded.Ok(), c.whole) << archive.loaded.Message();
        ASSERT_EQ(archive.maps.size(), c.whole && !c.last.empty() ? 2u : 1u);
        EXPECT_EQ(archive.maps[0].file, "a.map");
        if (c.whole) continue;
        EXPECT_EQ(archive.loaded.Message(), "'" + catalogueFile +
                                                "' is damaged: its last line is cut short, and that line is "
                                                "not read. What was read before it is kept.");
        EXPECT_FALSE(archive.unreadLines.empty());
    }
}

// A catalogue we saved, its line ends given any shape a copy may give them,
// reads every map, and a save writes it back as it was saved.
TEST_F(MapCatalogueTest, EveryShapeOfLineEndReadsEveryMap) {
    TMapArchive archive(catalogueFile);
    archive.maps = {Rectangle(folder + "a.map", 2.5, 100, -200, 300, -400),
                    Rectangle(folder + "b.map", 1.0, 1, 2, 3, 4)};
    archive.dirty = true;
    ASSERT_TRUE(archive.Save());
    const std::string saved = ReadBytes(catalogueFile);
    for (const char* end : {"\n", "\r", "\r\r\n", "\n\r"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(end)));
        MakeFile(catalogueFile, testing_support::WithLineEnds(saved, end));
        TMapArchive read(catalogueFile);
        EXPECT_TRUE(read.loaded.Ok()) << read.loaded.Message();
        ASSERT_EQ(read.maps.size(), 2u);
        EXPECT_EQ(read.maps[1].file, folder + "b.map");
        EXPECT_EQ(read.maps[1].outline, archive.maps[1].outline);
        EXPECT_TRUE(read.unreadLines.empty());
        read.dirty = true;
        ASSERT_TRUE(read.Save());
        EXPECT_EQ(ReadBytes(catalogueFile), saved);
    }
}

TEST_F(MapCatalogueTest, SavingAnEmptiedCatalogueDeletesItsFile) {
    MakeFile(catalogueFile, "a.map\n#4 1 2 3 4 5 6 7 8 2.50\n");
    TMapArchive archive(catalogueFile);
    archive.Delete(5);
    EXPECT_FALSE(archive.dirty);
    archive.Delete(0);
    EXPECT_TRUE(archive.dirty);
    ASSERT_TRUE(archive.Save());
    EXPECT_FALSE(Exists(catalogueFile));
    TMapArchive missing(catalogueFile);
    EXPECT_TRUE(missing.maps.empty());
}

// A catalogue that is there but cannot be read returns "Can not open" for the
// command that needs it to show; a missing one is simply empty.
TEST_F(MapCatalogueTest, ACatalogueThatCannotBeReadSaysSoWithoutShowingIt) {
    testing_support::ScopedRecordingUi ui;
    const std::string unreadable = folder + "catalogue-folder/";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(unreadable)));
    TMapArchive archive(unreadable);
    EXPECT_FALSE(archive.loaded);
    EXPECT_EQ(archive.loaded.Message(), "Can not open '" + unreadable + "'");
    EXPECT_TRUE(archive.maps.empty());
    EXPECT_EQ(archive.Load().Message(), archive.loaded.Message());
    TMapArchive missing(folder + "no-catalogue.dat");
    EXPECT_TRUE(missing.loaded.Ok());
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
}

// A catalogue that is there but could not be read whole is never replaced by
// what the program holds without the user's word (before, adding a map or the
// save on exit wrote a catalogue of the maps read so far, or of the new one only).
TEST_F(MapCatalogueTest, ACatalogueThatCouldNotBeReadIsReplacedOnlyWithTheUsersWord) {
    const std::string mine = WithCrLf("a.map\n#4 1 2 3 4 5 6 7 8 2.50\n") + std::string(3 << 20, 'x') +
                             WithCrLf("\nc.map\n#4 1 2 3 4 5 6 7 8 9.00\n");
    MakeFile(catalogueFile, mine);
    testing_support::ScopedRecordingUi ui;
    TMapArchive archive(catalogueFile);
    EXPECT_FALSE(archive.loaded) << "the damage is for the command to say";
    archive.maps.push_back(Rectangle("d.map", 1.0, 1, 2, 3, 4));
    archive.dirty = true;
    ui->answers = {platform::Answer::No};
    EXPECT_FALSE(archive.Save());
    EXPECT_EQ(ReadBytes(catalogueFile), mine);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_TRUE(ui->messages[0].question);
    EXPECT_NE(ui->messages[0].text.find(catalogueFile), std::string::npos);
    // The catalogue is again what the file holds; emptied, the file is not deleted either.
    ASSERT_EQ(archive.maps.size(), 1u);
    EXPECT_EQ(archive.maps[0].file, "a.map");
    archive.maps.clear();
    archive.unreadLines.clear();
    archive.dirty = true;
    EXPECT_FALSE(archive.Save());
    EXPECT_EQ(ReadBytes(catalogueFile), mine);
    EXPECT_EQ(ui->messages.size(), 1u) << "the No holds";
}

TEST_F(MapCatalogueTest, RegisteringTwiceAndAfterRecalibration) {
    MakePicture(folder + "carte.png", 500, 400);
    const std::string car = MakeFile(folder + "carte.car", "Xmin=600\nXmax=610\nYmin=2200\nYmax=2208\n");
    TMapArchive archive(catalogueFile);
    const TMapInfo* entry = archive.AddMap(car);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(archive.dirty);
    EXPECT_EQ(entry->outline.size(), 4u);
    EXPECT_NEAR(entry->precision, 20.0 * std::sqrt(2.0), 0.01); // 20 m per pixel along each axis
    ASSERT_TRUE(archive.Save());

    ASSERT_NE(archive.AddMap(car), nullptr);
    EXPECT_FALSE(archive.dirty);
    EXPECT_EQ(archive.maps.size(), 1u);

    archive.maps.insert(archive.maps.begin(), Rectangle("other.map", 1, 0, 0, 1, 1));
    MakeFile(car, "Xmin=600\nXmax=620\nYmin=2200\nYmax=2208\n");
    archive.dirty = false;
    entry = archive.AddMap(car);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(archive.dirty);
    ASSERT_EQ(archive.maps.size(), 2u);
    EXPECT_EQ(entry, &archive.maps[1]); // replaced in place
    EXPECT_EQ(archive.IndexOf(car), 1);

    // The outline lies where the map is: its centre is found.
    const auto& o = entry->outline;
    const TMapInfo::lat_lon centre{(o[0].first + o[2].first) / 2, (o[0].second + o[2].second) / 2};
    EXPECT_EQ(archive.FindMap(centre, entry->precision, 0), car);
}

TEST_F(MapCatalogueTest, MapsThatCannotBeRegistered) {
    MakeFile(folder + "broken.png", "not a picture");
    const std::string text = "Xmin=600\nXmax=610\nYmin=2200\nYmax=2208\n";
    TMapArchive archive(catalogueFile);
    EXPECT_EQ(archive.AddMap(MakeFile(folder + "broken.car", text)), nullptr); // size unreadable
    EXPECT_EQ(archive.AddMap(MakeFile(folder + "alone.car", text)), nullptr);  // no picture
    EXPECT_EQ(archive.AddMap(MakeFile(folder + "notes.txt", text)), nullptr);  // no reader
    EXPECT_TRUE(archive.maps.empty());
    EXPECT_FALSE(archive.dirty);

    TScaler uncalibrated;
    EXPECT_EQ(archive.Add("x.map", uncalibrated, 100, 100, true), nullptr);
}

TEST_F(MapCatalogueTest, OptionsNameTheFile) {
    GetOptions().MapArchiveFile = folder + "sub/cat.dat";
    TMapArchive inFolder;
    EXPECT_EQ(inFolder.file, folder + "sub/cat.dat");
    EXPECT_EQ(inFolder.saveFile, folder + "sub/cat.dat");
    inFolder.maps.push_back(Rectangle("a.map", 1, 0, 0, 1, 1));
    inFolder.dirty = true;
    ASSERT_TRUE(inFolder.Save()); // the folder is created
    EXPECT_TRUE(Exists(folder + "sub/cat.dat"));

    GetOptions().MapArchiveFile = "h8-no-such-catalogue.dat";
    TMapArchive bare;
    EXPECT_EQ(bare.saveFile, platform::ConfigFolder() + "h8-no-such-catalogue.dat");
    EXPECT_EQ(bare.file, platform::ApplicationFolder() + "h8-no-such-catalogue.dat");
}

// A folder that cannot be made (its parent is another user's) is said with the
// system's reason, not as a folder that does not exist.
TEST_F(MapCatalogueTest, AFolderThatCannotBeMadeSaysWhy) {
    const std::string locked = testing_support::OtherUserFolder() + "locked";
    ASSERT_EQ(mkdir(locked.c_str(), geteuid() == 0 ? 0755 : 0555), 0); // the super-user's
    const std::string file = locked + "/sub/cat.dat";
    GetOptions().MapArchiveFile = file;
    const std::string said = testing_support::RunAsOtherUser([&] {
        testing_support::ScopedRecordingUi ui;
        TMapArchive archive;
        archive.maps.push_back(Rectangle("a.map", 1, 0, 0, 1, 1));
        archive.dirty = true;
        const bool saved = archive.Save();
        return std::string(saved ? "saved" : "not saved") +
               (ui->messages.empty() ? "" : ": " + ui->messages[0].text);
    });
    chmod(locked.c_str(), 0755);
    EXPECT_EQ(said, "not saved: " + qorUtil::FormatC(LoadStr(strid::SaveFolderNotMade).c_str(), file.c_str(),
                                                     (locked + "/sub").c_str(), std::strerror(EACCES)));
}

// An entry stands for a file, not for a text: names that differ in case are two
// files; one file reached by a link, "." or ".." is one entry, the way the system
// follows them (a ".." after a link leaves the link's target); names of files
// that do not exist are compared made absolute, exactly.
TEST_F(MapCatalogueTest, AnEntryIsFoundByTheFileItNames) {
    ASSERT_EQ(::mkdir((folder + "sub").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((folder + "elsewhere").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((folder + "elsewhere/deep").c_str(), 0755), 0);
    const std::string lower = MapFile("carte.map");
    const std::string upper = MapFile("CARTE.map");
    const std::string away = MapFile("elsewhere/carte.map");
    ASSERT_EQ(::symlink(lower.c_str(), (folder + "lien.map").c_str()), 0);
    ASSERT_EQ(::symlink((folder + "elsewhere/deep").c_str(), (folder + "lnk").c_str()), 0);
    TMapArchive archive(catalogueFile);
    archive.maps = {Rectangle(lower, 1, 0, 0, 1, 1), Rectangle(upper, 1, 0, 0, 1, 1),
                    Rectangle(away, 1, 0, 0, 1, 1), Rectangle(folder + "gone.map", 1, 0, 0, 1, 1)};
    const struct {
        std::string name;
        int index;
    } cases[] = {
        {lower, 0},
        {upper, 1},                          // another file, named in other case
        {folder + "Carte.map", -1},          // no such file: another name
        {folder + "lien.map", 0},            // a link to it
        {folder + "./carte.map", 0},         // "." names the folder it stands in
        {folder + "sub/../carte.map", 0},    // ".." of a folder
        {folder + "lnk/../carte.map", 2},    // ".." after a link: beside its target
        {folder + "lnk/../../carte.map", 0}, // and two up from there
        {folder + "gone.map", 3},            // a file that is not there: by its name
        {folder + "./gone.map", 3},          // made absolute, "." dropped
        {folder + "GONE.map", -1},           // another name
        {folder + "lnk/../gone.map", -1},    // a name the system would take elsewhere
    };
    for (const auto& c : cases)
        EXPECT_EQ(archive.IndexOf(c.name), c.index) << c.name;

    // Registering a file already listed under another name changes nothing.
    TMapInfo same = archive.maps[0];
    same.file = folder + "lien.map";
    EXPECT_TRUE(same == archive.maps[0]);
    same.file = upper;
    EXPECT_FALSE(same == archive.maps[0]);
}

} // namespace
