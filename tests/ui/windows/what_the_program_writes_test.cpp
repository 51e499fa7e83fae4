// What the program writes, through the main window as the user meets it: an
// export's side file never replaces the open document, a protected document or
// a missing folder is said before anything is replaced, and after the document's
// content was replaced by data from elsewhere Save asks for a name instead of
// writing over the file it replaced.
#include "map_editing_harness.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "gps/gps_simulator.h"
#include "gps/gpx_document.h"
#include "gps/windows/gps_transfer_dialog.h"
#include "output/windows/export_dialog.h"
#include "output/windows/print_dialog.h"
#include "ui/windows/point_panel.h"
#include "ui/windows/view_3d_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

using namespace mainWindowTest;

namespace {

struct WhatTheProgramWrites : ::testing::Test, MapEditingHarness {
    void SetUp() override {
        ShowCalibratedRoute({{100, 100}, {200, 100}, {300, 200}});
        // The real document writer, so that the document goes through the permit.
        window->SetDocumentFiles(
            {ReadTestDocument, [](TRoute& doc, const std::string& path, platform::TProgress& progress) {
                 return doc.WriteDocument(path, platform::TNameOrigin::User, progress);
             }});
    }
    std::string Text(int id, const std::string& name) {
        return qorUtil::FormatC(LoadStr(id).c_str(), name.c_str());
    }
    // Save As into a folder that does not exist: one message that names it.
    void ExpectSaveAsIntoAMissingFolderSaid(const std::string& name) {
        const std::string missing = folder + "gone/" + name;
        ui->messages.clear();
        ui->fileAnswers.push_back({missing});
        Item("mnuSaveAs")->trigger();
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_EQ(ui->messages[0].text, qorUtil::FormatC(LoadStr(strid::SaveFolderMissing).c_str(),
                                                         missing.c_str(), (folder + "gone").c_str()));
    }
    bool Shown(const std::string& text) {
        for (const auto& m : ui->messages)
            if (m.text == text) return true;
        return false;
    }
};

} // namespace

// Export > Map with the document's own calibration, the picture proposed under
// the document's name: the side file "trip.vmr" is the open document, which is
// never replaced (it became a two-line file, and the status said "Done."). The
// same through the print window's picture export.
TEST_F(WhatTheProgramWrites, AnExportsSideFileNeverReplacesTheOpenDocument) {
    const std::string document = folder + "trip.vmr";
    ASSERT_TRUE(window->Document().WriteDocument(document, platform::TNameOrigin::User));
    const std::string saved = ReadBytes(document);
    ui->messages.clear();
    QTimer::singleShot(0, [&] {
        auto* exporter = qobject_cast<TfrmExport*>(QApplication::activeModalWidget());
        ASSERT_NE(exporter, nullptr);
        exporter->ShowKind(ekMap);
        exporter->opCalibration->setCurrentIndex(1); // the program's own
        ASSERT_EQ(exporter->MapCalibrationKind(), 1);
        exporter->txFile->setText(QString::fromStdString(folder + "trip.bmp"));
        exporter->txFileChange();
        exporter->btExportClick();
        exporter->reject();
    });
    Item("mnuExport")->trigger();
    EXPECT_EQ(ReadBytes(document), saved) << "the open document was replaced";
    EXPECT_TRUE(Shown(Text(strid::SaveHeldFile, document))) << ui->LastText();
    ui->messages.clear();
    QTimer::singleShot(0, [&] {
        auto* print = qobject_cast<TfrmPrint*>(QApplication::activeModalWidget());
        ASSERT_NE(print, nullptr);
        ui->fileAnswers.push_back({folder + "trip.bmp"});
        print->btExportClick();
        print->reject();
    });
    Item("mnuPrint")->trigger();
    EXPECT_EQ(ReadBytes(document), saved) << "the open document was replaced";
    EXPECT_TRUE(Shown(Text(strid::SaveHeldFile, document))) << ui->LastText();
}

