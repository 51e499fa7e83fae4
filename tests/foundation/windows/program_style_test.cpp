// The program's style: a list's box shows an entry wider than itself shortened as
// every text of the program is, "…" in its middle, and whole in its tip; an entry
// that fits, and the text field of an editable box, are shown as they are.
#include "foundation/windows/program_style.h"

#include "drawn_text.h"

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

QString TipOf(QComboBox& box) {
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), box.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&box, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

const QString kLong =
    QStringLiteral("/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller_D-if00-port0");

} // namespace

TEST(ProgramStyle, TheApplicationHasIt) {
    EXPECT_NE(dynamic_cast<TProgramStyle*>(QApplication::style()), nullptr)
        << "the window tests run in the program's style";
}

TEST(ProgramStyle, ABoxShowsALongEntryShortenedInItsMiddleAndWholeInItsTip) {
    QComboBox box;
    box.addItem(kLong);
    box.addItem(QStringLiteral("COM1"));
    box.setFixedWidth(box.fontMetrics().horizontalAdvance(kLong) / 2);
    box.setToolTip(QStringLiteral("The port of the receiver"));
    box.show();
    QApplication::processEvents();

    const QString shown = testing_support::DrawnText(box);
    EXPECT_TRUE(shown.startsWith(QLatin1String("/dev/serial"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QLatin1String("port0"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_LT(box.fontMetrics().horizontalAdvance(shown), box.width());
    EXPECT_EQ(TipOf(box), kLong + QStringLiteral("\nThe port of the receiver"))
        << "its own tip under the name";

    box.setCurrentIndex(1);
    EXPECT_EQ(testing_support::DrawnText(box), QStringLiteral("COM1"));
    EXPECT_EQ(TipOf(box), QStringLiteral("The port of the receiver"))
        << "a whole entry keeps the box's own tip";

    box.setToolTip(kLong);
    box.setCurrentIndex(0);
    EXPECT_EQ(TipOf(box), kLong) << "a tip that is the entry is not said twice";
}

TEST(ProgramStyle, AnEditableBoxShowsItsTextField) {
    QComboBox box;
    box.setEditable(true);
    box.addItem(kLong);
    box.setFixedWidth(box.fontMetrics().horizontalAdvance(kLong) / 2);
    box.show();
    QApplication::processEvents();
    EXPECT_EQ(box.lineEdit()->text(), kLong);
    EXPECT_FALSE(testing_support::DrawnText(box).contains(QChar(0x2026)));
}
