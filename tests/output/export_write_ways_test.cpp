// An export writes each of its files the way that file may be written: a file
// that a rename may not replace (another user's in a sticky folder) is written in
// place, never renamed over; a file that neither way may write refuses the whole
// export before any file is written; and a rename that fails stops the export
// there, saying which file and why. The road book does the same, with nothing
// needed from the system's temporary folder, and puts its page in place after
// its pictures; and an export that fails always says why.
#include "../support/other_user.h"
#include "../support/recording_ui.h"
#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/write_permit.h"
#include "output/calibration_export.h"
#include "output/data_exporters.h"
#include "output/exporter.h"
#include "output/map_exporter.h"
#include "output/road_book.h"
#include "output/staged_files.h"
#include "output_test_support.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using testing_support::OtherUserFolder;
using testing_support::ReadBytes;
using testing_support::RunAsOtherUser;
using testing_support::ScopedRecordingUi;
using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

class ExportWriteWaysTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        AddPoint(100, 100, 1000.0f);
        AddPoint(600, 200, 1100.0f);
    }
    std::unique_ptr<TMapExporter> Map() {
        auto map = std::make_unique<TMapExporter>(&route, 200, 100);
        map->params = FitParams(0, 0, 1, 0);
        map->calibrationKind = calOziMap;
        return map;
    }
    // A folder like /tmp: everybody makes files in it, and only their owners replace them.
    static std::string StickyFolder() {
        const std::string sticky = OtherUserFolder() + "shared/";
        EXPECT_EQ(mkdir(sticky.c_str(), 0755), 0);
        EXPECT_EQ(chmod(sticky.c_str(), 01777), 0);
        return sticky;
    }
    // A file of the super-user's (not the other user's) that everybody may write.
    static void PlaceWritable(const std::string& path, const std::string& content) {
        WriteBytes(path, content);
        EXPECT_EQ(chmod(path.c_str(), 0666), 0);
    }
    // A folder of the super-user's (or, where the tests do not run as root, one
    // made read-only) in which the other user makes no file.
    static std::string FolderRefusingTheOtherUser(const std::string& name) {
        const std::string folder = OtherUserFolder() + name + "/";
        EXPECT_EQ(mkdir(folder.c_str(), 0755), 0);
        return folder;
    }
    static void CloseToTheOtherUser(const std::string& folder) {
        if (geteuid() != 0) {
            EXPECT_EQ(chmod(folder.c_str(), 0555), 0);
        }
    }
    static void PlaceOtherUsersFile(const std::string& path, const std::string& content) {
        WriteBytes(path, content);
        EXPECT_EQ(chown(path.c_str(), testing_support::OtherUserId(), testing_support::OtherGroupId()), 0);
    }
    static ino_t Inode(const std::string& path) {
        struct stat st {};
        return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    }
    static QStringList FilesIn(const std::string& folder) {
        return QDir(QString::fromStdString(folder)).entryList(QDir::Files, QDir::Name);
    }
};

} // namespace

// The picture is new, its calibration another user's: both are written, the
// calibration in place (same file), and no temporary file stays.
TEST_F(ExportWriteWaysTest, AnotherUsersSideFileInAStickyFolderIsWrittenInPlaceWithThePicture) {
    const std::string sticky = StickyFolder();
    PlaceWritable(sticky + "carte.map", "older calibration");
    const ino_t before = Inode(sticky + "carte.map");
    const std::string said = RunAsOtherUser([&] {
        ScopedRecordingUi ui;
        ui->answers = {platform::Answer::Yes}; // the calibration is a derived name: asked about
        const platform::TOutcome outcome = Map()->Export(sticky + "carte.jpg");
        return outcome ? std::string("exported") : outcome.Message();
    });
    EXPECT_EQ(said, "exported");
    EXPECT_EQ(QImage(QString::fromStdString(sticky + "carte.jpg")).size(), QSize(200, 100));
    EXPECT_EQ(ReadBytes(sticky + "carte.map").rfind("OziExplorer Map Data File", 0), 0u)
        << ReadBytes(sticky + "carte.map");
    EXPECT_EQ(Inode(sticky + "carte.map"), before) << "replaced, not written in place";
    EXPECT_EQ(FilesIn(sticky), (QStringList{"carte.jpg", "carte.map"}));
}

// The road book's map picture there, another user's: written in place too, and linked.
TEST_F(ExportWriteWaysTest, AnotherUsersRoadBookPictureInAStickyFolderIsWrittenInPlace) {
    const std::string sticky = StickyFolder();
    PlaceWritable(sticky + "trip_map.jpg", "older map");
    const ino_t before = Inode(sticky + "trip_map.jpg");
    const std::string said = RunAsOtherUser([&] {
        ScopedRecordingUi ui;
        ui->answers = {platform::Answer::Yes};
        const platform::TOutcome outcome = ExportRoadBook(route, {}, sticky + "trip.htm", {}, {});
        return outcome ? std::string("exported") : outcome.Message();
    });
    EXPECT_EQ(said, "exported");
    EXPECT_NE(ReadBytes(sticky + "trip.htm").find("src=\"trip_map.jpg\""), std::string::npos);
    EXPECT_FALSE(QImage(QString::fromStdString(sticky + "trip_map.jpg")).isNull());
    EXPECT_EQ(Inode(sticky + "trip_map.jpg"), before);
    EXPECT_EQ(FilesIn(sticky), (QStringList{"trip.htm", "trip_curve.gif", "trip_map.jpg"}));
}