// Ctrl+S over a write-protected document asks with "Can not save ... read-only",
// and a No leaves it as it was; Save As into a folder that does not exist says so.
TEST_F(WhatTheProgramWrites, AProtectedDocumentAndAMissingFolderAreSaid) {
    const std::string document = folder + "ro.vmr";
    ASSERT_TRUE(window->Document().WriteDocument(document, platform::TNameOrigin::User));
    const std::string saved = ReadBytes(document);
    ASSERT_EQ(chmod(document.c_str(), 0444), 0);
    window->Document().Modified = true;
    ui->messages.clear();
    ui->answers = {platform::Answer::No};
    Item("mnuSave")->trigger();
    EXPECT_EQ(ReadBytes(document), saved);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_TRUE(ui->messages[0].question);
    EXPECT_EQ(ui->messages[0].text.rfind(Text(strid::CanNotSave, document), 0), 0u) << ui->messages[0].text;
    EXPECT_TRUE(window->Document().Modified);

    ExpectSaveAsIntoAMissingFolderSaid("trip.vmr");
    EXPECT_EQ(window->Document().FileName, document);
}

// A document opened from a ".gpx" is saved back into it as a GPX document, which
// opens again with what was typed; it was written in the other format, which
// the program then could not open.
TEST_F(WhatTheProgramWrites, ADocumentOpenedFromAGpxIsSavedAsAGpxThatOpensAgain) {
    window->SetDocumentFiles({[](TRoute& doc, const std::string& path, platform::TProgress& progress) {
                                  return doc.ReadDocument(path, progress);
                              },
                              [](TRoute& doc, const std::string& path, platform::TProgress& progress) {
                                  return doc.WriteDocument(path, platform::TNameOrigin::User, progress);
                              }});
    const std::string gpx = folder + "walk.gpx";
    ASSERT_TRUE(WriteGPXDocument(window->Document(), gpx));
    window->Document().Modified = false;
    window->OpenDocument(gpx);
    ASSERT_EQ(window->Document().FileName, gpx);
    ASSERT_EQ(window->Document().Points.size(), 3u);
    ui->messages.clear();

    QLineEdit* name = window->PointPanel().txNom;
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Refuge"));
    Item("mnuSave")->trigger();
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    EXPECT_FALSE(window->Document().Modified);
    EXPECT_EQ(window->Document().FileName, gpx);
    EXPECT_TRUE(IsOwnGPXDocument(ReadBytes(gpx))) << ReadBytes(gpx).substr(0, 200);

    Item("mnuNouveau")->trigger();
    ASSERT_TRUE(window->Document().Points.empty());
    window->OpenDocument(gpx);
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    ASSERT_EQ(window->Document().Points.size(), 3u);
    EXPECT_EQ(window->Document().Points.front().Name, "Refuge");
    EXPECT_EQ(window->PointPanel().txNom->text(), QStringLiteral("Refuge"));

    // Save As under a ".GPX" name writes a GPX document too; a missing folder is said.
    const std::string upper = folder + "copy.GPX";
    ui->fileAnswers.push_back({upper});
    Item("mnuSaveAs")->trigger();
    EXPECT_TRUE(IsOwnGPXDocument(ReadBytes(upper)));
    EXPECT_EQ(window->Document().FileName, upper);
    ExpectSaveAsIntoAMissingFolderSaid("walk.gpx");
    EXPECT_EQ(window->Document().FileName, upper);
}

