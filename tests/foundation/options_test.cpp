/*
 * Checks how TOptions loads, saves, resets and backs up the settings kept in an ini file. Most
 * tests make a SettingsTestFolder, plant a file with WriteIni where one is needed, call Load, and
 * look at the fields or at the file that Save writes. Written files are also read by crudini and
 * Python's configparser, so reader and writer cannot agree on a wrong format unnoticed. The
 * expected key order comes from a data file, not from the program's own table.
 */
#include "foundation/options.h"

#include "foundation/datum_limits.h"
#include "peers.h"
#include "platform/system_info.h"
#include "settings_test_folder.h"

#include <QDir>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

using testing_support::ReadBytes;
using testing_support::RunPeer;
using testing_support::WriteBytes;

namespace {

std::vector<std::string> ExpectedKeyOrder() {
    std::istringstream in(ReadBytes(TERVOLEN_TEST_DATA "/option_key_order.txt"));
    std::vector<std::string> keys;
    // Empty lines and lines starting with # are notes in the data file, not keys.
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') keys.push_back(line);
    return keys;
}

// The keys of a section as another ini reader lists them, in file order.
std::vector<std::string> CrudiniKeys(const std::string& path, const std::string& section) {
    // With no key named, crudini prints the names of the section's keys, one to a line.
    const auto r = RunPeer("crudini", {"--get", path, section});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::istringstream in(r.out);
    std::vector<std::string> keys;
    for (std::string line; std::getline(in, line);)
        keys.push_back(line);
    return keys;
}

std::string CrudiniValue(const std::string& path, const std::string& key) {
    const auto r = RunPeer("crudini", {"--get", path, "Options", key});
    std::string out = r.out;
    // The line end printed after the value is not part of it.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

// The same through Python's configparser, which can be told that the file is Windows-1252.
std::vector<std::string> ConfigParserKeys(const std::string& path, const std::string& section) {
    // Both settings are needed: by default configparser turns keys to lower case, which would
    // break the comparison of names, and takes % for interpolation, which fails on a value such as
    // R%03d.
    const char* script = "import configparser, sys\n"
                         "c = configparser.ConfigParser(interpolation=None)\n"
                         "c.optionxform = str\n"
                         "c.read(sys.argv[1], encoding='cp1252')\n"
                         "for k, v in c[sys.argv[2]].items(): print(k + '=' + v)\n";
    const auto r = RunPeer("python3", {"-c", script, path, section});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::istringstream in(r.out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> KeysOf(const std::vector<std::string>& lines) {
    std::vector<std::string> keys;
    for (const std::string& line : lines)
        keys.push_back(line.substr(0, line.find('=')));
    return keys;
}

// The whole line has to match: PenWidth=3 is not found in PenWidth=30.
bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

void WriteIni(const SettingsTestFolder& folder, const std::string& bytes) {
    // The folder must exist before the file can be created in it; mkpath also succeeds when it is
    // already there.
    QDir().mkpath(QString::fromStdString(folder.configHome + "/Tervolen"));
    WriteBytes(folder.ConfigIni(), bytes);
}

} // namespace

TEST(Options, DefaultZoneFollowsTheTimeZone) {
    struct Case {
        int hoursEast;
        int zone;
    };
    // The bias is in minutes west of Greenwich, hence the minus sign below. The zone is 30 + 29 *
    // hours / 12 in whole numbers: -5 hours give -145 / 12 = -12 and so zone 18.
    const Case cases[] = {{1, 32}, {0, 30}, {-5, 18}, {-8, 11}, {10, 54}, {-10, 6}, {12, 59}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hoursEast);
        EXPECT_EQ(DefaultZoneForBias(-60 * c.hoursEast), c.zone);
    }
    // Part hours truncate toward zero: India (+5:30) counts as +5, Newfoundland (-3:30) as -3.
    EXPECT_EQ(DefaultZoneForBias(-330), 30 + 29 * 5 / 12);
    // -87 / 12 truncates to -7, which gives zone 23; rounding down would give 22.
    EXPECT_EQ(DefaultZoneForBias(210), 30 + 29 * -3 / 12);
}

TEST(Options, NoSectionGivesEveryDefaultAndSaveWritesTheKeysInTableOrder) {
    REQUIRE_PEER("crudini");
    SettingsTestFolder folder;
    // The file exists but has no Options section, so every option takes its default. The Files
    // section is there to show later that Save leaves other sections alone.
    WriteIni(folder, "[Files]\r\nFile1=/home/anne/a.vmr\r\n");
    TOptions o;
    o.Load();
    EXPECT_EQ(o.RouteColor, 0x11FFF1u);
    EXPECT_EQ(o.RealTimeGPSColor, 0x60FF60u);
    EXPECT_TRUE(o.RouteTransparent);
    EXPECT_EQ(o.CurrentBaliseTextColor, 0x005EBBu);
    EXPECT_EQ(o.SpecialGridStep, "1");
    EXPECT_EQ(o.PenWidth, 8);
    EXPECT_EQ(o.FontName, "Arial");
    EXPECT_EQ(o.DefaultZone, DefaultZoneForBias(platform::StandardBiasMinutes()));
    EXPECT_EQ(o.DefaultDatum, kWgs84Datum);
    EXPECT_EQ(o.APRSDatum, kWgs84Datum);
    // The grid's zone has no fixed default: it takes the default zone.
    EXPECT_EQ(o.SpecialGridZone, o.DefaultZone);
    EXPECT_EQ(o.SpecialGridDatum, kWgs84Datum);
    EXPECT_TRUE(o.Feet);
    EXPECT_EQ(o.DistanceUnit, 1);
    EXPECT_EQ(o.DefaultDistanceThreshold, 150.0);
    EXPECT_EQ(o.SearchMapGap, 0.05);
    EXPECT_EQ(o.ReleveNameFormat, "R%03d");
    EXPECT_EQ(o.MapArchiveFile, "maps.dat");
    EXPECT_EQ(o.SendAPRSid, QString::fromStdString(platform::UserName()).toUpper().toStdString());
    EXPECT_EQ(o.SendAPRSsymbol, 166);
    EXPECT_EQ(o.DefaultYScale, 300.0);
    EXPECT_EQ(o.windowPos, TRect{}); // all zero: the main window opens maximised
    EXPECT_EQ(o.LabelScaleNum, 1);
    EXPECT_EQ(o.LabelScaleDen, 1);

    ASSERT_TRUE(o.Save());
    const std::vector<std::string> keys = CrudiniKeys(o.GetIniPath(), "Options");
    // A number written out here also catches a key added to or dropped from both the table and the
    // data file.
    EXPECT_EQ(keys.size(), 128u);
    EXPECT_EQ(keys, ExpectedKeyOrder());
    EXPECT_EQ(CrudiniKeys(o.GetIniPath(), "Files"), std::vector<std::string>{"File1"});
    // Colours are stored as hexadecimal digits without a prefix.
    EXPECT_EQ(CrudiniValue(o.GetIniPath(), "RouteColor"), "11FFF1");
    EXPECT_EQ(CrudiniValue(o.GetIniPath(), "PenWidth"), "8");
    EXPECT_EQ(CrudiniValue(o.GetIniPath(), "DefaultDistanceThreshold"), "150");
    EXPECT_EQ(CrudiniValue(o.GetIniPath(), "windowPos"), "0,0,0,0");
}

TEST(Options, WrittenFileReadsBackIdenticallyAndLaterSavesKeepTheOrder) {
    REQUIRE_PEER("python3");
    SettingsTestFolder folder;
    TOptions o;
    o.Load();
    o.RouteColor = 0xC08040;
    o.PenWidth = 11;
    o.FontName = "DejaVu Sans";
    // More digits than the file keeps: it is stored as 0.123457, which is what the second object
    // reads.
    o.LastZoom = 0.123456789;
    o.DefaultYScale = 25000.0;
    o.windowPos = {10, 20, 110, 220};
    o.SendAPRSid = "F4ABC-9";
    o.WorkDir = "/home/anne/Données";
    ASSERT_TRUE(o.Save());
    const std::string first = ReadBytes(o.GetIniPath());

    TOptions back;
    back.Load();
    EXPECT_EQ(back.RouteColor, 0xC08040u);
    EXPECT_EQ(back.PenWidth, 11);
    EXPECT_EQ(back.FontName, "DejaVu Sans");
    EXPECT_EQ(back.LastZoom, 0.123457);
    EXPECT_EQ(back.DefaultYScale, 25000.0);
    EXPECT_EQ(back.windowPos, (TRect{10, 20, 110, 220}));
    EXPECT_EQ(back.WorkDir, "/home/anne/Données");
    ASSERT_TRUE(back.Save());
    // Rounding happens once: the values read back are written as the same bytes, so repeated saves
    // do not drift.
    EXPECT_EQ(ReadBytes(o.GetIniPath()), first);

    // This save meets a file that already has the section, so changed values must replace the old
    // ones without moving their keys.
    back.PenWidth = 3;
    back.DistanceUnit = 0;
    ASSERT_TRUE(back.Save());
    const std::vector<std::string> lines = ConfigParserKeys(o.GetIniPath(), "Options");
    EXPECT_EQ(KeysOf(lines), ExpectedKeyOrder());
    EXPECT_TRUE(Contains(lines, "PenWidth=3"));
    EXPECT_TRUE(Contains(lines, "DistanceUnit=0"));
    EXPECT_TRUE(Contains(lines, "LastZoom=0.123457"));
    EXPECT_TRUE(Contains(lines, "ReleveNameFormat=R%03d"));
    EXPECT_TRUE(Contains(lines, "WorkDir=/home/anne/Données")); // Windows-1252 in the file
}

TEST(Options, IniOfAnotherInstallationIsRead) {
    SettingsTestFolder folder;
    // The section is present but incomplete, so one load shows stored values and the defaults of
    // absent keys side by side.
    WriteIni(folder, ReadBytes(TERVOLEN_TEST_DATA "/other_installation.ini"));
    TOptions o;
    o.Load();
    EXPECT_EQ(o.PenWidth, 12);
    EXPECT_EQ(o.RouteColor, 0x0000FFu);
    EXPECT_EQ(o.WorkDir, "C:\\Données\\Cartes");
    EXPECT_EQ(o.DefaultZone, 31);
    EXPECT_EQ(o.SpecialGridZone, 31); // follows the zone read, not the computed default
    EXPECT_FALSE(o.Feet);
    EXPECT_EQ(o.DistanceUnit, 3);
    EXPECT_EQ(o.LastZoom, 0.25);
    EXPECT_EQ(o.windowPos, (TRect{10, 20, 810, 620}));
    EXPECT_TRUE(o.ShowSpecialGrid);
    EXPECT_EQ(o.FontSize, 8); // absent: default
}

TEST(Options, TableIndicesOutsideTheirTableTakeTheDefault) {
    SettingsTestFolder folder;
    // The index fields have two integer types, so a case sets one of the two member pointers and
    // leaves the other null.
    struct Case {
        const char* line;
        std::int32_t TOptions::*intField;
        std::int16_t TOptions::*shortField;
        int expected;
    };
    // The cases sit on both sides of a limit where they can: datum 115 is accepted and 116 is not.
    // A bad SpecialGridDatum falls back to the DefaultDatum just read, here 12, and not to
    // kWgs84Datum.
    const Case cases[] = {
        {"DefaultDatum=115", nullptr, &TOptions::DefaultDatum, 115},
        {"DefaultDatum=116", nullptr, &TOptions::DefaultDatum, kWgs84Datum},
        {"DefaultDatum=-1", nullptr, &TOptions::DefaultDatum, kWgs84Datum},
        {"APRSDatum=500", nullptr, &TOptions::APRSDatum, kWgs84Datum},
        {"DefaultDatum=12\r\nSpecialGridDatum=300", nullptr, &TOptions::SpecialGridDatum, 12},
        {"SpecialGrid=7", &TOptions::SpecialGrid, nullptr, 7},
        {"SpecialGrid=8", &TOptions::SpecialGrid, nullptr, 0},
        {"DistanceUnit=5", nullptr, &TOptions::DistanceUnit, 1},
        {"xScaleUnit=-1", nullptr, &TOptions::xScaleUnit, 1},
        {"PositionUnit=3", nullptr, &TOptions::PositionUnit, 0},
        {"DegreeUnit=2", nullptr, &TOptions::DegreeUnit, 2},
        {"DegreeUnit=9", nullptr, &TOptions::DegreeUnit, 0},
        {"CurvePalette=4", nullptr, &TOptions::CurvePalette, 4},
        {"RoutePalette=5", nullptr, &TOptions::RoutePalette, 0},
        {"SymbolSet=99", &TOptions::SymbolSet, nullptr, 99}, // an unknown set is an empty set, not an error
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        WriteIni(folder, std::string("[Options]\r\n") + c.line + "\r\n");
        // A new object for each case, so no value from the case before can pass for a default.
        TOptions o;
        o.Load();
        EXPECT_EQ(c.intField ? o.*c.intField : o.*c.shortField, c.expected);
    }
}

TEST(Options, SetDefaultResetsTheFirst76KeysOnly) {
    SettingsTestFolder folder;
    TOptions o;
    o.Load();
    o.PenWidth = 20;
    o.WorkDir = "/tmp/work";
    o.SendAPRSid = "F4XYZ";
    o.windowPos = {1, 2, 3, 4};
    o.ShowSpecialGrid = true;
    // PenWidth and WorkDir are among the keys reset; the three fields set after them lie beyond
    // and keep their values.
    o.SetDefault();
    EXPECT_EQ(o.PenWidth, 8);
    EXPECT_EQ(o.WorkDir, "");
    EXPECT_EQ(o.SendAPRSid, "F4XYZ");
    EXPECT_EQ(o.windowPos, (TRect{1, 2, 3, 4}));
    EXPECT_TRUE(o.ShowSpecialGrid);
}

TEST(Options, ReadOnlyKeysAreNeverStored) {
    REQUIRE_PEER("crudini");
    SettingsTestFolder folder;
    WriteIni(folder, "[Options]\r\nShowSpecialGrid=1\r\nGarminSimuFile=/data/track.txt\r\n");
    TOptions o;
    o.Load();
    EXPECT_TRUE(o.ShowSpecialGrid);
    EXPECT_EQ(o.GarminSimuFile, "/data/track.txt");
    // Both fields now differ from the file, so a Save that wrote these keys would show below. The
    // file keeps its own values, and the next Load brings them back.
    o.ShowSpecialGrid = false;
    o.GarminSimuFile = "/elsewhere.txt";
    ASSERT_TRUE(o.Save());
    EXPECT_EQ(CrudiniValue(o.GetIniPath(), "ShowSpecialGrid"), "1");
    EXPECT_EQ(CrudiniValue(o.GetIniPath(), "GarminSimuFile"), "/data/track.txt");
    TOptions next;
    next.Load();
    EXPECT_TRUE(next.ShowSpecialGrid);
}

TEST(Options, BackupKeepsTheStateBeforeTheFirstChange) {
    SettingsTestFolder folder;
    TOptions o;
    o.Load();
    // Must come before the first change, since the backup holds the fields as they are at this
    // call.
    o.MakeBackup();
    o.PenWidth = 15;
    o.FontName = "Courier";
    o.Modified = true;
    o.MakeBackup(); // a second call keeps the first backup
    o.PenWidth = 16;
    // Goes back to the first call, so PenWidth is 8 and not the 15 it had at the second. The
    // Modified flag is restored with the rest, and the backup is used up.
    o.RestoreBackup();
    EXPECT_EQ(o.PenWidth, 8);
    EXPECT_EQ(o.FontName, "Arial");
    EXPECT_FALSE(o.Modified);
    EXPECT_FALSE(o.HasBackup());
    // Restoring must not lose the path, or a later Save would go elsewhere.
    EXPECT_EQ(o.GetIniPath(), folder.ConfigIni());

    o.PenWidth = 9;
    o.RestoreBackup(); // none: nothing changes
    EXPECT_EQ(o.PenWidth, 9);
}

TEST(Options, SizeSaverBringsTheScreenSizesBack) {
    TOptions o;
    o.SetDefault();
    o.PrintSizePercent = 100;
    {
        // The constructor stores the sizes in the options object itself and the destructor puts
        // them back, so the block's end is what undoes the changes.
        TOptions::SizeSaver saver(&o);
        EXPECT_EQ(o.SavedSizes.size(), 24u);
        o.PenWidth = 40;
        o.FontSize = 32;
        o.LabelScaleNum = 600;
        o.LabelScaleDen = 96;
        o.ScalerCrosses = 1;
        o.PrintSizePercent = 250;
    }
    EXPECT_EQ(o.PenWidth, 8);
    EXPECT_EQ(o.FontSize, 8);
    EXPECT_EQ(o.LabelScaleNum, 1);
    EXPECT_EQ(o.LabelScaleDen, 1);
    EXPECT_EQ(o.ScalerCrosses, 8);
    EXPECT_EQ(o.PrintSizePercent, 250); // not part of the size block
}

TEST(Options, GetOptionsIsOneObject) {
    // Two calls must give the same address, so a change made through one reference is seen through
    // the other.
    EXPECT_EQ(&GetOptions(), &GetOptions());
}
