// The print window driven as the user would: each field read on its own, the
// part and section fields, the exclusive map boxes, the preview following the
// controls, printing into a PDF (no printer is installed here) and the export
// of the preview picture.
#include "windows_fixture.h"

#include "file_size_limit.h"
#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "write_targets.h"

#include "foundation/print_params.h"
#include "output/calibration_export.h"
#include "output/route_map.h"
#include "output/windows/export_dialog.h"
#include "output/windows/print_dialog.h"
#include "output/windows/up_down.h"
#include "peers.h"
#include "recording_ui.h"

#include <cerrno>
#include <cstring>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QTabWidget>
#include <QThread>

#include <regex>

namespace {

TEST_F(PrintDialogTest, EachFieldIsReadOnItsOwn) {
    params.Margin = 20;
    dialog.Setup(&route, &params);
    Child<QLineEdit>("txMargin")->setText(QStringLiteral("douze"));
    Child<QLineEdit>("txPercent")->setText(QStringLiteral("150"));
    Type("txCorridor", "200");
    EXPECT_EQ(params.Margin, 20);
    EXPECT_EQ(Child<QLineEdit>("txMargin")->text(), QStringLiteral("20"));
    EXPECT_EQ(params.SizePercent, 150);
    EXPECT_FLOAT_EQ(params.Corridor, 200.0f);
    EXPECT_TRUE(dialog.SettingsChanged());

    Type("txPercent", "70000"); // beyond a 16-bit size percentage: held at the field's limit
    EXPECT_EQ(params.SizePercent, 9999);
}

TEST_F(PrintDialogTest, PartIndexStaysWithinTheCount) {
    SetFit(TPrintParams::fmPart);
    EXPECT_FALSE(Child<QWidget>("txiPart")->isHidden());
    Child<QLineEdit>("txnPart")->setText(QStringLiteral("4"));
    Type("txiPart", "7");
    EXPECT_EQ(params.PartIndex, 4);
    EXPECT_EQ(params.PartCount, 4);
    EXPECT_EQ(Child<QLineEdit>("txiPart")->text(), QStringLiteral("4"));
    Child<TUpDown>("udnPart")->Click(1);
    EXPECT_EQ(params.PartCount, 5);

    SetFit(TPrintParams::fmSection);
    EXPECT_TRUE(Child<QLineEdit>("txiPart")->isHidden() ||
                !Child<QLineEdit>("txiPart")->isVisibleTo(&dialog));
    EXPECT_EQ(Child<QLineEdit>("txnSection")->text(), QStringLiteral("2"));
    Type("txiSection", "5");
    EXPECT_EQ(params.SectionIndex, 2);
}

TEST_F(PrintDialogTest, MapBoxesExcludeEachOther) {
    Click("chkHideMap");
    EXPECT_TRUE(params.HideMap);
    Click("chkMapOnly");
    EXPECT_TRUE(params.MapOnly);
    EXPECT_FALSE(params.HideMap);
    EXPECT_FALSE(Child<QCheckBox>("chkHideMap")->isChecked());
    Click("chkHideMap");
    EXPECT_FALSE(params.MapOnly);
}

TEST_F(PrintDialogTest, FixedScaleOfZeroFillsThePage) {
    Click("optFixed");
    EXPECT_TRUE(params.FixedScale);
    EXPECT_EQ(params.MapScale, 25000);
    QComboBox* scale = Child<QComboBox>("cbMapScale");
    EXPECT_TRUE(scale->isEnabled());
    scale->setEditText(QStringLiteral("0"));
    dialog.OnInputChange(scale);
    EXPECT_FALSE(params.FixedScale);
    EXPECT_TRUE(Child<QRadioButton>("optFixed")->isChecked());
}

TEST_F(PrintDialogTest, OtherRoutesRowOnlyWithTripsInWholeRouteModes) {
    QWidget* box = Child<QCheckBox>("chkOtherRoutes");
    SetFit(TPrintParams::fmSelection);
    EXPECT_FALSE(box->isVisibleTo(&dialog));
    route.Trips.emplace_back().IsTrip = true;
    SetFit(TPrintParams::fmRoute);
    EXPECT_TRUE(box->isVisibleTo(&dialog));
    SetFit(TPrintParams::fmSelection);
    EXPECT_FALSE(box->isVisibleTo(&dialog));
}

TEST_F(PrintDialogTest, PreviewFollowsTheControls) {
    const QImage full = Preview();
    // Left beside the test program as a screenshot of the window.
    dialog.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/print_dialog.png"));
    ASSERT_FALSE(full.isNull());
    EXPECT_GT(Ink(full), full.width() * full.height() / 4) << "the map picture fills the preview";

    Click("chkHideMap");
    EXPECT_NE(Preview(), full);
    Click("chkHideMap");
    EXPECT_EQ(Preview(), full);

    // 1:1000 frames the route's ground at more than the sheet holds.
    Click("optFixed");
    QComboBox* scale = Child<QComboBox>("cbMapScale");
    scale->setEditText(QStringLiteral("1000"));
    dialog.OnInputChange(scale);
    Preview();
    EXPECT_EQ(dialog.StatusText(), "Printable zone overflow");
    EXPECT_TRUE(dialog.StatusIsError());
    scale->setEditText(QStringLiteral("25000"));
    dialog.OnInputChange(scale);
    Preview();
    EXPECT_EQ(dialog.StatusText(), "");
}

TEST_F(PrintDialogTest, OrientationFollowsTheFrame) {
    SetFit(TPrintParams::fmMap); // 1000 x 800: wider than high
    EXPECT_EQ(dialog.Printer().pageLayout().orientation(), QPageLayout::Landscape);
    route.Points.clear();
    AddPoint(100, 100);
    AddPoint(150, 700);
    SetFit(TPrintParams::fmRoute);
    EXPECT_EQ(dialog.Printer().pageLayout().orientation(), QPageLayout::Portrait);
}

TEST_F(PrintDialogTest, PrintsIntoAPdfAndKeepsChangedSettings) {
    REQUIRE_PEER("pdfinfo");
    REQUIRE_PEER("pdftotext");
    const std::string pdf = folder + "route.pdf";
    ui->fileAnswers.push_back({pdf});
    GetOptions().PrintSizePercent = 100;
    GetOptions().Modified = false;

    dialog.btOkClick(); // nothing changed: nothing stored
    EXPECT_FALSE(GetOptions().Modified);
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(pdf)));
    const auto info = testing_support::RunPeer("pdfinfo", {pdf});
    EXPECT_TRUE(std::regex_search(info.out, std::regex(R"(Pages:\s+1\n)"))) << info.out;
    EXPECT_NE(info.out.find("Col de la Croix"), std::string::npos) << info.out;

    Type("txPercent", "120");
    Click("optFixed");
    ui->fileAnswers.push_back({pdf});
    dialog.btOkClick();
    EXPECT_EQ(GetOptions().PrintSizePercent, 120);
    EXPECT_TRUE(GetOptions().Modified);
    EXPECT_FALSE(dialog.SettingsChanged());
    const auto text = testing_support::RunPeer("pdftotext", {pdf, "-"});
    EXPECT_NE(text.out.find("1:25000"), std::string::npos) << text.out;
    // The preview has its own paper scale back after the printer's.
    EXPECT_GT(params.CmPerPixelX, 2.54 / 1200 * 2);
}

