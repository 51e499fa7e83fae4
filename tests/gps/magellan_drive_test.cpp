// The Magellan receiver on its USB drive: a temporary folder laid out like the
// unit, and files made by gpsbabel.
#include "geodesy/datums.h"
#include "gps/files/gps_dates.h"
#include "gps/gps_magellan.h"
#include "gps/receiver_drives.h"
#include "peers.h"
#include "recording_ui.h"

#include "gps_link_support.h"
#include "gps_zone_dates.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace {

using gps_link_test::Point;

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

// Gives the waypoint an altitude of 50 m and leaves comment and symbol at their defaults, so a
// sentence made from it ends in an empty comment field and the symbol "a", as in "C,,a".
TGPSWayPoint Waypoint(const std::string& name, double lat, double lon) {
    TGPSWayPoint w;
    w.name = name;
    w.position = Point(lat, lon, 50.0f);
    return w;
}

// A drive with its transfer folder; the standard folders as given.
class MagellanDrive : public ::testing::Test {
protected:
    // The path ends with a separator: the tests append folder names to it directly, as in root +
    // "USBTRANS".
    std::string root = testing_support::TempFolder();
    std::unique_ptr<TGPS> gps = TGPS::Create(1);
    // Filled by the callbacks set in SetUp: items takes the progress texts, errors the messages of
    // failed transfers.
    std::vector<std::string> items, errors;
    testing_support::ScopedRecordingUi ui;

    // Creates the transfer folder alone. LANGUAGE.DAT and the data folders are left out, so that a
    // test can check a drive without them; the others call Folders first.
    void SetUp() override {
        fs::create_directories(root + "USBTRANS");
        gps->usbDrive = root;
        // The document's name becomes the file name of waypoints and routes: "trip" gives
        // MyPOIs/trip.upt and Routes/trip.rte. Tracks are named after themselves instead.
        gps->documentName = "trip";
        gps->SetEvents(
            {}, {}, {}, [this](const std::string& t) { errors.push_back(t); }, {},
            [this](const std::string& t) { items.push_back(t); });
    }
    // Writes LANGUAGE.DAT even when the text is empty, in which case the receiver falls back on
    // the standard names TrackLogs, MyPOIs and Routes. The folders are created exactly as listed,
    // so a test can name one in the language file and leave it missing on the drive.
    void Folders(const std::string& language, std::initializer_list<const char*> folders) {
        WriteBytes(root + "USBTRANS/LANGUAGE.DAT", language);
        for (const char* f : folders)
            fs::create_directories(root + f);
    }
};

TEST_F(MagellanDrive, IdentifiesTheUnitFromItsFile) {
    // The transfer folder is enough for Detect; Unit_ID.dat does not exist yet.
    EXPECT_TRUE(gps->Detect());
    WriteBytes(root + "USBTRANS/Unit_ID.dat",
               "Model=eXplorist 500\r\nSW Version=2.10\r\nid=1234\r\nother=x\r\n");
    int id = -1;
    std::string version, description;
    EXPECT_TRUE(gps->GetProductData(id, version, description));
    EXPECT_EQ(id, 1234);
    EXPECT_EQ(version, "2.10");
    EXPECT_EQ(description, "eXplorist 500");
    // A file with neither id nor model fails without a message: the single error counted at the
    // end is the one for the missing file.
    WriteBytes(root + "USBTRANS/Unit_ID.dat", "SW Version=3\r\n");
    description.clear();
    EXPECT_FALSE(gps->GetProductData(id, version, description));
    // With the folder gone both calls fail, and the product data name the full path of the file
    // they looked for.
    fs::remove_all(root + "USBTRANS");
    EXPECT_FALSE(gps->Detect());
    EXPECT_FALSE(gps->GetProductData(id, version, description));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "File does not exist : " + root + "USBTRANS/Unit_ID.dat");
}

// The drive's folder is the one chosen here: a "\" in its name is a character of
// it; a folder written on Windows that names none here keeps its old reading.
TEST_F(MagellanDrive, ABackslashInTheDrivesFolderIsACharacterOfItsName) {
    const std::string drive = root + "media\\unit";
    fs::create_directories(drive + "/USBTRANS");
    fs::create_directories(root + "media/unit/USBTRANS");
    gps->usbDrive = drive;
    const TGPSMagellan& unit = static_cast<TGPSMagellan&>(*gps);
    EXPECT_EQ(unit.GetTransferFolder(), drive + "/USBTRANS/");
    // No folder of this name exists, nor does old/unit: the backslash becomes a separator because
    // the literal name is not found, whether or not the converted path leads anywhere.
    gps->usbDrive = root + "old\\unit";
    EXPECT_EQ(unit.GetTransferFolder(), root + "old/unit/USBTRANS/");
}