// A side file that neither way may write (a new name in a folder that takes no
// new file) is refused as the permit refuses it, before any question: a picture
// and its calibration are one export, so the picture there (another user's,
// written in place) is left as it was; a GPSTrack track is written apart from
// its calibration, so the track in an open folder is written all the same.
TEST_F(ExportWriteWaysTest, ASideFileThatNeitherWayMayWriteRefusesTheExportBeforeAnyFile) {
    const std::string picture = testing_support::OtherUsersFileInRefusingFolder("carte.jpg", "older picture");
    ASSERT_FALSE(picture.empty());
    const std::string locked = picture.substr(0, picture.rfind('/') + 1);
    const std::string open = OtherUserFolder() + "open/";
    ASSERT_EQ(mkdir(open.c_str(), 0777), 0);
    ASSERT_EQ(chmod(open.c_str(), 0777), 0);
    const struct {
        const char* name;
        std::string file;   // the export's own file
        std::string side;   // its side file, in the folder that takes no new file
        std::string before; // what file holds before: "" for none
        bool written;       // whether file is written all the same
    } cases[] = {
        {"a picture and its calibration", picture, locked + "carte.map", "older picture", false},
        {"a track and the map's calibration", open + "track.txt", locked + "carte2.eta", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string said = RunAsOtherUser([&] {
            ScopedRecordingUi ui;
            ui->answers = {platform::Answer::Yes};
            platform::TOutcome outcome;
            if (c.file == picture) {
                outcome = Map()->Export(c.file);
            } else {
                TGPSTrackExporter track(&route);
                track.EtaFile = c.side;
                outcome = track.Export(c.file);
            }
            const platform::TOutcome permit = MayWrite(c.side, platform::TNameOrigin::Derived);
            return std::to_string(ui->messages.size()) + "\n" + outcome.Message() + "\n" + permit.Message();
        });
        const std::size_t first = said.find('\n');
        ASSERT_NE(first, std::string::npos) << said;
        const std::size_t second = said.find('\n', first + 1);
        EXPECT_EQ(said.substr(0, first), "0") << "asked before the refusal";
        const std::string refusal = said.substr(first + 1, second - first - 1);
        EXPECT_FALSE(refusal.empty());
        EXPECT_EQ(refusal, said.substr(second + 1));
        if (c.written) {
            EXPECT_TRUE(ReadBytes(c.file).starts_with("Version 2\r\n"));
        } else {
            EXPECT_EQ(ReadBytes(c.file), c.before);
            EXPECT_EQ(QFile::exists(QString::fromStdString(c.file)), !c.before.empty());
        }
    }
}

// Three files put in place in turn, the second of which can no longer take its
// name (a folder came there): the first is in place, the third keeps its
// previous content, and the failure names the second with the system's reason.
TEST_F(ExportWriteWaysTest, ARenameThatFailsStopsThePuttingInPlaceAndSaysWhichFileAndWhy) {
    const std::string folder = TempFolder();
    WriteBytes(folder + "c.txt", "older c");
    ScopedRecordingUi ui;
    ui->answers = {platform::Answer::Yes};
    TStagedFiles staged;
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        const std::string temp = staged.TempFor(folder + name, platform::TNameOrigin::User);
        ASSERT_FALSE(temp.empty()) << name;
        WriteBytes(temp, std::string("new ") + name[0]);
    }
    ASSERT_TRUE(staged.Decide({}).Ok());
    ASSERT_EQ(mkdir((folder + "b.txt").c_str(), 0755), 0);
    WriteBytes(folder + "b.txt/kept", "a folder that is not empty");
    const platform::TOutcome put = staged.PutInPlace();
    EXPECT_FALSE(put.Ok());
    EXPECT_EQ(put.Message(), qorUtil::FormatC(LoadStr(strid::SaveFailedBecause).c_str(),
                                              (folder + "b.txt").c_str(), std::strerror(EISDIR)));
    EXPECT_EQ(ReadBytes(folder + "a.txt"), "new a");
    EXPECT_EQ(ReadBytes(folder + "c.txt"), "older c");
}