// The preview shows the page as it prints: the title takes the same share of
// the sheet's printable width in the preview as in the PDF (pdftotext's boxes).
TEST_F(PrintDialogTest, ThePreviewShowsTheTitleAtTheShareOfThePageItTakesOnPaper) {
    REQUIRE_PEER("pdftotext");
    // The route low on the right of the whole map, the map hidden: the top left
    // of the page holds only the title.
    route.Points.clear();
    AddPoint(880, 700);
    AddPoint(950, 760);
    SetFit(TPrintParams::fmMap);
    Click("chkHideMap");
    const QImage preview = Preview();
    int right = -1, bottom = -1;
    for (int y = 0; y < preview.height() / 2; ++y)
        for (int x = 0; x < preview.width() / 2; ++x)
            if (preview.pixel(x, y) != qRgb(255, 255, 255)) {
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    ASSERT_GT(right, 0) << "a title on the preview";
    const double previewShare = (right + 1.0) / preview.width();

    const std::string pdf = folder + "title.pdf";
    ui->fileAnswers.push_back({pdf});
    dialog.btOkClick();
    const QRectF printable = dialog.Printer().pageLayout().paintRect(QPageLayout::Point);
    const auto boxes = testing_support::RunPeer("pdftotext", {"-bbox", pdf, "-"});
    // The words of the title block: those in the upper left quarter of the page.
    const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">)re");
    double titleRight = -1.0;
    for (auto it = std::sregex_iterator(boxes.out.begin(), boxes.out.end(), word);
         it != std::sregex_iterator(); ++it) {
        const double xMin = std::stod((*it)[1]), yMax = std::stod((*it)[4]), xMax = std::stod((*it)[3]);
        if (xMin < printable.center().x() && yMax < printable.center().y())
            titleRight = std::max(titleRight, xMax);
    }
    ASSERT_GT(titleRight, 0.0) << boxes.out;
    const double paperShare = (titleRight - printable.left()) / printable.width();
    EXPECT_NEAR(previewShare, paperShare, 0.25 * paperShare)
        << "preview " << previewShare << " of the width, paper " << paperShare;
}

