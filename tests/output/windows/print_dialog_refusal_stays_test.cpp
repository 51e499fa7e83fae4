// The print window's refusal, said as its field is left, stays whatever the other
// fields hold: a text typed and taken there before ("2.50" in Paper, "030" or "1e1" in
// Margin) was read once and is not taken again by a later reading that takes nothing
// (Enter in a field, a check box clicked), however unlike the value as written it looks.
#include "peer_wait.h"
#include "print_dialog_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <functional>

namespace {

class PrintDialogRefusalStays : public PrintDialogTest {
protected:
    void SetUp() override {
        PrintDialogTest::SetUp();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, testing_support::kPeerWaitMs));
    }
    // Shows the page that holds the field, as a click on its tab does.
    void ShowPageOf(const char* name) {
        auto* pages = Child<QTabWidget>("tabPrint");
        for (int i = 0; i < pages->count(); ++i)
            if (pages->widget(i)->isAncestorOf(Child<QWidget>(name))) pages->setCurrentIndex(i);
    }
    // Clicks into the field and types over what it shows, as a user does.
    void TypeOver(const char* name, const char* text) {
        ShowPageOf(name);
        QLineEdit* edit = Child<QLineEdit>(name);
        QTest::mouseClick(edit, Qt::LeftButton);
        ASSERT_EQ(dialog.focusWidget(), edit);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QString::fromUtf8(text));
    }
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
    const struct {
        const char* leftBy;
        std::function<void()> leave;
    } ways[] = {
        {"Tab", [this] { QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab); }},
        {"Enter", [this] { QTest::keyClick(dialog.focusWidget(), Qt::Key_Return); }},
        {"a click on a check box", [this] { ClickTitleBox(); }},
        {"a click in Margin", [this] { QTest::mouseClick(Child<QLineEdit>("txMargin"), Qt::LeftButton); }},
    };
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

} // namespace
