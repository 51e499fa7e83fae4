// The print window's refusal, said as its field is left, stays whatever the other
// fields hold: a text typed and taken there before ("2.50" in Paper, "030" or "1e1" in
// Margin) was read once and is not taken again by a later reading that takes nothing
// (Enter in a field, a check box clicked), however unlike the value as written it looks.
#include "windows_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <vector>

namespace {

class PrintDialogRefusalStays : public PrintDialogTest {
protected:
    void SetUp() override {
        PrintDialogTest::SetUp();
        Activate();
    }
    // The ways a user leaves a field.
    struct Way {
        const char* leftBy;
        std::function<void()> leave;
    };
    std::vector<Way> WaysToLeave() {
        return {
            {"Tab", [this] { QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab); }},
            {"Enter", [this] { QTest::keyClick(dialog.focusWidget(), Qt::Key_Return); }},
            {"a click on a check box", [this] { ClickTitleBox(); }},
            {"a click in Margin",
             [this] { QTest::mouseClick(Child<QLineEdit>("txMargin"), Qt::LeftButton); }},
        };
    }
    void ClickBox(const char* name) {
        auto* box = Child<QAbstractButton>(name);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    // Types over the fixed scale and leaves it with Tab.
    void TypeScale(const char* text) {
        ShowPageOf("cbMapScale");
        QLineEdit* edit = Child<QComboBox>("cbMapScale")->lineEdit();
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QString::fromUtf8(text));
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    QString ScaleText() { return Child<QComboBox>("cbMapScale")->currentText(); }
    void ClickTitleBox() {
        QCheckBox* title = Child<QCheckBox>("chkTitle");
        QTest::mouseClick(title, Qt::LeftButton, {}, QPoint(6, title->height() / 2));
    }
};

TEST_F(PrintDialogRefusalStays, ARefusalStaysWhateverTheOtherFieldsHold) {
    const struct {
        const char* field;
        const char* text;
    } held[] = {
        {"txPaperScale", "2.50"}, {"txMargin", "030"},  {"txMargin", "1e1"},
        {"txCorridor", "50.0"},   {"txMargin", " 30 "}, {"txPaperScale", "+2.5"},
    };
    const std::vector<Way> ways = WaysToLeave();
    const std::string said = "Sizes \u00d7: '3O0' is not a number.";
    for (const auto& other : held) {
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(other.field) + " holding '" + other.text + "', Sizes left by " +
                         way.leftBy);
            params = TPrintParams();
            params.SizePercent = 100;
            dialog.Setup(&route, &params);
            TypeOver(other.field, other.text);
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
            ASSERT_FALSE(dialog.StatusIsError()) << dialog.StatusText();
            const TPrintParams taken = params;
            ASSERT_EQ(Child<QLineEdit>(other.field)->text(), QString::fromUtf8(other.text))
                << "the text taken stays as typed";

            TypeOver("txPercent", "3O0");
            way.leave();
            EXPECT_TRUE(dialog.StatusIsError());
            EXPECT_EQ(dialog.StatusText(), said);
            EXPECT_EQ(Child<QLineEdit>("txPercent")->text(), QStringLiteral("100"));
            // Readings that take nothing: Enter in another field, a check box clicked,
            // Enter in the field that holds the text taken before.
            const char* another = std::string(other.field) == "txCorridor" ? "txMargin" : "txCorridor";
            QTest::mouseClick(Child<QLineEdit>(another), Qt::LeftButton);
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
            EXPECT_EQ(dialog.StatusText(), said) << "after Enter in another field";
            ClickTitleBox();
            EXPECT_EQ(dialog.StatusText(), said) << "after a check box";
            ShowPageOf(other.field);
            QTest::mouseClick(Child<QLineEdit>(other.field), Qt::LeftButton);
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
            ShowPageOf("txPercent");
            EXPECT_EQ(dialog.StatusText(), said) << "after Enter in the field holding the text";
            EXPECT_TRUE(dialog.StatusIsError());
            EXPECT_EQ(params.PaperScale, taken.PaperScale);
            EXPECT_EQ(params.Margin, taken.Margin);
            EXPECT_EQ(params.Corridor, taken.Corridor);
            EXPECT_EQ(params.SizePercent, 100);
        }
    }
    // A text typed and taken is what takes the refusal off.
    TypeOver("txMargin", "40");
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    EXPECT_EQ(params.Margin, 40);
    EXPECT_FALSE(dialog.StatusIsError());
    EXPECT_EQ(dialog.StatusText(), "");
}