namespace {

std::string Text(int id, const std::string& path) {
    return qorUtil::FormatC(LoadStr(id).c_str(), path.c_str());
}

} // namespace

// Printing into a file the user chose in the save dialog (which asked before an
// existing file is replaced) meets each target as every write does: a protected
// or unread file asked about, a link written where it leads, a FIFO or device
// refused with its reason, a name at the folder's limit saved.
TEST_F(PrintDialogTest, PrintingIntoAFileMeetsEachTargetAsEveryWriteDoes) {
    if (dialog.Printer().outputFormat() != QPrinter::PdfFormat) GTEST_SKIP() << "a printer is installed here";
    using namespace testing_support;
    using A = platform::Answer;
    const TTargetCase rows[] = {
        // Named by the user, but held open: asked, saying so, and replaced on Yes.
        {TTarget::Held, {platform::Answer::Yes}, {strid::AskReplaceHeld}, 0, true},
        {TTarget::Theirs, {}, {}, 0, true},
        {TTarget::Protected, {A::No}, {strid::CanNotSave}, 0, false},
        {TTarget::Protected, {A::Yes}, {strid::CanNotSave}, 0, true},
        {TTarget::LinkToFile, {}, {}, 0, true},
        {TTarget::LinkToNone, {}, {}, 0, true},
        {TTarget::Fifo, {}, {}, strid::SaveNotRegular, false},
        {TTarget::LinkToDevice, {}, {}, strid::SaveNotRegular, false},
        {TTarget::Unread, {A::No}, {strid::AskReplaceUnread}, 0, false},
    };
    for (const TTargetCase& row : rows) {
        const std::string pdf = testing_support::TempFolder() + "route.pdf";
        RunTargetCase(
            row, pdf, *ui,
            [&] {
                ui->fileAnswers.push_back({pdf});
                dialog.btOkClick();
                // The failure the window showed is the outcome; what it asked stays.
                if (!ui->messages.empty() && !ui->messages.back().question) {
                    const std::string shown = ui->messages.back().text;
                    ui->messages.pop_back();
                    return platform::TOutcome::Failure(shown);
                }
                return dialog.StatusText() == Text(strid::FileSaved, pdf) ? platform::TOutcome()
                                                                          : platform::TOutcome::Cancelled();
            },
            Text);
        if (row.replaced) {
            const bool linked = row.target == TTarget::LinkToFile || row.target == TTarget::LinkToNone;
            EXPECT_EQ(ReadBytes(linked ? pdf + ".real" : pdf).substr(0, 5), "%PDF-")
                << TargetName(row.target);
        }
    }
    // Names up to the folder's limit are saved, replacing an older file too.
    for (const std::size_t length : {225u, 241u, 255u}) {
        SCOPED_TRACE(length);
        const std::string pdf = testing_support::TempFolder() + NameOfLength(length, ".pdf");
        WriteBytes(pdf, kTargetBefore);
        ui->fileAnswers.push_back({pdf});
        dialog.btOkClick();
        EXPECT_EQ(dialog.StatusText(), Text(strid::FileSaved, pdf));
        EXPECT_EQ(ReadBytes(pdf).substr(0, 5), "%PDF-");
    }
}

// A print into a file that cannot be written whole (here: the disk fills) says
// so and leaves the older file as it was; before, the older file was cut and
// the window said it was saved.
TEST_F(PrintDialogTest, APrintThatCannotBeSavedWholeKeepsTheOlderFile) {
    if (dialog.Printer().outputFormat() != QPrinter::PdfFormat) GTEST_SKIP() << "a printer is installed here";
    const std::string pdf = folder + "route.pdf";
    const std::string older(3000, 'o');
    testing_support::WriteBytes(pdf, older);
    // Held open by the program: agreeing to replace it is no news for its holder
    // until the new file is there.
    const testing_support::ScopedHeldFiles held({pdf});
    ui->answers.push_back(platform::Answer::Yes);
    ui->fileAnswers.push_back({pdf});
    {
        const testing_support::ScopedFileSizeLimit full(4096);
        dialog.btOkClick();
    }
    EXPECT_TRUE(held.Replaced().empty()) << "the holder heard of a file that was not written";
    const std::string after = testing_support::ReadBytes(pdf);
    EXPECT_TRUE(after == older) << "the older file was cut: " << after.size() << " bytes, begins "
                                << after.substr(0, 8);
    EXPECT_NE(dialog.StatusText(), Text(strid::FileSaved, pdf));
    ASSERT_FALSE(ui->messages.empty());
    // The system's own reason, not "read-only".
    EXPECT_EQ(ui->messages.back().text,
              qorUtil::FormatC(LoadStr(strid::SaveFailedBecause).c_str(), pdf.c_str(), std::strerror(EFBIG)));
}

