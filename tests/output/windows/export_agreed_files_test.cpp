// The export window, clicked as a user does: a file it wrote counts as agreed
// only while it holds what was written (a page or a calibration edited by hand
// since is asked about again), "Done." is said only once the export is, and a
// failure always says why.
#include "windows_fixture.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "output/calibration_export.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

class ExportAgreedFilesTest : public ExportWindowTest {
protected:
    void SetUp() override {
        ExportWindowTest::SetUp();
        AddWalk(2);
        NameDocument("walk.vmr");
        Open();
        dialog.chkLaunch->setChecked(false);
        dialog.show();
        ASSERT_TRUE(testing_support::UntilExposed(dialog));
    }
    void ClickExport() { QTest::mouseClick(dialog.btExport, Qt::LeftButton); }
    std::string File(TExportKind kind) const { return dialog.txFile->text().toStdString(); }
    // The map page's picture exported with its Ozi calibration: the picture and the calibration.
    std::pair<std::string, std::string> ExportMapWithOziCalibration() {
        ClickPage(ekMap);
        dialog.opCalibration->setFocus();
        QTest::keyClick(dialog.opCalibration, Qt::Key_End); // "OziExplorer"
        const std::string picture = File(ekMap);
        ClickExport();
        return {picture, folder +
                             QFileInfo(QString::fromStdString(picture)).completeBaseName().toStdString() +
                             ".map"};
    }
};

} // namespace

// A road book exported, its page then given notes by hand in another program:
// Export again asks about the page, a No keeps the notes and says nothing was
// exported; and while the page is left as written, nothing is asked.
TEST_F(ExportAgreedFilesTest, ARoadBookPageEditedByHandSinceItsExportIsAskedAboutAgain) {
    ClickPage(ekHtml);
    const std::string page = File(ekHtml);
    ClickExport();
    ASSERT_EQ(dialog.StatusText(), "Done.");
    ASSERT_TRUE(ui->messages.empty()) << ui->LastText();
    ClickExport();
    EXPECT_TRUE(ui->messages.empty()) << "asked of a page left as written: " << ui->LastText();

    const std::string edited = testing_support::ReadBytes(page) + "<p>My own notes</p>\n";
    testing_support::WriteBytes(page, edited);
    ui->answers = {platform::Answer::No};
    ClickExport();
    ASSERT_EQ(ui->messages.size(), 1u) << "the notes were replaced without a question";
    EXPECT_EQ(ui->messages[0].text, qorUtil::FormatC(LoadStr(strid::AskReplaceFile).c_str(), page.c_str()));
    EXPECT_EQ(testing_support::ReadBytes(page), edited);
    EXPECT_EQ(dialog.StatusText(), LoadStr(strid::ExportDeclined));
    EXPECT_TRUE(dialog.lbFileError->isVisible()) << "the edited page is said to exist no more";
}

// The map picture's calibration edited by hand since the window wrote it: the
// next export asks about it, though the picture itself is left as it was.
TEST_F(ExportAgreedFilesTest, AMapCalibrationEditedByHandSinceItsExportIsAskedAboutAgain) {
    ClickPage(ekMap);
    dialog.opCalibration->setFocus();
    QTest::keyClick(dialog.opCalibration, Qt::Key_End); // "OziExplorer"
    ASSERT_EQ(dialog.MapCalibrationKind(), calOziMap);
    const std::string picture = File(ekMap);
    ClickExport();
    ASSERT_EQ(dialog.StatusText(), "Done.");
    ASSERT_TRUE(ui->messages.empty()) << ui->LastText();
    std::string side;
    for (const QString& name : QDir(QString::fromStdString(folder)).entryList(QDir::Files))
        if (folder + name.toStdString() != picture) side = folder + name.toStdString();
    ASSERT_FALSE(side.empty()) << "no calibration beside the picture";

    const std::string edited = testing_support::ReadBytes(side) + "my own line\r\n";
    testing_support::WriteBytes(side, edited);
    ui->answers = {platform::Answer::No};
    ClickExport();
    ASSERT_EQ(ui->messages.size(), 1u) << "the edited calibration was replaced without a question";
    EXPECT_NE(ui->messages[0].text.find(side), std::string::npos) << ui->messages[0].text;
    EXPECT_EQ(testing_support::ReadBytes(side), edited);
}

