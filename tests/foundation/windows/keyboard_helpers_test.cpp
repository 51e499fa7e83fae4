/*
 * Runs the Enter/Escape navigation and the input flush against real widgets, and reads the outcome
 * from the focused field, the field texts and the key variable. The key helpers take the key by
 * reference and set it to 0 once they have used it. Each test builds a Form first, because the
 * window must hold the keyboard before a focus move can show.
 */
#include "foundation/windows/keyboard_helpers.h"
#include "window_wait.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace qorUtil;

namespace {

struct Form {
    QWidget window;
    QLineEdit* first = new QLineEdit;
    QLineEdit* second = new QLineEdit;
    QLineEdit* third = new QLineEdit;
    QLabel* label = new QLabel("label");

    Form() {
        auto* layout = new QVBoxLayout(&window);
        // The casts give the braced list one element type, which the loop needs. addWidget also
        // hands each widget to the window, which deletes them.
        for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(label),
                           static_cast<QWidget*>(second), static_cast<QWidget*>(third)})
            layout->addWidget(w);
        window.show();
        // Active as the window system makes it, which a window manager does some time after.
        testing_support::GiveKeysTo(window);
    }
    void Focus(QWidget* w) {
        w->setFocus();
        QApplication::processEvents();
    }
};

} // namespace

TEST(KeyboardHelpers, EnterAndEscapeMoveBetweenFields) {
    Form form;
    ASSERT_TRUE(testing_support::GiveKeysTo(*form.second)) << "the keys never came to the field";

    int key = Qt::Key_Return;
    EnterEscapeKeyDown(key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(QApplication::focusWidget(), form.third);

    key = Qt::Key_Escape;
    EnterEscapeKeyDown(key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(QApplication::focusWidget(), form.second);

    key = Qt::Key_A; // other keys pass
    EnterEscapeKeyDown(key);
    EXPECT_EQ(key, Qt::Key_A);

    for (char c : {char(13), char(27)}) {
        char k = c;
        EnterEscapeKeyPress(k);
        EXPECT_EQ(k, 0);
    }
    char k = 'x';
    EnterEscapeKeyPress(k);
    EXPECT_EQ(k, 'x');
}

TEST(KeyboardHelpers, FlushMessagesDropsQueuedInputOnly) {
    Form form;
    // The queue owns the posted event, so it must come from the heap. It waits there until events
    // are processed, so connecting afterwards is still in time.
    QApplication::postEvent(form.first, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    bool delivered = false;
    QObject::connect(form.first, &QLineEdit::textChanged, [&] { delivered = true; });
    FlushMessages(&form.window, true);
    // Delivers whatever the flush left queued; without it the field would be empty even if nothing
    // had been dropped.
    QApplication::processEvents();
    EXPECT_TRUE(form.first->text().isEmpty());
    EXPECT_FALSE(delivered);

    // Input for another window is left alone.
    QLineEdit other;
    QApplication::postEvent(&other, new QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b"));
    FlushMessages(&form.window, false);
    // No processEvents comes between, so the flush itself has to deliver this key.
    EXPECT_EQ(other.text(), "b");
}