TEST_F(MagellanDrive, FolderNamesFromTheLanguageFile) {
    // None of the folders is created, because the getters build a path without looking for it. The
    // key "tracklogs" also shows that case does not matter in the names left of "=".
    Folders("tracklogs=Traces\r\nRoutes = Itin\r\nMyPOIs=../../outside\r\n", {});
    const TGPSMagellan& unit = static_cast<TGPSMagellan&>(*gps);
    EXPECT_EQ(unit.GetTrackLogFolder(), root + "Traces/");
    EXPECT_EQ(unit.GetRoutesFolder(), root + "Routes/"); // blanks around "=" match nothing
    EXPECT_EQ(unit.GetPOIFolder(), root + "MyPOIs/");    // no way out of the drive
}

TEST_F(MagellanDrive, TrackLogsRoundTripUnderSafeNames) {
    Folders("TrackLogs=Traces\r\n", {"Traces"});
    TGPSTrack track;
    track.name = "../day 1/*";
    for (int i = 0; i < 3; ++i) {
        TSemicircle p = Point(44.5 + i * 0.001, 6.5, 1200.0f + i);
        p.date = gps_test::LocalDateOfUtc(2024, 8, 2, 7, 30, i * 10); // written in UTC
        track.points.push_back(p);
    }
    // The second track has no points and must leave no file, which the count of directory entries
    // below confirms.
    ASSERT_TRUE(gps->WriteTrack({track, TGPSTrack{{}, "empty"}}).Ok());
    const std::string file = root + "Traces/.._day 1__.log";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(std::distance(fs::directory_iterator(root + "Traces"), fs::directory_iterator{}), 1);
    const std::string text = ReadBytes(file);
    // Degrees and minutes are run together: 44.5 degrees is 44 degrees 30 minutes, hence
    // 4430.00000, and 6.5 degrees is 00630.00000 with three digits for the degrees. The date is
    // day, month, year: 020824.
    EXPECT_EQ(text.substr(0, text.find('*')),
              "$PMGNTRK,4430.00000,N,00630.00000,E,1200,M,073000.00,A,,020824");
    EXPECT_NE(text.find("\r\n"), std::string::npos);

    std::vector<TGPSTrack> read;
    ASSERT_TRUE(gps->getLog(read).Ok());
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(read[0].points.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // The file keeps five decimals of a minute. One step of the last decimal is about 1.7e-7
        // degree, or two semicircles of 180/2^31 degree, so the rounding stays within this
        // tolerance.
        EXPECT_NEAR(read[0].points[i].lat, track.points[i].lat, 2.0);
        EXPECT_FLOAT_EQ(read[0].points[i].alt, track.points[i].alt);
        EXPECT_NEAR(read[0].points[i].date, track.points[i].date, 1e-7);
    }
    EXPECT_EQ(items.back(), ".._day 1__.log : 3 log points");

    // An existing log is replaced only when the user says so.
    track.points.pop_back();
    // Answers must be queued before the call that asks. A refusal is not a failure: WriteTrack
    // still returns Ok and the file keeps its bytes.
    ui->answers.push_back(platform::Answer::No);
    ASSERT_TRUE(gps->WriteTrack({track}).Ok());
    EXPECT_EQ(ReadBytes(file), text);
    ui->answers.push_back(platform::Answer::Yes);
    ASSERT_TRUE(gps->WriteTrack({track}).Ok());
    EXPECT_NE(ReadBytes(file), text);
}

TEST_F(MagellanDrive, AFileWithoutTrackAddsNone) {
    Folders("", {"TrackLogs"});
    // A waypoint sentence in a log is no track point, so this file gives no track, just like the
    // next one, which holds no sentence at all.
    WriteBytes(root + "TrackLogs/a.log", "$PMGNWPL,4807.03800,N,01131.00000,E,100,M,ALPHA,,a*00\r\n");
    WriteBytes(root + "TrackLogs/b.log", "not a GPS file at all\r\n");
    // The list starts with one track, so that its being empty afterwards shows that getLog
    // replaces what it is given. A file without points is still reported, with a count of 0.
    std::vector<TGPSTrack> read{TGPSTrack{}};
    EXPECT_TRUE(gps->getLog(read).Ok());
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(items.back(), "b.log : 0 log point");
}

