// The status line beside a dialog's controls: wraps on two lines, never widens its
// window, and a text cut at the end of its second line is whole in the tool tip.
#include "foundation/windows/status_label.h"

#include "drawn_text.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

const QString kWarning = QStringLiteral("Warning : the referential does not seem to be GPS compatible. "
                                        "It will be generated after tranfsert from GPS");

} // namespace

// Checks the line breaking alone, without a widget. Each line must fit the width, and "…" must
// appear exactly when something was left out. The lines are then put together again to prove that
// nothing else was lost or reordered.
TEST(StatusLabel, ShownLinesFitTheirWidthAndSayWhereTheTextIsCut) {
    const QFontMetrics metrics(QApplication::font());
    // Measured from a phrase rather than given in pixels, so the cases break the same way in
    // different fonts. The "two lines" text starts with this very phrase, which fills its first
    // line.
    const int width = metrics.horizontalAdvance(QStringLiteral("the referential does not seem"));
    // Has no space to break at, so the line has to be broken inside the word.
    const QString endless(200, QLatin1Char('x'));
    struct Case {
        const char* name;
        QString text;
        int lines;  // lines shown
        bool whole; // every character shown, no "…"
    } cases[] = {
        {"empty", QString(), 0, true},
        {"short", QStringLiteral("Done."), 1, true},
        {"two lines", QStringLiteral("the referential does not seem to be compatible"), 2, true},
        {"longer than two lines", kWarning, 2, false},
        {"one word wider than the line", endless, 2, false},
    };
    for (const Case& c : cases) {
        const QStringList shown = TStatusLabel::ShownLines(c.text, metrics, width, 2);
        EXPECT_EQ(shown.size(), c.lines) << c.name;
        for (const QString& line : shown)
            EXPECT_LE(metrics.horizontalAdvance(line), width) << c.name << ": " << line.toStdString();
        // An empty text gives no lines, and back() needs at least one.
        if (shown.isEmpty()) continue;
        EXPECT_EQ(shown.back().contains(QChar(0x2026)), !c.whole) << c.name;
        if (c.whole) {
            // A break between words takes the place of one space, so joining with a space must
            // give the text back exactly.
            QString joined = shown.join(QLatin1Char(' '));
            EXPECT_EQ(joined, c.text) << c.name;
        } else { // what is shown is the start of the text and its end, in order, cut between
            // A cut text may break at a space or inside a word, so spaces are removed from both
            // sides before comparing.
            QString joined = shown.join(QString());
            joined.remove(QLatin1Char(' '));
            QString text = c.text;
            text.remove(QLatin1Char(' '));
            // The "…" is a single character, so the end part begins at cut + 1: in "Warn…GPS" cut
            // is 4, the start is "Warn" and the end is "GPS".
            const qsizetype cut = joined.indexOf(QChar(0x2026));
            EXPECT_TRUE(text.startsWith(joined.left(cut))) << c.name << ": " << joined.toStdString();
            EXPECT_TRUE(text.endsWith(joined.mid(cut + 1))) << c.name << ": " << joined.toStdString();
            // Every text ends with an empty string, so the check above would also pass with
            // nothing after the "…".
            EXPECT_FALSE(joined.mid(cut + 1).isEmpty()) << c.name << ": the end of the text in sight";
        }
    }
}

TEST(StatusLabel, ALongTextNeverWidensItsWindowAndIsWholeInTheToolTip) {
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* label = new TStatusLabel;
    row->addWidget(label, 1);
    row->addWidget(new QPushButton(QStringLiteral("Stop")));
    // A height of 10 is less than the contents need, so the layout settles the real height once
    // the window is shown. The sizes to compare with are therefore read only after events have
    // run.
    window.resize(300, 10);
    window.show();
    QApplication::processEvents();
    const QSize before = window.size();
    const int height = label->height();

    label->setText(kWarning);
    QApplication::processEvents();
    EXPECT_EQ(window.size(), before);
    EXPECT_EQ(label->height(), height) << "the line keeps its two lines' height";
    EXPECT_EQ(label->text(), kWarning);
    // The tool tip is checked after a help event, as when the mouse rests on the label. sendEvent
    // delivers at once and does not take the event over, so the same one can be sent again after
    // the text changes.
    QHelpEvent tip(QEvent::ToolTip, QPoint(1, 1), label->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(label, &tip);
    EXPECT_EQ(label->toolTip(), kWarning);

    label->setText(QStringLiteral("Done."));
    QApplication::sendEvent(label, &tip);
    EXPECT_TRUE(label->toolTip().isEmpty()) << "a whole text needs no tool tip";
}

// A status line naming the file it reads is cut in its middle, whatever window it
// stands in: the start of the message and the file's name both show, as drawn, and
// the tool tip holds the whole.
TEST(StatusLabel, AStatusCutInItsMiddleKeepsTheFileNameAndTheWholeInTheToolTip) {
    const QString reading =
        QStringLiteral("Reading: /home/walker/trips/summer holidays in the mountains/Trace/tr_20261217.txt");
    const QFontMetrics metrics(QApplication::font());
    // Wide enough for the start of the message and the file name, but not for the folders between
    // them, which forces the cut into the middle.
    const int width =
        metrics.horizontalAdvance(QStringLiteral("Reading: /home/walker/trips/tr_20261217.txt"));
    const QStringList shown = TStatusLabel::ShownLines(reading, metrics, width, 1);
    // Ends the test unless there is exactly one line, since front() below needs it.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_LE(metrics.horizontalAdvance(shown.front()), width);
    EXPECT_TRUE(shown.front().startsWith(QLatin1String("Reading: /home"))) << shown.front().toStdString();
    EXPECT_TRUE(shown.front().endsWith(QLatin1String("tr_20261217.txt"))) << shown.front().toStdString();
    EXPECT_TRUE(shown.front().contains(QChar(0x2026)));

    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* label = new TStatusLabel(nullptr, 1);
    row->addWidget(label);
    window.resize(width, 10);
    window.show();
    QApplication::processEvents();
    QHelpEvent tip(QEvent::ToolTip, QPoint(1, 1), label->mapToGlobal(QPoint(1, 1)));
    // The long text goes first, so the short one also shows that the tool tip left by a cut text
    // is cleared.
    for (const QString& text : {reading, QStringLiteral("Ok.")}) {
        label->setText(text);
        // Takes the lines from what the label paints, since text() would give the whole status
        // even when it is cut.
        const QStringList drawn = testing_support::DrawnLines(*label);
        ASSERT_EQ(drawn.size(), 1) << text.toStdString();
        if (text == reading) {
            EXPECT_TRUE(drawn.front().startsWith(QLatin1String("Reading: /home")))
                << drawn.front().toStdString();
            EXPECT_TRUE(drawn.front().endsWith(QLatin1String("tr_20261217.txt")))
                << drawn.front().toStdString();
            EXPECT_TRUE(drawn.front().contains(QChar(0x2026)));
        } else {
            EXPECT_EQ(drawn.front(), text);
        }
        QApplication::sendEvent(label, &tip);
        EXPECT_EQ(label->toolTip(), text == reading ? reading : QString()) << text.toStdString();
    }
}