// The map's calibration given one byte of another value by hand right after the
// window wrote it: its size stays, and its times may not move within one tick of
// the clock; the next export still asks about it, and a No keeps it.
TEST_F(ExportAgreedFilesTest, ACalibrationEditedAtTheSameSizeIsAskedAboutAgain) {
    const auto [picture, side] = ExportMapWithOziCalibration();
    ASSERT_EQ(dialog.StatusText(), "Done.");
    ASSERT_TRUE(ui->messages.empty()) << ui->LastText();
    std::string edited = testing_support::ReadBytes(side);
    ASSERT_FALSE(edited.empty());
    edited[edited.size() / 2] ^= 0x01;
    testing_support::WriteBytes(side, edited);
    AddPoint(800, 650, 200.0f);
    ui->answers = {platform::Answer::No};
    ClickExport();
    ASSERT_EQ(ui->messages.size(), 1u) << "the edited calibration was replaced without a question";
    EXPECT_EQ(ui->messages[0].text, qorUtil::FormatC(LoadStr(strid::AskReplaceFile).c_str(), side.c_str()));
    EXPECT_EQ(testing_support::ReadBytes(side), edited);
    EXPECT_EQ(dialog.StatusText(), LoadStr(strid::ExportDeclined));
}

// A map picture chosen with Browse... over "trip.png", the calibration as a
// document, where "trip.vmr" is another document of the user's: the save
// dialog's word is for the picture alone; the document is asked about, and a No
// keeps it and writes no picture.
TEST_F(ExportAgreedFilesTest, APictureChosenInTheSaveDialogAsksAboutTheDocumentOfItsName) {
    ClickPage(ekMap);
    dialog.opCalibration->setCurrentIndex(calDocument);
    ASSERT_EQ(dialog.MapCalibrationKind(), calDocument);
    const std::string document = folder + "trip.vmr";
    ASSERT_TRUE(route.WriteDocument(document, platform::TNameOrigin::User));
    const std::string theirs = testing_support::ReadBytes(document);
    const std::string picture = folder + "trip.png";
    ui->fileAnswers = {{picture}};
    QTest::mouseClick(dialog.btChoose, Qt::LeftButton);
    ASSERT_EQ(dialog.FileName(ekMap), picture);
    route.Points.clear(); // the calibration document would hold no point
    ui->answers = {platform::Answer::No};
    ClickExport();
    ASSERT_EQ(ui->messages.size(), 1u) << "the user's document was replaced without a question";
    EXPECT_EQ(ui->messages[0].text,
              qorUtil::FormatC(LoadStr(strid::AskReplaceFile).c_str(), document.c_str()));
    EXPECT_EQ(testing_support::ReadBytes(document), theirs);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(picture)));

    // Yes: both are written, and the next export of this opening asks nothing of them.
    ui->messages.clear();
    ui->answers = {platform::Answer::Yes};
    ClickExport();
    EXPECT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(dialog.StatusText(), "Done.");
    EXPECT_NE(testing_support::ReadBytes(document), theirs);
    AddPoint(150, 150, 100.0f);
    ui->messages.clear();
    ClickExport();
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    EXPECT_EQ(dialog.StatusText(), "Done.");
}

// The time a file was last read, to the nanosecond.
static std::int64_t ReadTime(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    return static_cast<std::int64_t>(st.st_atim.tv_sec) * 1000000000 + st.st_atim.tv_nsec;
}