// Fixed holding "abc", refused when it was left and still standing: "3O0" in Sizes x,
// however Sizes is left, is said in its turn (the field just left is the one the user
// waits to hear of), in red, the field showing its value again; a reading that takes
// nothing keeps it said. Print and Export, held back by the scale still standing, say
// the scale's refusal.
TEST_F(PrintDialogRefusalStays, TheFieldJustLeftIsSaidBesideAScaleStillRefused) {
    const std::vector<Way> ways = WaysToLeave();
    const std::string scaleSaid = "Fixed: 'abc' is not a number.";
    const std::string sizesSaid = "Sizes \u00d7: '3O0' is not a number.";
    for (const auto& way : ways) {
        for (const char* button : {"btOk", "btExport"}) {
            SCOPED_TRACE(std::string("Sizes left by ") + way.leftBy + ", then " + button);
            params = TPrintParams();
            params.SizePercent = 100;
            dialog.Setup(&route, &params);
            ShowPageOf("optFixed");
            ClickBox("optFixed");
            TypeScale("abc");
            ASSERT_EQ(dialog.StatusText(), scaleSaid);

            TypeOver("txPercent", "3O0");
            way.leave();
            EXPECT_EQ(dialog.StatusText(), sizesSaid);
            EXPECT_TRUE(dialog.StatusIsError());
            EXPECT_EQ(Child<QLineEdit>("txPercent")->text(), QStringLiteral("100"));
            EXPECT_EQ(ScaleText(), QStringLiteral("abc")) << "the scale keeps what was typed";
            ClickTitleBox();
            EXPECT_EQ(dialog.StatusText(), sizesSaid) << "after a check box";
            QTest::mouseClick(Child<QLineEdit>("txCorridor"), Qt::LeftButton);
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
            EXPECT_EQ(dialog.StatusText(), sizesSaid) << "after Enter in another field";

            ui->messages.clear();
            ui->fileRequests.clear();
            ui->fileAnswers = {{folder + "held back.pdf"}};
            Click(button);
            EXPECT_TRUE(ui->fileRequests.empty()) << "no file is asked for";
            ASSERT_EQ(ui->messages.size(), 1u);
            EXPECT_EQ(ui->messages[0].text, scaleSaid);
            EXPECT_EQ(dialog.StatusText(), scaleSaid);
            EXPECT_EQ(params.SizePercent, 100);
        }
    }
}

// A click on Full page or on Fixed chooses the mode: it takes no text typed, and a
// refusal said of Sizes x stays said, whatever the scale shows; a scale typed and
// left is taken, and takes the refusal off.
TEST_F(PrintDialogRefusalStays, ChoosingTheModeKeepsAnotherFieldsRefusal) {
    const std::string said = "Sizes \u00d7: '3O0' is not a number.";
    for (const char* first : {"optFixed", "optFullPage"}) {
        SCOPED_TRACE(std::string("from ") + first);
        params = TPrintParams();
        params.SizePercent = 100;
        dialog.Setup(&route, &params);
        ShowPageOf("optFixed");
        ClickBox(first);
        TypeOver("txPercent", "3O0");
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(dialog.StatusText(), said);
        for (const char* click : {"optFullPage", "optFixed", "optFullPage", "optFixed"}) {
            ClickBox(click);
            EXPECT_TRUE(Child<QRadioButton>(click)->isChecked()) << click;
            EXPECT_EQ(dialog.StatusText(), said) << "after a click on " << click;
            EXPECT_TRUE(dialog.StatusIsError()) << click;
        }
        EXPECT_TRUE(params.FixedScale);
        TypeScale("30000");
        EXPECT_DOUBLE_EQ(params.MapScale, 30000.0);
        EXPECT_FALSE(dialog.StatusIsError()) << dialog.StatusText();
        EXPECT_NE(dialog.StatusText(), said);
    }
}

} // namespace
