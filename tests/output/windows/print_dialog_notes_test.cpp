// The curve page's "Route notes" box follows the document: a document without
// notes disables it, unchecked, even when the notes were printed at an earlier
// opening, and its curve prints without notes.
#include "print_dialog_fixture.h"

#include <QCheckBox>

namespace {

class PrintDialogNotes : public PrintDialogTest {};

TEST_F(PrintDialogNotes, ADocumentWithoutNotesDisablesTheBoxAndPrintsNone) {
    REQUIRE_PEER("pdftotext");
    QCheckBox* notes = Child<QCheckBox>("chkNotes");
    route.Notes = "Bring water";
    params.ShowNotes = true;
    ShowCurvePage();
    EXPECT_TRUE(notes->isEnabled());
    EXPECT_TRUE(notes->isChecked());
    const std::string withNotes = folder + "notes.pdf";
    ui->fileAnswers.push_back({withNotes});
    dialog.btOkClick();
    ASSERT_EQ(dialog.StatusText(), "'" + withNotes + "' saved.");
    EXPECT_NE(testing_support::RunPeer("pdftotext", {withNotes, "-"}).out.find("Bring water"),
              std::string::npos);

    route.Notes.clear();
    ShowCurvePage();
    EXPECT_FALSE(notes->isEnabled());
    EXPECT_FALSE(notes->isChecked());
    const std::string pdf = folder + "no_notes.pdf";
    ui->fileAnswers.push_back({pdf});
    dialog.btOkClick();
    ASSERT_EQ(dialog.StatusText(), "'" + pdf + "' saved.");
    const auto text = testing_support::RunPeer("pdftotext", {pdf, "-"});
    EXPECT_EQ(text.out.find("Bring water"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Summit"), std::string::npos) << "the curve printed: " << text.out;

    // The next opening on a document with notes, the flag set as the main window sets it.
    route.Notes = "Bring water";
    params.ShowNotes = true;
    ShowCurvePage();
    EXPECT_TRUE(notes->isEnabled());
    EXPECT_TRUE(notes->isChecked());
}

} // namespace