// The page, map and curve in a folder that takes no new file from the user, or
// the map picture another's in a sticky folder; the system's temporary folder
// taking no file from the user either. One question, then every file written,
// those that no rename may replace in place, and the page links both pictures.
TEST_F(ExportWriteWaysTest,
       ARoadBookIsWrittenInPlaceWhereNoRenameMayReplaceWithoutTheSystemsTemporaryFolder) {
    const std::string noTemp = FolderRefusingTheOtherUser("no-temp");
    CloseToTheOtherUser(noTemp);
    const struct {
        const char* name;
        bool sticky;
    } cases[] = {{"a folder that refuses new files, the user's own files", false},
                 {"a sticky folder, another's map picture", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = FolderRefusingTheOtherUser(c.sticky ? "sticky" : "locked");
        std::vector<std::string> inPlace{folder + "trip_map.jpg"};
        if (c.sticky) {
            ASSERT_EQ(chmod(folder.c_str(), 01777), 0);
            WriteBytes(inPlace[0], "older map");
            ASSERT_EQ(chmod(inPlace[0].c_str(), 0666), 0);
        } else {
            inPlace.push_back(folder + "trip.htm");
            inPlace.push_back(folder + "trip_curve.gif");
            PlaceOtherUsersFile(inPlace[0], "older map");
            PlaceOtherUsersFile(inPlace[1], "<p>older page</p>");
            PlaceOtherUsersFile(inPlace[2], "older curve");
            CloseToTheOtherUser(folder);
        }
        std::vector<ino_t> before;
        for (const std::string& file : inPlace)
            before.push_back(Inode(file));
        const std::string said = RunAsOtherUser([&] {
            setenv("TMPDIR", noTemp.c_str(), 1);
            ScopedRecordingUi ui;
            ui->answers = {platform::Answer::Yes};
            const platform::TOutcome outcome = ExportRoadBook(route, {}, folder + "trip.htm", {}, {});
            return std::to_string(ui->messages.size()) + " " +
                   (outcome ? std::string("exported") : outcome.Message());
        });
        EXPECT_EQ(said, "1 exported");
        const std::string page = ReadBytes(folder + "trip.htm");
        EXPECT_NE(page.find("src=\"trip_map.jpg\""), std::string::npos) << page;
        EXPECT_NE(page.find("src=\"trip_curve.gif\""), std::string::npos) << page;
        EXPECT_FALSE(QImage(QString::fromStdString(folder + "trip_map.jpg")).isNull());
        EXPECT_FALSE(QImage(QString::fromStdString(folder + "trip_curve.gif")).isNull());
        for (std::size_t i = 0; i < inPlace.size(); ++i)
            EXPECT_EQ(Inode(inPlace[i]), before[i]) << inPlace[i] << " replaced, not written in place";
        EXPECT_EQ(FilesIn(folder), (QStringList{"trip.htm", "trip_curve.gif", "trip_map.jpg"}));
        EXPECT_TRUE(FilesIn(noTemp).isEmpty());
    }
}

// The map picture's temporary file removed by another program while the
// question is shown: its rename fails, the export says which file, and the page
// is left as it was rather than put in place linking a picture that is not there.
TEST_F(ExportWriteWaysTest, ARoadBookPictureThatCannotBePutInPlaceLeavesThePageAsItWas) {
    const std::string folder = TempFolder();
    WriteBytes(folder + "trip.htm", "<p>older page</p>");
    WriteBytes(folder + "trip_map.jpg", "older map");
    ScopedRecordingUi ui;
    ui->answers = {platform::Answer::Yes};
    int removed = 0;
    ui->whileAsked = [&] {
        for (const QString& name : FilesIn(folder))
            if (name.startsWith("trip_map.jpg.") && unlink((folder + name.toStdString()).c_str()) == 0)
                ++removed;
    };
    const platform::TOutcome outcome = ExportRoadBook(route, {}, folder + "trip.htm", {}, {});
    ASSERT_EQ(ui->messages.size(), 1u);
    ASSERT_EQ(removed, 1) << "no temporary file of the map picture while asked";
    EXPECT_FALSE(outcome.Ok());
    EXPECT_NE(outcome.Message().find("'" + folder + "trip_map.jpg'"), std::string::npos) << outcome.Message();
    EXPECT_EQ(ReadBytes(folder + "trip.htm"), "<p>older page</p>");
}

namespace {

// An export whose writer fails without a word.
class TSilentExporter : public TExporter {
public:
    TSilentExporter(TRoute* route, platform::TOutcome outcome)
        : TExporter(route, 10, 10), outcome_(outcome) {}

protected:
    platform::TOutcome Write(const std::string&) override { return outcome_; }

private:
    platform::TOutcome outcome_;
};

} // namespace

// Whatever an export's writer says, a failure reaches its caller with a reason
// to show; a Stop stays a Stop, with nothing to show.
TEST_F(ExportWriteWaysTest, AnExportNeverFailsWithoutAMessage) {
    const std::string file = TempFolder() + "walk.txt";
    const platform::TOutcome silent = TSilentExporter(&route, platform::TOutcome::Failure("")).Export(file);
    EXPECT_FALSE(silent.Ok());
    EXPECT_EQ(silent.Message(), qorUtil::FormatC(LoadStr(strid::ExportNoReason).c_str(), file.c_str()));
    const platform::TOutcome stopped = TSilentExporter(&route, platform::TOutcome::Cancelled()).Export(file);
    EXPECT_TRUE(stopped.WasCancelled());
    EXPECT_TRUE(stopped.Message().empty());
}