TEST_F(MagellanDrive, WaypointsRoundTripWithCleanNames) {
    Folders("", {"MyPOIs"});
    // The comma, "*" and "$" have a meaning in a sentence, and CR LF ends it; left in a name they
    // would shift the fields or cut the line. They are dropped, not replaced: "Refuge\r\nBlanc"
    // becomes "RefugeBlanc".
    std::vector<TGPSWayPoint> sent{Waypoint("Col de l'Iseran, *2770$", 45.4167, 7.0306),
                                   Waypoint("Refuge\r\nBlanc", 45.5, 6.9)};
    sent[0].comment = "pass";
    ASSERT_TRUE(gps->SendWaypoints(sent).Ok());
    const std::string text = ReadBytes(root + "MyPOIs/trip.upt");
    EXPECT_NE(text.find(",Col de l'Iseran 2770,pass,a*"), std::string::npos) << text;
    EXPECT_NE(text.find(",RefugeBlanc,,a*"), std::string::npos) << text;
    // The stale entry must be gone afterwards: on the drive, ReadWaypoints replaces the list,
    // whereas over the serial line it appends to it.
    std::vector<TGPSWayPoint> read{Waypoint("stale", 0, 0)};
    ASSERT_TRUE(gps->ReadWaypoints(read).Ok());
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].name, "Col de l'Iseran 2770");
    EXPECT_EQ(read[0].comment, "pass");
    EXPECT_NEAR(read[0].position.lat, sent[0].position.lat, 2.0);
}

TEST_F(MagellanDrive, RouteFileHoldsDistinctWaypointsThenLegs) {
    Folders("", {"Routes"});
    std::vector<TGpsRoute> routes(2);
    // Five waypoints in all, of which four are distinct when case is ignored. The file then has
    // four waypoint lines and three route lines, two for the three waypoints of the first route
    // and one for the second: seven sentences.
    routes[0].waypoints = {Waypoint("A", 45, 6), Waypoint("B", 45.1, 6), Waypoint("C", 45.2, 6)};
    routes[1].waypoints = {Waypoint("c", 45.2, 6), Waypoint("D", 45.3, 6)};
    ASSERT_TRUE(gps->SendRoutes(routes, 1).Ok());
    std::vector<std::string> words;
    const std::string text = ReadBytes(root + "Routes/trip.rte");
    // Collects the text between each "$" and the next "*". The increment steps past the "$" just
    // found, or the search would find it again without end.
    for (std::size_t at = 0; (at = text.find('$', at)) != std::string::npos; ++at)
        words.push_back(text.substr(at + 1, text.find('*', at) - at - 1));
    ASSERT_EQ(words.size(), 7u) << text;
    // Cutting after ",M,", the unit of the altitude, skips the position and leaves name, comment
    // and symbol.
    EXPECT_EQ(words[2].substr(words[2].find(",M,") + 3), "C,,a"); // "c" of the second route is the same point
    EXPECT_EQ(words[3].substr(words[3].find(",M,") + 3), "D,,a");
    // The numbers are the count of lines for this route, the number of this line and, after "c",
    // the number of the route. A line holds two waypoints, each followed by its symbol.
    EXPECT_EQ(words[4], "PMGNRTE,2,1,c,1,ROUTE1,A,a,B,a");
    EXPECT_EQ(words[5], "PMGNRTE,2,2,c,1,ROUTE1,C,a,c,a");
    EXPECT_EQ(words[6], "PMGNRTE,1,1,c,2,ROUTE2,c,a,D,a");
}

TEST_F(MagellanDrive, AMissingFolderEndsTheTransfer) {
    // An empty language file selects the standard names, and no folder is created for them. The
    // transfer reports the missing folder and does not make it.
    Folders("", {});
    std::vector<TGPSTrack> read;
    const platform::TOutcome outcome = gps->getLog(read);
    EXPECT_EQ(outcome.Message(), "Folder '" + root + "TrackLogs/' does not exist !");
    // Compared before the upload below, which fails too and could add a message of its own.
    EXPECT_EQ(errors, std::vector<std::string>{outcome.Message()});
    EXPECT_FALSE(gps->SendWaypoints({Waypoint("A", 1, 1)}).Ok());
}