TEST_F(PrintDialogTest, ExportWritesThePreviewPicture) {
    SetFit(TPrintParams::fmMap);
    const std::string png = folder + "map.png";
    ui->fileAnswers.push_back({png});
    dialog.btExportClick();
    const QImage written(QString::fromStdString(png));
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.size(), QSize(1000, 800));
    EXPECT_EQ(written.pixel(500, 420), MapPattern(1000, 800).pixel(500, 420));
    EXPECT_EQ(dialog.StatusText(), "Done.");

    // A metafile of the same picture: an enhanced metafile's header.
    ui->fileAnswers.push_back({folder + "map.emf"});
    dialog.btExportClick();
    EXPECT_EQ(dialog.StatusText(), "Done.");
    const std::string emf = testing_support::ReadBytes(folder + "map.emf");
    ASSERT_GT(emf.size(), 44u);
    EXPECT_EQ(emf.substr(40, 4), " EMF");

    // No format of that extension: nothing written, and said.
    ui->fileAnswers.push_back({folder + "map.xyz"});
    dialog.btExportClick();
    EXPECT_EQ(dialog.StatusText(), "Export Failed!");
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "map.xyz")));
}

TEST_F(PrintDialogTest, CurvePagePreviewsItsOwnDrawing) {
    const QImage map = Preview();
    ShowCurvePage();
    EXPECT_EQ(dialog.Printer().pageLayout().orientation(), QPageLayout::Landscape);
    const QImage curve = Preview();
    ASSERT_FALSE(curve.isNull());
    EXPECT_NE(curve, map);
    // Ink, but no map picture under it: the curve, its grid and its labels on white.
    EXPECT_GT(Ink(curve), 200);
    EXPECT_LT(Ink(curve), curve.width() * curve.height() / 2);
    EXPECT_FALSE(dialog.StatusIsError()) << dialog.StatusText();

    Type("txScaleY", "50");
    EXPECT_NE(Preview(), curve) << "the vertical scale stretches the curve";
}

TEST_F(PrintDialogTest, CurvePagePrintsOneLandscapeJob) {
    REQUIRE_PEER("pdfinfo");
    REQUIRE_PEER("pdftotext");
    ShowCurvePage();
    const std::string pdf = folder + "curve.pdf";
    ui->fileAnswers.push_back({pdf});
    dialog.btOkClick();
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(pdf)));
    EXPECT_FALSE(dialog.StatusIsError()) << dialog.StatusText();
    const auto info = testing_support::RunPeer("pdfinfo", {pdf});
    EXPECT_TRUE(std::regex_search(info.out, std::regex(R"(Pages:\s+1\n)"))) << info.out;
    EXPECT_TRUE(std::regex_search(info.out, std::regex(R"(Title:\s+Tervolen - Col de la Croix\n)")))
        << info.out;
    std::smatch size;
    ASSERT_TRUE(std::regex_search(info.out, size, std::regex(R"(Page size:\s+([0-9.]+) x ([0-9.]+) pts)")))
        << info.out;
    EXPECT_GT(std::stod(size[1]), std::stod(size[2])) << "landscape\n" << info.out;
    const auto text = testing_support::RunPeer("pdftotext", {"-raw", pdf, "-"});
    EXPECT_NE(text.out.find("Summit"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Col de la Croix"), std::string::npos) << text.out;
    // The preview has its own paper scale back after the printer's.
    EXPECT_GT(params.CmPerPixelX, 2.54 / 1200 * 2);
}

TEST_F(PrintDialogTest, CurvePageExportsTheCurvePicture) {
    ShowCurvePage();
    const std::string png = folder + "curve.png";
    ui->fileAnswers.push_back({png});
    dialog.btExportClick();
    const QImage written(QString::fromStdString(png));
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.size(), QSize(800, 300));
    EXPECT_GT(Ink(written), 200);
    EXPECT_NE(dialog.StatusText(), "Export Failed!");
}

