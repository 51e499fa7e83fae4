// The road book writes each of its files the way that file may be written, as
// every other export does: in place where the folder refuses new files (or the
// replacement of that one), with nothing needed from the system's temporary
// folder; its pictures go in place before the page, so that a page never links
// a picture that is missing; and an export that fails always says why.
#include "../support/other_user.h"
#include "../support/recording_ui.h"
#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "output/exporter.h"
#include "output/road_book.h"
#include "output_test_support.h"

#include <QDir>
#include <QImage>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

using testing_support::OtherUserFolder;
using testing_support::ReadBytes;
using testing_support::RunAsOtherUser;
using testing_support::ScopedRecordingUi;
using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

class RoadBookWriteWaysTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        AddPoint(100, 100, 1000.0f);
        AddPoint(600, 200, 1100.0f);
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

// The page, map and curve in a folder that takes no new file from the user, or
// the map picture another's in a sticky folder; the system's temporary folder
// taking no file from the user either. One question, then every file written,
// those that no rename may replace in place, and the page links both pictures.
TEST_F(RoadBookWriteWaysTest, WrittenInPlaceWhereNoRenameMayReplaceWithoutTheSystemsTemporaryFolder) {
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
TEST_F(RoadBookWriteWaysTest, APictureThatCannotBePutInPlaceLeavesThePageAsItWas) {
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
TEST_F(RoadBookWriteWaysTest, AnExportNeverFailsWithoutAMessage) {
    const std::string file = TempFolder() + "walk.txt";
    const platform::TOutcome silent = TSilentExporter(&route, platform::TOutcome::Failure("")).Export(file);
    EXPECT_FALSE(silent.Ok());
    EXPECT_EQ(silent.Message(), qorUtil::FormatC(LoadStr(strid::ExportNoReason).c_str(), file.c_str()));
    const platform::TOutcome stopped = TSilentExporter(&route, platform::TOutcome::Cancelled()).Export(file);
    EXPECT_TRUE(stopped.WasCancelled());
    EXPECT_TRUE(stopped.Message().empty());
}
