// File > Export onto a file the program holds open: the export says it is open
// in the program; No keeps the file, Yes writes the export and the document is
// then modified, so that quitting asks to save it (it said unchanged while its
// file held plain GPS data, and quitting lost the notes and calibration).
#include "map_editing_harness.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "gps/gpx_document.h"
#include "output/windows/export_dialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

using namespace mainWindowTest;

namespace {

struct ExportOverOpenFiles : ::testing::Test, MapEditingHarness {
    void SetUp() override {
        ShowCalibratedRoute({{100, 100}, {200, 100}, {300, 200}});
        window->SetDocumentFiles({[](TRoute& doc, const std::string& path, platform::TProgress& progress) {
                                      return doc.ReadDocument(path, progress);
                                  },
                                  [](TRoute& doc, const std::string& path, platform::TProgress& progress) {
                                      return doc.WriteDocument(path, platform::TNameOrigin::User, progress);
                                  }});
    }
    // The document saved as a GPX document, and opened from it: unchanged.
    void OpenAsGpxDocument(const std::string& gpx) {
        ASSERT_TRUE(WriteGPXDocument(window->Document(), gpx));
        window->OpenDocument(gpx);
        ASSERT_EQ(window->Document().FileName, gpx);
        ASSERT_FALSE(window->Document().Modified);
    }
    // File > Export > GPX (tracks) to file, as the user types it.
    void ExportGpxTo(const std::string& file) {
        QTimer::singleShot(0, [&] {
            auto* exporter = qobject_cast<TfrmExport*>(QApplication::activeModalWidget());
            ASSERT_NE(exporter, nullptr);
            exporter->ShowKind(ekGPX);
            exporter->cbGPXFormat->setCurrentIndex(0);
            exporter->txFile->setText(QString::fromStdString(file));
            exporter->txFileChange();
            exporter->btExportClick();
            exporter->reject();
        });
        Item("mnuExport")->trigger();
    }
};

} // namespace

TEST_F(ExportOverOpenFiles, AnExportOntoTheOpenGpxDocumentAsksAndThenMarksItModified) {
    const std::string gpx = folder + "walk.gpx";
    OpenAsGpxDocument(gpx);
    if (HasFatalFailure()) return;
    const std::string document = ReadBytes(gpx);
    const std::string asked = qorUtil::FormatC(LoadStr(strid::AskReplaceHeld).c_str(), gpx.c_str());

    ui->messages.clear();
    ui->answers = {platform::Answer::No};
    ExportGpxTo(gpx);
    ASSERT_EQ(ui->messages.size(), 1u) << ui->LastText();
    EXPECT_EQ(ui->messages[0].text, asked);
    EXPECT_EQ(ReadBytes(gpx), document);
    EXPECT_FALSE(window->Document().Modified);

    ui->messages.clear();
    ui->answers = {platform::Answer::Yes};
    ExportGpxTo(gpx);
    ASSERT_EQ(ui->messages.size(), 1u) << ui->LastText();
    EXPECT_EQ(ui->messages[0].text, asked);
    EXPECT_FALSE(IsOwnGPXDocument(ReadBytes(gpx))) << "the export's plain GPS data";
    EXPECT_TRUE(window->Document().Modified) << "quitting would lose the document without a word";

    // Saved, the document is whole again in its file.
    Item("mnuSave")->trigger();
    EXPECT_TRUE(IsOwnGPXDocument(ReadBytes(gpx)));
    EXPECT_FALSE(window->Document().Modified);
}

// An export that wrote over the document's file leaves no undo step as saved: the
// step put back is not what the file holds, and quitting asks to save it.
TEST_F(ExportOverOpenFiles, AnUndoAfterAnExportOntoTheDocumentLeavesItModified) {
    const std::string gpx = folder + "walk.gpx";
    OpenAsGpxDocument(gpx);
    if (HasFatalFailure()) return;
    // A change the page commands make: the step before it is what the file holds.
    window->Undo().Push(window->Document(), "notes");
    window->Document().Notes = "typed";

    ui->messages.clear();
    ui->answers = {platform::Answer::Yes};
    ExportGpxTo(gpx);
    ASSERT_EQ(ui->messages.size(), 1u) << ui->LastText();
    ASSERT_FALSE(IsOwnGPXDocument(ReadBytes(gpx))) << "the export's plain GPS data";
    Item("mnuUndo")->trigger();
    EXPECT_TRUE(window->Document().Notes.empty());
    EXPECT_TRUE(window->Document().Modified) << "quitting would lose the document without a word";
}
