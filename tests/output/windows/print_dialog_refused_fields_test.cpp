// The print window's fields as typed: a scale is taken as typed, and nothing is
// printed or exported while a field holds a value refused; the refusal says so.
#include "print_dialog_fixture.h"

#include "peers.h"

#include <QFileInfo>
#include <QRadioButton>
#include <QTest>

namespace {

class PrintDialogRefusedFields : public PrintDialogTest {
protected:
    bool Exists(const std::string& file) { return QFileInfo::exists(QString::fromStdString(file)); }
};

// Typed with the keys, left with Enter as with Tab: 300 stays 300, as any value
// typed is taken (the combo's completer made it 30000).
TEST_F(PrintDialogRefusedFields, AScaleIsTakenAsTyped) {
    Click("optFixed");
    QComboBox* scale = Child<QComboBox>("cbMapScale");
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    for (const char* typed : {"300", "12", "2500", "1000000"}) {
        SCOPED_TRACE(typed);
        scale->setFocus();
        scale->lineEdit()->selectAll();
        QTest::keyClicks(scale->lineEdit(), QString::fromLatin1(typed));
        QTest::keyClick(scale->lineEdit(), Qt::Key_Return);
        EXPECT_NE(dialog.focusWidget(), scale) << "Enter moves on to the next field";
        EXPECT_EQ(scale->currentText().toStdString(), typed);
        EXPECT_TRUE(params.FixedScale);
        EXPECT_DOUBLE_EQ(params.MapScale, std::stod(typed));
    }
}

// Fixed, -5000 or "abc": the status says why in red, and Print and Export write
// nothing (nor ask for a file) but say it again; a scale that reads prints. 0 is no
// fixed scale: the page is filled, and printed, as before.
TEST_F(PrintDialogRefusedFields, NothingIsPrintedOrExportedWhileAFieldIsRefused) {
    const struct {
        const char* button;
        const char* file;
    } buttons[] = {{"btOk", "print.pdf"}, {"btExport", "export.png"}};
    Click("optFixed");
    QComboBox* scale = Child<QComboBox>("cbMapScale");
    for (const char* refused : {"-5000", "abc"}) {
        for (const auto& b : buttons) {
            SCOPED_TRACE(std::string(refused) + " then " + b.button);
            scale->setEditText(QString::fromLatin1(refused));
            dialog.OnInputChange(scale);
            const std::string refusal = dialog.StatusText();
            ASSERT_FALSE(refusal.empty());
            EXPECT_TRUE(dialog.StatusIsError());
            EXPECT_NE(refusal.find(std::string("'") + refused + "'"), std::string::npos) << refusal;
            ui->messages.clear();
            ui->fileRequests.clear();
            ui->fileAnswers = {{folder + b.file}};
            Click(b.button);
            EXPECT_TRUE(ui->fileRequests.empty()) << "no file is asked for";
            EXPECT_FALSE(Exists(folder + b.file));
            EXPECT_EQ(dialog.StatusText(), refusal);
            EXPECT_TRUE(dialog.StatusIsError());
            ASSERT_EQ(ui->messages.size(), 1u);
            EXPECT_EQ(ui->messages[0].text, refusal);
            EXPECT_EQ(scale->currentText().toStdString(), refused) << "the field keeps what was typed";
        }
    }
    for (const char* taken : {"25000", "0"}) {
        for (const auto& b : buttons) {
            SCOPED_TRACE(std::string(taken) + " then " + b.button);
            const std::string file = folder + taken + b.file;
            scale->setEditText(QString::fromLatin1(taken));
            dialog.OnInputChange(scale);
            EXPECT_FALSE(dialog.StatusIsError()) << dialog.StatusText();
            ui->messages.clear();
            ui->fileAnswers = {{file}};
            Click(b.button);
            EXPECT_TRUE(Exists(file));
            EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
        }
    }
    EXPECT_FALSE(params.FixedScale) << "0 fills the page";
    EXPECT_TRUE(Child<QRadioButton>("optFixed")->isChecked());
}

} // namespace
