// A file is asked about (the save dialog's question before it replaces one) only
// where it is then written. Print > Change > Print: the printer's dialog (Qt's
// own, with its own message boxes) neither asks about the last PDF nor opens it,
// since nothing is written then; the next print proposes that file again, and
// writes it. An export of the map too large is asked about, or refused, before
// the file is chosen.
#include "windows_fixture.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "output/calibration_export.h"
#include "output/windows/export_dialog.h"
#include "peers.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

namespace {

class PrintDialogFileQuestions : public PrintDialogTest {};

TEST_F(PrintDialogFileQuestions, ChangeAsksNothingOfTheLastPdfNorTouchesIt) {
    if (dialog.Printer().outputFormat() != QPrinter::PdfFormat) GTEST_SKIP() << "a printer is installed here";
    const std::string last = folder + "last.pdf";
    ui->fileAnswers.push_back({last});
    dialog.btOkClick();
    ASSERT_EQ(dialog.StatusText(), "'" + last + "' saved.");
    const std::string printed = testing_support::ReadBytes(last);
    const QDateTime written = QFileInfo(QString::fromStdString(last)).lastModified();

    // Qt's print dialog, accepted with its OK button; any message box it opens
    // is noted and answered No.
    std::vector<std::string> asked;
    bool accepted = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            asked.push_back(box->text().toStdString());
            box->button(QMessageBox::No) ? box->button(QMessageBox::No)->click() : box->reject();
        } else if (auto* print = qobject_cast<QPrintDialog*>(modal)) {
            if (accepted) { // still there: its question was answered No; closed as Cancel would
                print->reject();
                return;
            }
            accepted = true;
            QDialogButtonBox* buttons = print->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            // Queued: a question it asks runs its own loop, which this timer must answer.
            QMetaObject::invokeMethod(buttons->button(QDialogButtonBox::Ok), &QAbstractButton::click,
                                      Qt::QueuedConnection);
        }
    });
    watch.start();
    Click("btSetup");
    watch.stop();
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(asked.empty()) << asked.front();
    EXPECT_EQ(testing_support::ReadBytes(last), printed);
    EXPECT_EQ(QFileInfo(QString::fromStdString(last)).lastModified(), written);
    EXPECT_EQ(dialog.Printer().outputFormat(), QPrinter::PdfFormat);

    // The next print proposes the last file, and the save dialog is what asks about it.
    ui->fileRequests.clear();
    ui->fileAnswers.push_back({last});
    dialog.btOkClick();
    ASSERT_EQ(ui->fileRequests.size(), 1u);
    EXPECT_EQ(ui->fileRequests[0].fileName, "last.pdf");
    EXPECT_EQ(QDir::cleanPath(QString::fromStdString(ui->fileRequests[0].initialFolder)),
              QDir::cleanPath(QString::fromStdString(folder)));
    EXPECT_TRUE(ui->fileRequests[0].confirmOverwrite);
    EXPECT_EQ(dialog.StatusText(), "'" + last + "' saved.");
}

TEST_F(PrintDialogFileQuestions, AnExportTooLargeIsAskedAboutOrRefusedBeforeTheFileIsChosen) {
    SetFit(TPrintParams::fmMap);
    const struct {
        int margin;
        std::vector<platform::Answer> answers;
        bool fileAsked;
        bool written;
    } cases[] = {
        {2000, {platform::Answer::No}, false, false}, // 5000 x 4800, not wanted
        {2000, {platform::Answer::Yes}, true, false}, // wanted, then the file dialog cancelled
        {20000, {}, false, false},                    // 41000 x 40800: no picture can be drawn so large
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.margin);
        params.Margin = c.margin;
        dialog.Setup(&route, &params);
        const std::string png =
            folder + "large" + std::to_string(c.answers.size()) + std::to_string(c.margin) + ".png";
        ui->fileRequests.clear();
        ui->messages.clear();
        ui->answers = {c.answers.begin(), c.answers.end()};
        ui->fileAnswers = {c.fileAsked ? std::vector<std::string>{} : std::vector<std::string>{png}};
        dialog.btExportClick();
        EXPECT_EQ(!ui->fileRequests.empty(), c.fileAsked);
        EXPECT_EQ(QFileInfo::exists(QString::fromStdString(png)), c.written);
        ASSERT_FALSE(ui->messages.empty());
        EXPECT_EQ(ui->messages.front().question, !c.answers.empty()) << ui->messages.front().text;
    }
    EXPECT_EQ(dialog.StatusText(), "Export Failed!");
}

// Export from the print window, the calibration beside the picture chosen on the
// export window's map page: the save dialog's word is for the picture alone. The
// ".map" this opening wrote is replaced while it holds what was written; edited
// by hand between two exports, it is asked about, and a No keeps it.
TEST_F(PrintDialogFileQuestions, ACalibrationEditedBetweenTwoExportsIsAskedAbout) {
    QWidget owner;
    auto* exportWindow = new TfrmExport(&owner);
    exportWindow->opCalibration->setCurrentIndex(calOziMap);
    dialog.setParent(&owner, dialog.windowFlags());
    const auto giveBack = qScopeGuard([&] { dialog.setParent(nullptr, dialog.windowFlags()); });
    dialog.Setup(&route, &params);
    const std::string png = folder + "trip.png";
    const std::string map = folder + "trip.map";
    ui->fileAnswers = {{png}};
    dialog.btExportClick();
    ASSERT_TRUE(ui->messages.empty()) << ui->LastText();
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(map)));

    AddPoint(900, 750, 220.0f); // the picture and its frame change
    ui->fileAnswers = {{png}};
    dialog.btExportClick();
    EXPECT_TRUE(ui->messages.empty()) << "the program's own calibration asked about: " << ui->LastText();

    const std::string edited = testing_support::ReadBytes(map) + "my own line\r\n";
    testing_support::WriteBytes(map, edited);
    AddPoint(950, 800, 230.0f);
    ui->fileAnswers = {{png}};
    ui->answers = {platform::Answer::No};
    dialog.btExportClick();
    ASSERT_EQ(ui->messages.size(), 1u) << "the edited calibration was replaced without a question";
    EXPECT_EQ(ui->messages[0].text, qorUtil::FormatC(LoadStr(strid::AskReplaceFile).c_str(), map.c_str()));
    EXPECT_EQ(testing_support::ReadBytes(map), edited);
}

} // namespace
