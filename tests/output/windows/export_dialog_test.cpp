// The export window driven as the user would: the proposed names, the pages'
// options, an export of each data kind, "Done." only after a success, the road
// book opened in the browser, the folder remembered, the TIFF entry of the
// picture filter, and a screenshot beside the test program.
#include "windows_fixture.h"

#include "../../ui/windows/window_shots.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <vector>

namespace {

class ExportDialogTest : public ExportWindowTest {
protected:
    void SetUp() override {
        ExportWindowTest::SetUp();
        AddWalk(3);
        route.Points.begin()->Notes = "start";
        NameDocument("My walk.vmr");
        Open();
    }

    // Chooses the kind's page and types the file name.
    void Target(TExportKind kind, const std::string& file) {
        dialog.ShowKind(kind);
        dialog.txFile->setText(QString::fromStdString(file));
        dialog.txFileChange();
    }
};

TEST_F(ExportDialogTest, OpensOnTheRoadBookWithProposedNamesAndTheDocumentsOptions) {
    EXPECT_EQ(dialog.ExportKind(), ekHtml);
    EXPECT_EQ(dialog.txFile->text().toStdString(), folder + "My_walk-roadbook.htm");
    EXPECT_EQ(dialog.FileName(ekMap), folder + "My walk.bmp");
    EXPECT_TRUE(dialog.chkPointNotes->isChecked());
    EXPECT_FALSE(dialog.chkPointPictures->isChecked());
    EXPECT_EQ(dialog.cbBaliseFormat->count(), 2);
    EXPECT_EQ(dialog.cbBaliseFormat->currentIndex(), 1);
    EXPECT_EQ(dialog.ExportKind(), ekHtml);
}

TEST_F(ExportDialogTest, ExportsTheRoadBookAndOpensItInTheBrowser) {
    dialog.btExportClick();
    const std::string page = folder + "My_walk-roadbook.htm";
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(page)));
    EXPECT_EQ(dialog.StatusText(), "Done.");
    ASSERT_EQ(ui->opened.size(), 1u);
    EXPECT_EQ(ui->opened[0], page);
    EXPECT_EQ(GetOptions().ExportDirHTML, folder);
}

TEST_F(ExportDialogTest, EachDataKindWritesItsFile) {
    struct Case {
        TExportKind kind;
        const char* name;
    } cases[] = {{ekData, "a.txt"}, {ekGPSTrack, "b.txt"}, {ekPCX5, "c.grm"}, {ekGPX, "d.gpx"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Target(c.kind, folder + c.name);
        dialog.btExportClick();
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder + c.name)));
        EXPECT_EQ(dialog.StatusText(), "Done.");
    }
}

// The status line speaks of the page shown and of what is true now: the "Done."
// of one page is not shown on the others, and the file an export has just
// written is no red "Existing file !"; a file that was there before still is.
TEST_F(ExportDialogTest, StatusAndWarningFollowThePageAndTheExport) {
    dialog.ShowKind(ekGPX);
    const std::string proposed = dialog.FileName(ekGPX);
    EXPECT_FALSE(dialog.lbFileError->isVisibleTo(&dialog));
    dialog.btExportClick();
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(proposed)));
    EXPECT_EQ(dialog.StatusText(), "Done.");
    EXPECT_EQ(dialog.txFile->text().toStdString(), proposed);
    EXPECT_FALSE(dialog.lbFileError->isVisibleTo(&dialog)) << dialog.lbFileError->text().toStdString();
    for (const TExportKind other : {ekPCX5, ekData, ekHtml, ekMap, ekCalibration}) {
        dialog.ShowKind(other);
        EXPECT_EQ(dialog.StatusText(), "") << other;
    }
    dialog.ShowKind(ekGPX);
    EXPECT_EQ(dialog.StatusText(), "Done.") << "the page keeps its own status";
    EXPECT_FALSE(dialog.lbFileError->isVisibleTo(&dialog));

    // Another file chosen: the last export's status spoke of the former one.
    const std::string before = folder + "there before.gpx";
    testing_support::WriteBytes(before, "old");
    Target(ekGPX, before);
    EXPECT_EQ(dialog.StatusText(), "");
    EXPECT_TRUE(dialog.lbFileError->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.lbFileError->text(), QStringLiteral("Existing file !"));
}

TEST_F(ExportDialogTest, AFailedExportOverAnOldFileSaysExportFailedNotDone) {
    const std::string old = folder + "old.txt";
    testing_support::WriteBytes(old, "old");
    Target(ekData, folder + "missing/old.txt");
    dialog.btExportClick();
    EXPECT_EQ(dialog.StatusText(), "Export Failed!");
    EXPECT_FALSE(ui->messages.empty());
    EXPECT_EQ(testing_support::ReadBytes(old), "old");
    EXPECT_TRUE(dialog.lbFileError->isVisibleTo(&dialog));
}

