// The print window's fields as typed: a scale is taken as typed, and nothing is
// printed or exported while a field holds a value refused; the refusal says so.
#include "windows_fixture.h"

#include "peers.h"

#include "output/windows/up_down.h"

#include <QFileInfo>
#include <QLineEdit>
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
    Activate();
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

// "abc" typed in Horizontally and left by a click on Print or Export: the refusal
// is said once and the field shows its value again; that value is what the next
// click prints or exports, without typing into any field first.
TEST_F(PrintDialogRefusedFields, AValueShownAgainIsPrintedOnceTheRefusalWasSaid) {
    ShowCurvePage();
    Activate();
    QLineEdit* scale = Child<QLineEdit>("txScaleX");
    const QString shown = scale->text();
    for (const char* button : {"btOk", "btExport"}) {
        SCOPED_TRACE(button);
        const std::string file = folder + button + (std::string(button) == "btOk" ? ".pdf" : ".png");
        scale->setFocus();
        scale->selectAll();
        QTest::keyClicks(scale, QStringLiteral("abc"));
        ui->messages.clear();
        ui->fileRequests.clear();
        ui->fileAnswers = {{file}};
        QAbstractButton* act = Child<QAbstractButton>(button);
        QTest::mouseClick(act, Qt::LeftButton);
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_EQ(ui->messages[0].text, "Horizontally: 'abc' is not a number.");
        EXPECT_TRUE(ui->fileRequests.empty()) << "nothing is printed on the refusal";
        EXPECT_EQ(scale->text(), shown);
        EXPECT_DOUBLE_EQ(params.ScaleX, 0.1);

        QTest::mouseClick(act, Qt::LeftButton);
        EXPECT_EQ(ui->messages.size(), 1u) << ui->LastText();
        EXPECT_EQ(ui->fileRequests.size(), 1u);
        EXPECT_TRUE(Exists(file)) << "the value shown again is printed";
        EXPECT_FALSE(dialog.StatusIsError()) << dialog.StatusText();
    }
}

// A whole number is read whole: "3O0" is no 3 nor "1x" a 1. Each integer field
// refuses half a number with the program's message naming it, as the decimal fields
// do, shows its value again and keeps it; its up-down buttons do not step from it.
TEST_F(PrintDialogRefusedFields, IntegerFieldsRefuseANumberFollowedByOtherText) {
    params.Margin = 20;
    params.SizePercent = 100;
    params.PartIndex = 2;
    params.PartCount = 4;
    params.SectionIndex = 1;
    dialog.Setup(&route, &params);
    dialog.OnInputChange(nullptr); // the fields as shown, read once
    const struct {
        const char* field;
        int fit;
        const char* typed;
        const char* said;
        const char* upDown;
    } rows[] = {
        {"txPercent", TPrintParams::fmRoute, "3O0", "Sizes \u00d7: '3O0' is not a number.", "udPercent"},
        {"txMargin", TPrintParams::fmRoute, "1x", "Margin: '1x' is not a number.", "udMargin"},
        {"txMargin", TPrintParams::fmRoute, "1.5", "Margin: '1.5' is not a whole number.", nullptr},
        {"txnPart", TPrintParams::fmPart, "3 parts", nullptr, "udnPart"},
        {"txiPart", TPrintParams::fmPart, "1/", nullptr, "udiPart"},
        {"txiSection", TPrintParams::fmSection, "2b", nullptr, "udiSection"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.field) + " '" + row.typed + "'");
        SetFit(row.fit);
        const TPrintParams before = params;
        QLineEdit* edit = Child<QLineEdit>(row.field);
        const QString shown = edit->text();
        Type(row.field, row.typed);
        EXPECT_TRUE(dialog.StatusIsError());
        if (row.said)
            EXPECT_EQ(dialog.StatusText(), row.said);
        else
            EXPECT_NE(dialog.StatusText().find(std::string("'") + row.typed + "' is not a number."),
                      std::string::npos)
                << dialog.StatusText();
        EXPECT_EQ(edit->text(), shown) << "the field shows its value again";
        EXPECT_TRUE(params == before) << "nothing of the text is taken";
        if (!row.upDown) continue;
        edit->setText(QString::fromUtf8(row.typed));
        Child<TUpDown>(row.upDown)->Click(1);
        EXPECT_EQ(edit->text(), shown) << "no step from half a number";
        EXPECT_TRUE(params == before);
        EXPECT_TRUE(dialog.StatusIsError());
    }
    Type("txPercent", " 120 ");
    EXPECT_EQ(params.SizePercent, 120) << "blanks around a number are no text";
    EXPECT_FALSE(dialog.StatusIsError()) << dialog.StatusText();
}

} // namespace
