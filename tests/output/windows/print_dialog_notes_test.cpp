// The curve page's "Route notes" box follows the document: a document without
// notes disables it, unchecked, even when the notes were printed at an earlier
// opening, and its curve prints without notes.
#include "windows_fixture.h"

#include <QCheckBox>

namespace {

class PrintDialogNotes : public PrintDialogTest {
protected:
    // The curve page printed into a PDF, as pdftotext reads it.
    std::string PrintedText(const std::string& name) {
        const std::string pdf = folder + name + ".pdf";
        ui->fileAnswers.push_back({pdf});
        dialog.btOkClick();
        EXPECT_EQ(dialog.StatusText(), "'" + pdf + "' saved.");
        return testing_support::RunPeer("pdftotext", {pdf, "-"}).out;
    }
};

TEST_F(PrintDialogNotes, ADocumentWithoutNotesDisablesTheBoxAndPrintsNone) {
    REQUIRE_PEER("pdftotext");
    QCheckBox* notes = Child<QCheckBox>("chkNotes");
    // Each opening sets the flag as the main window does: the document has notes.
    for (const bool hasNotes : {true, false, true}) {
        SCOPED_TRACE(hasNotes);
        route.Notes = hasNotes ? "Bring water" : "";
        params.ShowNotes = true;
        ShowCurvePage();
        EXPECT_EQ(notes->isEnabled(), hasNotes);
        EXPECT_EQ(notes->isChecked(), hasNotes);
        const std::string text = PrintedText(hasNotes ? "notes" : "no_notes");
        EXPECT_EQ(text.find("Bring water") != std::string::npos, hasNotes) << text;
        EXPECT_NE(text.find("Summit"), std::string::npos) << "the curve printed: " << text;
    }
}

} // namespace
