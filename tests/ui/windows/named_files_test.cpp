// A file the user named is kept unless they agree to replace it: printing into a file
// (no printer installed here) asks for the file on each print and says where it went,
// and the export window asks before an export replaces a file it did not choose in
// its save dialog.
#include "map_editing_harness.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "output/windows/export_dialog.h"
#include "output/windows/print_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QTimer>

using namespace mainWindowTest;

namespace {

struct NamedFiles : ::testing::Test, MapEditingHarness {
    void SetUp() override { ShowCalibratedRoute({{100, 100}, {200, 100}, {300, 200}}); }
    bool Exists(const std::string& file) { return QFileInfo::exists(QString::fromStdString(file)); }
};

} // namespace

TEST_F(NamedFiles, EachPrintIntoAFileAsksForItAndSaysWhereItWent) {
    const std::string first = folder + "first.pdf";
    const std::string second = folder + "second.pdf";
    bool intoFile = false;
    std::vector<std::string> said;
    ui->fileRequests.clear(); // the map picture's
    QTimer::singleShot(0, [&] {
        auto* print = qobject_cast<TfrmPrint*>(QApplication::activeModalWidget());
        ASSERT_NE(print, nullptr);
        intoFile = print->Printer().outputFormat() == QPrinter::PdfFormat;
        for (const std::string& file : {first, second, std::string()}) {
            ui->fileAnswers.push_back({file}); // the last one: the user cancels
            print->btOkClick();
            print->grab(); // the preview draws again after a print: the word stays
            said.push_back(print->StatusText());
        }
        print->reject();
    });
    Item("mnuPrint")->trigger();
    if (!intoFile) GTEST_SKIP() << "a printer is installed here";
    ASSERT_EQ(ui->fileRequests.size(), 3u) << "each print asks for its file";
    for (const platform::FileDialogRequest& request : ui->fileRequests) {
        EXPECT_TRUE(request.save);
        EXPECT_TRUE(request.confirmOverwrite) << "an existing file is replaced only when the user agrees";
    }
    EXPECT_EQ(ui->fileRequests[1].fileName, "first.pdf") << "the last file is proposed";
    EXPECT_EQ(ui->fileRequests[1].initialFolder, folder);
    EXPECT_TRUE(Exists(first));
    EXPECT_TRUE(Exists(second));
    ASSERT_EQ(said.size(), 3u);
    EXPECT_EQ(said[0], qorUtil::FormatC(LoadStr(strid::FileSaved).c_str(), first.c_str()));
    EXPECT_EQ(said[1], qorUtil::FormatC(LoadStr(strid::FileSaved).c_str(), second.c_str()));
    EXPECT_EQ(testing_support::ReadBytes(second).substr(0, 5), "%PDF-");
}

TEST_F(NamedFiles, AnExportOverAFileItDidNotChooseAsksFirst) {
    const std::string kept = folder + "walk.txt";
    WriteBytes(kept, "the user's own file");
    const std::string chosen = folder + "chosen.txt";
    WriteBytes(chosen, "replaced in the save dialog");
    QTimer::singleShot(0, [&] {
        auto* exporter = qobject_cast<TfrmExport*>(QApplication::activeModalWidget());
        ASSERT_NE(exporter, nullptr);
        exporter->ShowKind(ekData);
        exporter->txFile->setText(QString::fromStdString(kept));
        exporter->txFileChange();
        ui->answers.push_back(platform::Answer::No);
        exporter->btExportClick();
        EXPECT_EQ(ReadBytes(kept), "the user's own file");
        ui->answers.push_back(platform::Answer::Yes);
        exporter->btExportClick();
        EXPECT_NE(ReadBytes(kept), "the user's own file");
        // A file chosen in the save dialog, which asked already: no second question.
        ui->fileAnswers.push_back({chosen});
        exporter->btChooseClick();
        const std::size_t asked = ui->messages.size();
        exporter->btExportClick();
        EXPECT_EQ(ui->messages.size(), asked);
        EXPECT_NE(ReadBytes(chosen), "replaced in the save dialog");
        exporter->reject();
    });
    Item("mnuExport")->trigger();
    ASSERT_GE(ui->messages.size(), 2u);
    EXPECT_EQ(ui->messages[0].text, qorUtil::FormatC(LoadStr(strid::AskReplaceFile).c_str(), kept.c_str()));
    EXPECT_TRUE(ui->messages[0].question);
}

// The print window's picture export proposes the document's folder as the save
// dialog's folder and its name as the file name, not the two run together; so
// does the folder the options name for exports.
TEST_F(NamedFiles, ThePrintWindowsPictureExportProposesItsFolderAndName) {
    window->Document().FileName = folder + "walk.vmr";
    const std::string exportFolder = folder + "exports";
    ui->fileRequests.clear(); // the map picture's
    QTimer::singleShot(0, [&] {
        auto* print = qobject_cast<TfrmPrint*>(QApplication::activeModalWidget());
        ASSERT_NE(print, nullptr);
        ui->fileAnswers.push_back({}); // the user cancels
        print->btExportClick();
        GetOptions().ExportDirHTML = exportFolder;
        ui->fileAnswers.push_back({});
        print->btExportClick();
        GetOptions().ExportDirHTML.clear();
        print->reject();
    });
    const std::string savedFolder = GetOptions().ExportDirHTML;
    GetOptions().ExportDirHTML.clear();
    Item("mnuPrint")->trigger();
    GetOptions().ExportDirHTML = savedFolder;
    ASSERT_EQ(ui->fileRequests.size(), 2u);
    EXPECT_EQ(ui->fileRequests[0].fileName, "walk");
    EXPECT_EQ(QDir(QString::fromStdString(ui->fileRequests[0].initialFolder)).absolutePath().toStdString(),
              QDir(QString::fromStdString(folder)).absolutePath().toStdString());
    EXPECT_EQ(ui->fileRequests[1].fileName, "walk");
    EXPECT_EQ(ui->fileRequests[1].initialFolder, exportFolder);
    for (const platform::FileDialogRequest& request : ui->fileRequests)
        EXPECT_TRUE(request.save);
}

// The export window's browse button proposes the kind's file in its own folder.
TEST_F(NamedFiles, TheExportWindowsBrowseProposesItsFolderAndName) {
    ui->fileRequests.clear(); // the map picture's
    QTimer::singleShot(0, [&] {
        auto* exporter = qobject_cast<TfrmExport*>(QApplication::activeModalWidget());
        ASSERT_NE(exporter, nullptr);
        exporter->ShowKind(ekData);
        exporter->txFile->setText(QString::fromStdString(folder + "walk.txt"));
        exporter->txFileChange();
        ui->fileAnswers.push_back({}); // the user cancels
        exporter->btChooseClick();
        exporter->reject();
    });
    Item("mnuExport")->trigger();
    ASSERT_EQ(ui->fileRequests.size(), 1u);
    EXPECT_EQ(ui->fileRequests[0].fileName, "walk.txt");
    EXPECT_EQ(ui->fileRequests[0].initialFolder, folder);
}
