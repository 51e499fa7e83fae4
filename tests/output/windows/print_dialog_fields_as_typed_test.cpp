// The print window's fields as a user leaves them and steps them: a refusal said on
// the status line as its field is left holds back no Print, however the field was
// left; and a field's up-down buttons step from every text the field takes.
#include "windows_fixture.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

class PrintDialogFieldsAsTyped : public PrintDialogTest {
protected:
    void SetUp() override {
        PrintDialogTest::SetUp();
        Activate();
    }
    static bool Exists(const std::string& file) { return QFileInfo::exists(QString::fromStdString(file)); }
};

// "3O0" in Sizes x, left by Tab, by Enter, by a click on a check box or by a click in
// another field: the status says why in red and the field shows 100 again, and the
// first Print prints that 100 with nothing more to say. Left by the click on Print
// itself, the refusal is said by that click, which prints nothing (the refused-fields
// tests).
TEST_F(PrintDialogFieldsAsTyped, ARefusalSaidAsItsFieldWasLeftHoldsNoPrintBack) {
    QCheckBox* title = Child<QCheckBox>("chkTitle");
    const struct {
        const char* leftBy;
        std::function<void()> leave;
    } ways[] = {
        {"Tab", [this] { QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab); }},
        {"Enter", [this] { QTest::keyClick(dialog.focusWidget(), Qt::Key_Return); }},
        {"a click on a check box",
         [title] {
             const bool checked = title->isChecked();
             QTest::mouseClick(title, Qt::LeftButton, {}, QPoint(6, title->height() / 2));
             EXPECT_NE(title->isChecked(), checked) << "the click toggled the box";
         }},
        {"a click in Margin", [this] { QTest::mouseClick(Child<QLineEdit>("txMargin"), Qt::LeftButton); }},
    };
    params.SizePercent = 100;
    dialog.Setup(&route, &params);
    QLineEdit* percent = Child<QLineEdit>("txPercent");
    QLabel* status = Child<QLabel>("lbStatus");
    for (const auto& way : ways) {
        SCOPED_TRACE(way.leftBy);
        TypeOver("txPercent", "3O0");
        way.leave();
        EXPECT_NE(dialog.focusWidget(), percent) << "the field was left";
        EXPECT_TRUE(dialog.StatusIsError());
        EXPECT_EQ(dialog.StatusText(), "Sizes \u00d7: '3O0' is not a number.");
        EXPECT_EQ(status->styleSheet(), QStringLiteral("color: red"));
        EXPECT_EQ(percent->text(), QStringLiteral("100"));

        const std::string file = folder + "print " + way.leftBy + ".pdf";
        ui->messages.clear();
        ui->fileRequests.clear();
        ui->fileAnswers = {{file}};
        QTest::mouseClick(Child<QAbstractButton>("btOk"), Qt::LeftButton);
        EXPECT_TRUE(ui->messages.empty()) << "said again: " << ui->LastText();
        EXPECT_EQ(ui->fileRequests.size(), 1u) << "the first Print prints";
        EXPECT_TRUE(Exists(file));
        EXPECT_FALSE(dialog.StatusIsError()) << dialog.StatusText();
        EXPECT_EQ(status->styleSheet(), QString());
        EXPECT_EQ(params.SizePercent, 100);
    }
}

// The refusal said stays until the user has a text taken: clicking a check box, or
// leaving a field that shows its value, says nothing new; a margin typed and left is
// taken, and the refusal of Sizes x, no longer true of any field, leaves the status.
TEST_F(PrintDialogFieldsAsTyped, ARefusalSaidLeavesTheStatusOnceATextTypedIsTaken) {
    params.SizePercent = 100;
    params.Margin = 20;
    dialog.Setup(&route, &params);
    TypeOver("txPercent", "3O0");
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
    const std::string said = dialog.StatusText();
    ASSERT_TRUE(dialog.StatusIsError());
    QCheckBox* title = Child<QCheckBox>("chkTitle");
    QTest::mouseClick(title, Qt::LeftButton, {}, QPoint(6, title->height() / 2));
    QTest::mouseClick(Child<QLineEdit>("txMargin"), Qt::LeftButton);
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(dialog.StatusIsError());
    EXPECT_EQ(dialog.StatusText(), said);
    TypeOver("txMargin", "30");
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    EXPECT_EQ(params.Margin, 30);
    EXPECT_FALSE(dialog.StatusIsError());
    EXPECT_EQ(dialog.StatusText(), "");
}

// The up-down buttons of an integer field step from what the field takes when left:
// "1e3" and "10.0" are 1000 and 10; "3O0" and "1.5", which it refuses, are not stepped.
TEST_F(PrintDialogFieldsAsTyped, UpDownButtonsStepFromEveryTextTheFieldTakes) {
    params.Margin = 20;
    dialog.Setup(&route, &params);
    QLineEdit* margin = Child<QLineEdit>("txMargin");
    QToolButton* up = nullptr;
    for (QToolButton* button : Child<QWidget>("udMargin")->findChildren<QToolButton*>())
        if (button->arrowType() == Qt::UpArrow) up = button;
    ASSERT_NE(up, nullptr);
    const struct {
        const char* typed;
        const char* stepped; // nullptr: not stepped, the field shows its value again
    } rows[] = {{"1e3", "1010"}, {"10.0", "20"}, {" 30 ", "40"}, {"3O0", nullptr}, {"1.5", nullptr}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        const int before = params.Margin;
        TypeOver("txMargin", row.typed);
        QTest::mouseClick(up, Qt::LeftButton);
        if (row.stepped) {
            EXPECT_EQ(margin->text(), QString::fromLatin1(row.stepped));
            EXPECT_EQ(params.Margin, std::stoi(row.stepped));
            EXPECT_FALSE(dialog.StatusIsError()) << dialog.StatusText();
        } else {
            EXPECT_EQ(margin->text(), QString::number(before)) << "the field shows its value again";
            EXPECT_EQ(params.Margin, before);
            EXPECT_TRUE(dialog.StatusIsError());
        }
        // What the field takes when left is what it stepped from.
        TypeOver("txMargin", row.typed);
        QTest::keyClick(margin, Qt::Key_Tab);
        if (row.stepped) EXPECT_EQ(params.Margin, std::stoi(row.stepped) - 10);
    }
}

} // namespace