TEST_F(MagellanDrive, ReadsFilesMadeByGpsbabel) {
    REQUIRE_PEER("gpsbabel");
    Folders("", {"TrackLogs", "MyPOIs"});
    const std::string gpx = testing_support::TempFolder() + "in.gpx";
    WriteBytes(gpx,
               "<?xml version=\"1.0\"?>\n"
               "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">"
               "<wpt lat=\"45.123456\" lon=\"-3.5\"><ele>12</ele><name>BEACON</name><cmt>near</cmt></wpt>"
               "<trk><name>T1</name><trkseg>"
               "<trkpt lat=\"45.1\" lon=\"5.2\"><ele>300</ele><time>2024-05-01T10:20:30Z</time></trkpt>"
               "<trkpt lat=\"45.2\" lon=\"5.3\"><ele>310</ele><time>2024-05-01T10:20:40Z</time></trkpt>"
               "</trkseg></trk></gpx>\n");
    // One GPX file feeds both conversions: -t keeps the track for the log, -w the waypoint for the
    // points file. Each folder thus holds one kind of data.
    auto r = testing_support::RunPeer(
        "gpsbabel", {"-t", "-i", "gpx", "-f", gpx, "-o", "magellan", "-F", root + "TrackLogs/T1.log"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = testing_support::RunPeer(
        "gpsbabel", {"-w", "-i", "gpx", "-f", gpx, "-o", "magellan", "-F", root + "MyPOIs/gb.upt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<TGPSTrack> tracks;
    ASSERT_TRUE(gps->getLog(tracks).Ok());
    ASSERT_EQ(tracks.size(), 1u);
    ASSERT_EQ(tracks[0].points.size(), 2u);
    double lat = 0, lon = 0;
    SemicircleToLatLon(tracks[0].points[1], lat, lon, DatumWGS84);
    EXPECT_NEAR(lat, 45.2, 1e-5);
    EXPECT_NEAR(lon, 5.3, 1e-5);
    EXPECT_NEAR(tracks[0].points[1].alt, 310.0, 0.5);
    std::vector<TGPSWayPoint> waypoints;
    ASSERT_TRUE(gps->ReadWaypoints(waypoints).Ok());
    ASSERT_EQ(waypoints.size(), 1u);
    EXPECT_EQ(waypoints[0].name, "BEACON");
    SemicircleToLatLon(waypoints[0].position, lat, lon, DatumWGS84);
    EXPECT_NEAR(lat, 45.123456, 1e-5);
    EXPECT_NEAR(lon, -3.5, 1e-5);
}

// The drive list offers the volumes a unit can be: media mounted by the desktop,
// and mounts of removable or USB block devices; not "/", "/boot" or another
// fixed disk. The block devices are looked up in a sysfs tree made for the test.
TEST(ReceiverDriveList, OnlyRemovableVolumesAreOffered) {
    // The process number keeps test programs running at the same time apart; a tree left by an
    // earlier run with the same number is removed first.
    const fs::path sys = fs::temp_directory_path() / ("tervolen-sys-" + std::to_string(::getpid()));
    fs::remove_all(sys);
    // Builds one disk with one partition as sysfs shows them: "removable" belongs to the disk,
    // "partition" to the folder below it, and class/block links to the partition. The code under
    // test must therefore go from the mounted partition up to its disk to read the flag.
    const auto disk = [&](const std::string& tree, const std::string& name, const char* removable) {
        const fs::path dir = sys / "devices" / tree / "block" / name;
        fs::create_directories(dir / (name + "1"));
        WriteBytes((dir / "removable").string(), removable);
        WriteBytes((dir / (name + "1") / "partition").string(), "1\n");
        fs::create_directories(sys / "class/block");
        fs::create_symlink(dir / (name + "1"), sys / "class/block" / (name + "1"));
    };
    disk("pci0000:00/0000:00:17.0/ata1/host0", "sda", "0\n");             // the system disk
    // Not flagged as removable, yet offered: the usb1 in its device path is what qualifies it.
    disk("pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/host6", "sdb", "0\n"); // a unit's memory
    // The helper appends "1" for the partition, so the trailing "p" gives mmcblk0p1, the device
    // mounted on /srv/card below.
    disk("platform/mmc0/mmc_host/mmc0", "mmcblk0p", "1\n");               // a card reader
    // sdc1 and sdd1 have no entry in the tree, so they can qualify by their mount points alone,
    // under /media and /run/media. The tmpfs on /run shares the beginning of such a path and must
    // still be left out.
    const std::vector<TMountedVolume> mounted = {
        {"/", "/dev/sda1"},
        {"/boot/efi", "/dev/sda1"},
        {"/run", "tmpfs"},
        {"/mnt/gps", "/dev/sdb1"},
        {"/srv/card", "/dev/mmcblk0p1"},
        {"/media/user/NAVIGATOR", "/dev/sdc1"},
        {"/run/media/user/EXPLORIST", "/dev/sdd1"},
        {"/home", "/dev/mapper/home"},
    };
    // The result keeps the order of the mount list.
    EXPECT_EQ(RemovableVolumes(mounted, sys.string()),
              (std::vector<std::string>{"/mnt/gps", "/srv/card", "/media/user/NAVIGATOR",
                                        "/run/media/user/EXPLORIST"}));
    fs::remove_all(sys);
}

} // namespace
