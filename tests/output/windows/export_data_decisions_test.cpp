// The export window's data pages decide as its picture pages do: a re-export of
// an unchanged document to the same file asks nothing and leaves the file as it
// was, its time too (a file written earlier differs only in the line that says
// when); after a change it asks one question, and a No leaves the file and says
// that nothing was exported.
#include "windows_fixture.h"

#include "file_state.h"
#include "foundation/c_format.h"
#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_paths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>

#include <chrono>
#include <filesystem>

namespace {

struct DataPage {
    const char* what;
    TExportKind kind;
    int format;          // the GPX list's or the calibration format's index; -1: none
    const char* stamp;   // how the line saying when the file was written starts; null: none
    const char* earlier; // that line as an export of an earlier day wrote it
};

const DataPage kPages[] = {
    {"tab-separated text", ekData, -1, nullptr, nullptr},
    {"GPSTrack text", ekGPSTrack, -1, "#", "#Monday 1 January 2001 00:00:00"},
    {"PCX5", ekPCX5, -1, nullptr, nullptr},
    {"GPX tracks", ekGPX, 0, "<time>", "<time>2001-01-01T00:00:00Z</time>"},
    {"GPX tracks and routes", ekGPX, 1, "<time>", "<time>2001-01-01T00:00:00Z</time>"},
    {"GPX waypoints", ekGPX, 2, "<time>", "<time>2001-01-01T00:00:00Z</time>"},
    {"GPX document", ekGPX, 3, "<time>", "<time>2001-01-01T00:00:00Z</time>"},
    {"calibration as a document", ekCalibration, 0, "; Saved ", "; Saved 01/01/2001 00:00:00"},
    {"calibration as GPSTrack", ekCalibration, 1, nullptr, nullptr},
    {"calibration as OziExplorer", ekCalibration, 2, nullptr, nullptr},
};

// The file's first line that starts, after blanks, with stamp becomes earlier.
std::string WithEarlierStamp(std::string bytes, const std::string& stamp, const std::string& earlier) {
    for (std::size_t line = 0; line < bytes.size();) {
        const std::size_t end = bytes.find('\n', line);
        if (end == std::string::npos) break;
        const std::size_t text = bytes.find_first_not_of(" \t", line);
        if (bytes.compare(text, stamp.size(), stamp) == 0) {
            const std::size_t cut = end > text && bytes[end - 1] == '\r' ? end - 1 : end;
            return bytes.replace(text, cut - text, earlier);
        }
        line = end + 1;
    }
    ADD_FAILURE() << "no line starts with " << stamp;
    return bytes;
}

class ExportDataDecisionsTest : public ExportWindowTest {
protected:
    void SetUp() override {
        ExportWindowTest::SetUp();
        AddWalk(2);
        route.Points.begin()->Name = "Start";
    }
    // Another opening of the window on the page.
    void Open(const DataPage& page) {
        ExportWindowTest::Open();
        dialog.ShowKind(page.kind);
        dialog.chkETA->setChecked(false); // the track alone here
        if (page.kind == ekGPX) {
            dialog.cbGPXFormat->setCurrentIndex(page.format);
            dialog.cbGPXFormatClick();
        } else if (page.kind == ekCalibration) {
            dialog.rdgFormat->setCurrentIndex(page.format);
            dialog.rdgFormatClick();
        }
    }
};

TEST_F(ExportDataDecisionsTest, AnUnchangedReExportAsksNothingAndAChangedOneAsksOnce) {
    int row = 0;
    for (const DataPage& page : kPages) {
        SCOPED_TRACE(page.what);
        NameDocument("walk.vmr"); // a folder of its own
        route.Scaler.picturePath = folder + "carte.jpg";
        ui->messages.clear();

        Open(page);
        const std::string file = dialog.FileName(page.kind);
        ASSERT_EQ(qorUtil::FolderPart(file), folder);
        dialog.btExportClick();
        ASSERT_EQ(dialog.StatusText(), "Done.");
        ASSERT_TRUE(ui->messages.empty()) << "a first export asked: " << ui->LastText();
        ASSERT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::Files).size(), 1);
        // As an export of an earlier day and hour left it.
        std::string bytes = testing_support::ReadBytes(file);
        if (page.stamp) bytes = WithEarlierStamp(bytes, page.stamp, page.earlier);
        testing_support::WriteBytes(file, bytes);
        const testing_support::TFileState before = testing_support::AgedFileState(file);

        Open(page);
        dialog.btExportClick();
        EXPECT_EQ(dialog.StatusText(), "Done.");
        EXPECT_TRUE(ui->messages.empty()) << "an unchanged export asked: " << ui->LastText();
        EXPECT_EQ(testing_support::FileState(file), before) << "an unchanged file was written again";

        AddPoint(800, 650, 200.0f);
        route.Points.begin()->Name = "Start" + std::to_string(row + 1);
        MakeUtmFrame(route.Scaler, 400000 + 100 * ++row, 5000000, 1000); // the map moves too
        route.Scaler.Recalculate();
        Open(page);
        ui->answers = {platform::Answer::No};
        dialog.btExportClick();
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_EQ(ui->messages[0].text,
                  qorUtil::FormatC(LoadStr(strid::AskReplaceFile).c_str(), file.c_str()));
        EXPECT_EQ(dialog.StatusText(), LoadStr(strid::ExportDeclined));
        EXPECT_EQ(testing_support::FileState(file), before) << "a No wrote something";
        EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::Files).size(), 1)
            << "a temporary file was left";
    }
}

} // namespace