TEST_F(ExportDialogTest, TheCalibrationFormatChangesTheProposedExtension) {
    route.Scaler.picturePath = folder + "map.jpg";
    Open();
    dialog.ShowKind(ekCalibration);
    EXPECT_EQ(dialog.txFile->text().toStdString(), folder + "map.map");
    dialog.rdgFormat->setCurrentIndex(1);
    dialog.rdgFormatClick();
    EXPECT_EQ(dialog.txFile->text().toStdString(), folder + "map.eta");
}

TEST_F(ExportDialogTest, GpxWaypointsOnlyHidesTheAltitudeBox) {
    dialog.ShowKind(ekGPX);
    dialog.cbGPXFormat->setCurrentIndex(2);
    dialog.cbGPXFormatClick();
    EXPECT_FALSE(dialog.chkAllAlt->isVisibleTo(&dialog));
    EXPECT_EQ(GetOptions().GPXExportFormat, 2);
}

TEST_F(ExportDialogTest, ThePictureFilterLabelsTheTiffEntryTiff) {
    ui->fileAnswers.push_back({});
    dialog.ShowKind(ekMap);
    dialog.btChooseClick();
    ASSERT_EQ(ui->fileRequests.size(), 1u);
    const std::string filter = ui->fileRequests[0].filter;
    EXPECT_NE(filter.find("TIFF (*.tif, *.tiff)|*.tiff;*.tif|"), std::string::npos) << filter;
    EXPECT_EQ(filter.find("GIF (*.tif"), std::string::npos);
}

// "Existing file !" comes and goes as the name is typed, letter by letter, and so
// does the ETA file's: Export, Close and the fields keep their place, so that a
// click aimed at Close does not land on Export.
TEST_F(ExportDialogTest, TheButtonsKeepTheirPlaceAsTheNameIsTyped) {
    testing_support::WriteBytes(folder + "a.txt", "there");
    dialog.resize(520, 480);
    dialog.show();
    dialog.ShowKind(ekData);
    QWidget* const controls[] = {dialog.btExport, dialog.btCancel, dialog.txFile, dialog.btChoose,
                                 dialog.pgExport};
    std::vector<QRect> first;
    bool warned = false, silent = false;
    for (const char* typed : {"a", "a.", "a.t", "a.tx", "a.txt", "a.txt2", "a.txt"}) {
        SCOPED_TRACE(typed);
        Target(ekData, folder + typed);
        QApplication::processEvents();
        // As the user sees it: once the window system has placed the window as it asked.
        ASSERT_TRUE(testing_support::UntilPlaced(dialog));
        (dialog.lbFileError->isVisible() ? warned : silent) = true;
        std::vector<QRect> places;
        for (QWidget* w : controls)
            places.push_back(QRect(w->mapTo(&dialog, QPoint(0, 0)), w->size()));
        if (first.empty()) first = places;
        for (std::size_t c = 0; c < places.size(); ++c)
            EXPECT_EQ(places[c], first[c]) << controls[c]->objectName().toStdString();
    }
    EXPECT_TRUE(warned && silent) << "the warning came and went";
}

// A picture size typed as "12x" is not 12: what Browse stores of the fields keeps
// the size before, which the field shows again on return to the page.
TEST_F(ExportDialogTest, APictureSizeIsNotTakenFromHalfANumber) {
    dialog.ShowKind(ekMap);
    dialog.chkMapSize->setChecked(false);
    dialog.UpdateControls();
    ASSERT_TRUE(dialog.txWidth->isEnabled());
    const QString width = dialog.txWidth->text();
    const QString height = dialog.txHeight->text();
    const struct {
        const char *width, *height;
        QString shownWidth, shownHeight;
    } rows[] = {{"12x", "7 px", width, height},
                {" 640 ", "480", QStringLiteral("640"), QStringLiteral("480")}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.width);
        dialog.txWidth->setText(QString::fromLatin1(row.width));
        dialog.txHeight->setText(QString::fromLatin1(row.height));
        ui->fileAnswers.push_back({}); // Browse, then Cancel in the file dialog
        dialog.btChooseClick();
        dialog.ShowKind(ekData);
        dialog.ShowKind(ekMap);
        EXPECT_EQ(dialog.txWidth->text(), row.shownWidth);
        EXPECT_EQ(dialog.txHeight->text(), row.shownHeight);
    }
}

TEST_F(ExportDialogTest, Screenshot) {
    dialog.resize(520, 480);
    windowShots::SaveShot(dialog, "export_dialog");
}

} // namespace