// Every file the user names in a folder that does not exist: the message says the folder
// is missing (not "Check that the file is not read-only", nor "The printer could not start
// the page"), and nothing is written.
TEST_F(WhatTheProgramWrites, EveryWriteIntoAMissingFolderSaysTheFolderIsMissing) {
    const std::string gone = folder + "gone";
    bool offered = true; // false for a path this platform does not offer
    const auto exportKind = [&](TExportKind kind, const std::string& name) {
        InModalOf("mnuExport", [&](QWidget& modal) {
            auto* exporter = qobject_cast<TfrmExport*>(&modal);
            ASSERT_NE(exporter, nullptr);
            exporter->ShowKind(kind);
            exporter->txFile->setText(QString::fromStdString(gone + "/" + name));
            exporter->txFileChange();
            exporter->btExportClick();
        });
    };
    const struct {
        const char* path;
        const char* name;
        std::function<void(const std::string& file)> write;
    } paths[] = {
        {"File > Save As", "trip.vmr",
         [&](const std::string& file) {
             ui->fileAnswers.push_back({file});
             Item("mnuSaveAs")->trigger();
         }},
        {"File > Print into a PDF file", "trip.pdf",
         [&](const std::string& file) {
             InModalOf("mnuPrint", [&](QWidget& modal) {
                 auto* print = qobject_cast<TfrmPrint*>(&modal);
                 ASSERT_NE(print, nullptr);
                 if (print->Printer().outputFormat() != QPrinter::PdfFormat) {
                     offered = false; // a printer is installed here
                     return;
                 }
                 ui->fileAnswers.push_back({file});
                 print->btOkClick();
             });
         }},
        {"File > Print > Export", "trip.bmp",
         [&](const std::string& file) {
             InModalOf("mnuPrint", [&](QWidget& modal) {
                 ui->fileAnswers.push_back({file});
                 qobject_cast<TfrmPrint*>(&modal)->btExportClick();
             });
         }},
        {"File > Export > Map", "trip.png", [&](const std::string&) { exportKind(ekMap, "trip.png"); }},
        {"File > Export > Profile", "trip.bmp", [&](const std::string&) { exportKind(ekCurve, "trip.bmp"); }},
        {"File > Export > Data", "trip.txt", [&](const std::string&) { exportKind(ekData, "trip.txt"); }},
        {"File > Export > GPX", "trip.gpx", [&](const std::string&) { exportKind(ekGPX, "trip.gpx"); }},
        {"File > Export > Road book", "trip.html",
         [&](const std::string&) { exportKind(ekHtml, "trip.html"); }},
        {"File > Export > GPS track", "trip.txt",
         [&](const std::string&) { exportKind(ekGPSTrack, "trip.txt"); }},
        {"File > Export > PCX5", "trip.wpt", [&](const std::string&) { exportKind(ekPCX5, "trip.wpt"); }},
        {"File > Export > Calibration", "trip.map",
         [&](const std::string&) { exportKind(ekCalibration, "trip.map"); }},
        {"Display > 3D View > Export", "trip.png",
         [&](const std::string& file) {
             InModalOf("mnu3D", [&](QWidget& modal) {
                 auto* view = qobject_cast<Tfrm3D*>(&modal);
                 ASSERT_NE(view, nullptr);
                 if (!view->HasContext()) {
                     offered = false; // no OpenGL offscreen: nothing is drawn to write
                     return;
                 }
                 ui->fileAnswers.push_back({file});
                 view->btExportClick();
             });
         }},
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path.path);
        const std::string file = gone + "/" + path.name;
        ui->messages.clear();
        offered = true;
        path.write(file);
        if (!offered) continue;
        EXPECT_TRUE(
            Shown(qorUtil::FormatC(LoadStr(strid::SaveFolderMissing).c_str(), file.c_str(), gone.c_str())))
            << (ui->messages.empty() ? std::string("no message") : ui->LastText());
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(gone)));
    }
}

// Accepting a track read from the receiver replaces the document's points: Save
// then asks for a name, proposing the track's, instead of writing over the file
// of the document it replaced (before, Ctrl+S wrote it there without a word).
TEST_F(WhatTheProgramWrites, AfterTransferAcceptSaveAsksForAName) {
    GetOptions().DefaultGPSModel = 2; // the simulator
    TGPSSimulator::Store() = {};
    const std::string document = folder + "mine.vmr";
    ASSERT_TRUE(window->Document().WriteDocument(document, platform::TNameOrigin::User));
    const std::string saved = ReadBytes(document);
    TGPSTrack track;
    track.name = "Read";
    for (int i = 0; i < 3; ++i) {
        TSemicircle p{};
        ASSERT_TRUE(MapAt(QPoint(100 + 50 * i, 300)).GetSemicircle(p, window->Document().Scaler));
        track.points.push_back(p);
    }
    TGPSSimulator::Store().tracks.push_back(track);
    QTimer::singleShot(0, [&] {
        auto* transfer = qobject_cast<TfrmGPS*>(QApplication::activeModalWidget());
        ASSERT_NE(transfer, nullptr);
        transfer->btGetTrack->click();
        transfer->findChild<QCheckBox*>(QStringLiteral("chkCumul"))->setChecked(false);
        transfer->btOk->click();
    });
    Item("mnuShowGPS")->trigger();
    TGPSSimulator::Store() = {};
    EXPECT_EQ(window->Document().Name, "Read");
    EXPECT_TRUE(window->Document().FileName.empty());
    ui->fileRequests.clear();
    Item("mnuSave")->trigger(); // the user cancels the save dialog
    ASSERT_EQ(ui->fileRequests.size(), 1u) << "Save wrote without asking";
    EXPECT_EQ(ui->fileRequests[0].fileName.find("Read"), 0u) << ui->fileRequests[0].fileName;
    EXPECT_EQ(ReadBytes(document), saved);
}