TEST_F(PrintDialogTest, ExportProposesThePagesFormatAndTheExportWindowsSideFile) {
    // Beside an export window, as in the main window: its map page's calibration choice holds.
    QWidget owner;
    auto* beside = new TfrmPrint(&owner);
    auto* exportWindow = new TfrmExport(&owner);
    beside->Setup(&route, &params);
    struct Case {
        TfrmPrint* window;
        int calibration;
        const char* picture;
        const char* sideFile; // null: none written
    } cases[] = {
        {&dialog, -1, "alone.png", nullptr},
        {beside, calNone, "none.png", nullptr},
        {beside, calOziMap, "ozi.png", "ozi.map"},
        {beside, calEta, "eta.jpg", "eta.eta"},
    };
    for (const Case& c : cases) {
        if (c.calibration >= 0) exportWindow->opCalibration->setCurrentIndex(c.calibration);
        ui->fileAnswers.push_back({folder + c.picture});
        c.window->btExportClick();
        ASSERT_FALSE(ui->fileRequests.empty());
        EXPECT_EQ(ui->fileRequests.back().defaultExt, "bmp") << c.picture;
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder + c.picture))) << c.picture;
        for (const char* extension : {".map", ".eta", ".vmr"}) {
            const std::string side =
                folder + QFileInfo(QString::fromLatin1(c.picture)).completeBaseName().toStdString() +
                extension;
            const bool expected = c.sideFile && folder + c.sideFile == side;
            EXPECT_EQ(QFileInfo::exists(QString::fromStdString(side)), expected) << side;
        }
    }
    // The side file describes the picture: its corners are the framed map's.
    const std::string ozi = testing_support::ReadBytes(folder + "ozi.map");
    EXPECT_NE(ozi.find("ozi.png"), std::string::npos) << ozi;

    ShowCurvePage();
    ui->fileAnswers.push_back({folder + "curve.emf"});
    dialog.btExportClick();
    EXPECT_EQ(ui->fileRequests.back().defaultExt, "emf");
}

TEST_F(PrintDialogTest, LargeExportAsksFirst) {
    SetFit(TPrintParams::fmMap);
    params.Margin = 2000; // 5000 x 4800
    dialog.Setup(&route, &params);
    ui->fileAnswers.push_back({folder + "large.png"});
    ui->answers.push_back(platform::Answer::No);
    dialog.btExportClick();
    std::string said;
    for (const auto& message : ui->messages)
        said += message.text + "\n";
    ASSERT_EQ(ui->messages.size(), 1u) << said;
    EXPECT_EQ(ui->messages[0].text,
              "Warning: image size will be 5000 x 4800 pixels. Do you want to continue?");
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "large.png")));
}

TEST_F(PrintDialogTest, ChangeOfMapPrintsACopyUntilClosing) {
    QComboBox* maps = MapsOfSavedDocument();
    ASSERT_NE(maps, nullptr);
    EXPECT_EQ(maps->itemText(0), QStringLiteral("route.vmr"));

    route.Scaler.zoom = 0.5; // the document's own state, which the copy must not touch
    maps->setCurrentIndex(0);
    dialog.cbMapsClick();
    ASSERT_NE(dialog.PrintedRoute(), &route);
    EXPECT_EQ(dialog.PrintedRoute()->Points.size(), route.Points.size());
    EXPECT_EQ(dialog.PrintedRoute()->Scaler.origin.x, route.Scaler.origin.x);
    EXPECT_DOUBLE_EQ(route.Scaler.zoom, 0.5);
    EXPECT_EQ(route.Points.size(), 4u);

    dialog.reject();
    EXPECT_EQ(dialog.PrintedRoute(), &route);
}

// The copy on another map reads its picture when it has none, and again when
// the file changed on disk since: the same path is not the same picture.
TEST_F(PrintDialogTest, ChangeOfMapReadsAPictureChangedOnDisk) {
    const std::string picture = folder + "map.png";
    const auto write = [&](QRgb colour) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString(picture), "PNG"));
    };
    write(qRgb(255, 0, 0));
    route.Scaler.picturePath = picture;
    QComboBox* maps = MapsOfSavedDocument();
    ASSERT_NE(maps, nullptr);
    maps->setCurrentIndex(0);
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(255, 0, 0), qRgb(0, 0, 255)};
    for (std::size_t step = 0; step < std::size(colours); ++step) {
        if (step == 2) {
            // Later, so that the modification time differs even where the size does not.
            QThread::msleep(20);
            write(colours[step]);
        }
        dialog.cbMapsClick();
        ASSERT_NE(dialog.PrintedRoute(), &route);
        const QImage& shown = *dialog.PrintedRoute()->Scaler.picture;
        ASSERT_EQ(shown.size(), QSize(40, 30)) << "step " << step;
        EXPECT_EQ(shown.pixel(5, 5), colours[step]) << "step " << step;
    }
}

} // namespace