// Its read time set to long ago: the next read of it moves that time (a file
// system that records reads at all does so for a read time older than the
// file's last change).
static void ReadLongAgo(const std::string& path) {
    const struct timespec times[2] = {{946684800, 0}, {0, UTIME_OMIT}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Whether the window knows its files is told without reading them: leaving the
// map page and coming back to it reads neither the picture nor its calibration
// (an 805 MB picture once took seconds to read, the window frozen, each time).
TEST_F(ExportAgreedFilesTest, ReturningToThePageReadsNoFile) {
    const auto [picture, side] = ExportMapWithOziCalibration();
    ASSERT_EQ(dialog.StatusText(), "Done.");
    // This file system records reads: else the test could tell nothing.
    ReadLongAgo(side);
    ASSERT_FALSE(testing_support::ReadBytes(side).empty());
    ASSERT_NE(ReadTime(side), std::int64_t{946684800} * 1000000000) << "reads are not recorded here";

    ReadLongAgo(picture);
    ReadLongAgo(side);
    ClickPage(ekHtml);
    ClickPage(ekMap);
    EXPECT_EQ(ReadTime(picture), std::int64_t{946684800} * 1000000000) << "the picture was read";
    EXPECT_EQ(ReadTime(side), std::int64_t{946684800} * 1000000000) << "its calibration was read";
}

// The road book over its own earlier files, the document changed since: while
// the one question is shown nothing says "Done."; it is said once all is written.
TEST_F(ExportAgreedFilesTest, DoneIsSaidOnlyOnceTheRoadBookIsWritten) {
    ClickPage(ekHtml);
    ClickExport();
    ASSERT_EQ(dialog.StatusText(), "Done.");
    AddPoint(800, 650, 200.0f);
    dialog.Setup(&route, {&route.Scaler}, {"UTM"}, 0); // opened again: the files are asked about
    ClickPage(ekHtml);
    std::vector<std::string> statusWhileAsked;
    ui->whileAsked = [&] { statusWhileAsked.push_back(dialog.lbStatus->text().toStdString()); };
    ui->answers = {platform::Answer::Yes};
    ClickExport();
    ASSERT_EQ(statusWhileAsked.size(), 1u);
    EXPECT_NE(statusWhileAsked[0], "Done.") << "Done. before anything was written";
    EXPECT_EQ(dialog.StatusText(), "Done.");
}

// The calibration of a map without a picture, as a GPSTrack file: the export
// fails and a box says why; the same document as an Ozi ".map" is written.
TEST_F(ExportAgreedFilesTest, AGpsTrackCalibrationOfAMapWithoutAPictureSaysWhy) {
    *route.Scaler.picture = QImage();
    dialog.Setup(&route, {&route.Scaler}, {"UTM"}, 0);
    ClickPage(ekCalibration);
    dialog.rdgFormat->setFocus();
    QTest::keyClick(dialog.rdgFormat, Qt::Key_Up); // from ".map" to ".eta"
    ASSERT_EQ(dialog.rdgFormat->currentIndex(), 1);
    const std::string eta = folder + "walk.eta";
    dialog.txFile->setFocus();
    dialog.txFile->selectAll();
    QTest::keyClicks(dialog.txFile, QString::fromStdString(eta));
    ASSERT_EQ(dialog.FileName(ekCalibration), eta);
    ClickExport();
    EXPECT_EQ(dialog.StatusText(), LoadStr(strid::ExportFailed));
    ASSERT_EQ(ui->messages.size(), 1u) << "no box says why";
    EXPECT_EQ(ui->messages[0].text, LoadStr(strid::EtaNeedsPicture));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(eta)));

    ui->messages.clear();
    dialog.rdgFormat->setFocus();
    QTest::keyClick(dialog.rdgFormat, Qt::Key_Down); // ".map"
    const std::string map = File(ekCalibration);
    ASSERT_EQ(map, folder + "walk.map");
    ClickExport();
    EXPECT_EQ(dialog.StatusText(), "Done.");
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    EXPECT_TRUE(testing_support::ReadBytes(map).starts_with("OziExplorer Map Data File"));
}

// A name chosen with Browse... in a folder made just then, the first export
// there: the field still shows the chosen name after the export (the export
// folder moved there, and the other pages' names with it), so Export again
// writes that same file, and asks nothing of it while it is as written.
TEST_F(ExportAgreedFilesTest, ANameChosenWithBrowseStaysAfterAnExportIntoANewFolder) {
    struct Page {
        TExportKind kind;
        const char* name;
    } const pages[] = {
        {ekMap, "mine.png"},  {ekCurve, "mine.png"}, {ekHtml, "mine.htm"},
        {ekData, "mine.txt"}, {ekGPX, "mine.gpx"},
    };
    int made = 0;
    for (const Page& page : pages) {
        ClickPage(page.kind);
        const std::string newFolder = folder + "new" + std::to_string(++made) + "/";
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(newFolder)));
        const std::string chosen = newFolder + page.name;
        ui->fileAnswers = {{chosen}};
        QTest::mouseClick(dialog.btChoose, Qt::LeftButton);
        ASSERT_EQ(File(page.kind), chosen);
        ClickExport();
        ASSERT_EQ(dialog.StatusText(), "Done.") << page.name << ": " << ui->LastText();
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(chosen))) << chosen;
        EXPECT_EQ(File(page.kind), chosen) << "the chosen name was dropped after the export";
        EXPECT_EQ(dialog.FileName(page.kind), chosen);
        const QStringList first = QDir(QString::fromStdString(newFolder)).entryList(QDir::Files);
        ui->messages.clear();
        ClickExport();
        EXPECT_EQ(dialog.StatusText(), "Done.") << chosen;
        EXPECT_TRUE(ui->messages.empty()) << chosen << ": " << ui->LastText();
        EXPECT_EQ(QDir(QString::fromStdString(newFolder)).entryList(QDir::Files), first)
            << "the second export wrote other files in " << newFolder;
    }
}

