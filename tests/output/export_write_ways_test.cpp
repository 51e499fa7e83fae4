// An export writes each of its files the way that file may be written: a file
// that a rename may not replace (another user's in a sticky folder) is written in
// place, never renamed over; a file that neither way may write refuses the whole
// export before any file is written; and a rename that fails stops the export
// there, saying which file and why.
#include "../support/other_user.h"
#include "../support/recording_ui.h"
#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/write_permit.h"
#include "output/calibration_export.h"
#include "output/data_exporters.h"
#include "output/map_exporter.h"
#include "output/road_book.h"
#include "output/staged_files.h"
#include "output_test_support.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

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