// A name typed with a "\" in it is a file of the folder it is typed in: no
// warning of a missing folder, the export writes that file, and the export
// folder becomes that folder, not one the "\" would lead to.
TEST_F(ExportAgreedFilesTest, ABackslashTypedInANameIsACharacterOfIt) {
    ClickPage(ekGPX);
    const std::string typed = folder + "my\\walk.gpx";
    dialog.txFile->setFocus();
    dialog.txFile->selectAll();
    QTest::keyClicks(dialog.txFile, QString::fromStdString(typed));
    ASSERT_EQ(dialog.FileName(ekGPX), typed);
    EXPECT_FALSE(dialog.lbFileError->isVisible()) << dialog.lbFileError->text().toStdString();
    ClickExport();
    EXPECT_EQ(dialog.StatusText(), "Done.") << ui->LastText();
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(typed)));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "my")));
    EXPECT_EQ(GetOptions().ExportDirHTML, folder);
    EXPECT_EQ(dialog.FileName(ekMap), folder + "walk.bmp");
}

// A name the user chose on one page (Browse..., or typed) stays after an export
// of another page into another folder; a name the program proposed moves there.
// Each way of choosing in a window of its own, so that neither counts on the other.
class ExportChosenNameTest : public ExportAgreedFilesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ExportChosenNameTest, ANameChosenOnAnotherPageSurvivesAnExportElsewhere) {
    const std::string a = folder + "a/", b = folder + "b/";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(a)));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(b)));
    {
        const bool browse = GetParam();
        const std::string mine = a + (browse ? "browsed.gpx" : "typed.gpx");
        const std::string there = browse ? b : a; // the data page's folder for the export
        ClickPage(ekGPX);
        if (browse) {
            ui->fileAnswers = {{mine}};
            QTest::mouseClick(dialog.btChoose, Qt::LeftButton);
        } else {
            dialog.txFile->setFocus();
            dialog.txFile->selectAll();
            QTest::keyClicks(dialog.txFile, QString::fromStdString(mine));
        }
        ASSERT_EQ(File(ekGPX), mine);
        ClickPage(ekData);
        ui->fileAnswers = {{there + "mine.txt"}};
        QTest::mouseClick(dialog.btChoose, Qt::LeftButton);
        ClickExport();
        ASSERT_EQ(dialog.StatusText(), "Done.") << ui->LastText();
        ASSERT_EQ(GetOptions().ExportDirHTML, there);
        ClickPage(ekGPX);
        EXPECT_EQ(File(ekGPX), mine) << "the name chosen on the GPX page was replaced";
        EXPECT_EQ(dialog.FileName(ekMap).rfind(there, 0), 0u) << dialog.FileName(ekMap);
    }
}

INSTANTIATE_TEST_SUITE_P(ExportAgreedFilesTest, ExportChosenNameTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Browsed") : std::string("Typed");
                         });

// Folders whose names differ only in case are two folders here: an export into
// the other one moves the proposed names there.
TEST_F(ExportAgreedFilesTest, AFolderDifferingInCaseIsAnotherFolder) {
    const std::string lower = folder + "out/", upper = folder + "Out/";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(lower)));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(upper)));
    ClickPage(ekGPX);
    ui->fileAnswers = {{lower + "a.gpx"}};
    QTest::mouseClick(dialog.btChoose, Qt::LeftButton);
    ClickExport();
    ASSERT_EQ(GetOptions().ExportDirHTML, lower);
    ui->fileAnswers = {{upper + "b.gpx"}};
    QTest::mouseClick(dialog.btChoose, Qt::LeftButton);
    ClickExport();
    ASSERT_EQ(dialog.StatusText(), "Done.") << ui->LastText();
    EXPECT_EQ(GetOptions().ExportDirHTML, upper);
    EXPECT_EQ(dialog.FileName(ekData).rfind(upper, 0), 0u) << dialog.FileName(ekData);
}
