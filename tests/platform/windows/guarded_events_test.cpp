// Handlers connected through the barrier run only while their window is whole.
#include "platform/windows/guarded_events.h"
#include "window_wait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>

#include <memory>
#include <string>

namespace {

// A window whose field reports when it is left, into a member of its own.
class FieldWindow : public platform::TGuardedEvents<QDialog> {
public:
    explicit FieldWindow(int& calls) : calls_(calls) {
        field = new QLineEdit(this);
        Connect(field, &QLineEdit::editingFinished, [this] {
            ++calls_;
            left_ = field->text().toStdString();
        });
    }
    QLineEdit* field;

protected:
    void AfterHandler() override { ++afterHandlers; }

private:
    int& calls_;
    std::string left_;

public:
    int afterHandlers = 0;
};

// What the keyboard types into the field.
void Type(QLineEdit* field, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &press);
}

} // namespace

// A window destroyed while shown, its field holding the focus: Qt hides it on the
// way out, and the field then says it was left. The window's handler no longer
// runs then, its members already gone; while the window is whole it does.
TEST(GuardedEvents, AWindowDestroyedWhileItsFieldHasTheFocusRunsNoHandler) {
    int calls = 0;
    auto window = std::make_unique<FieldWindow>(calls);
    window->show();
    ASSERT_TRUE(testing_support::GiveKeysTo(*window->field)) << "the keys never came to the field";
    Type(window->field, Qt::Key_A, QStringLiteral("a"));
    Type(window->field, Qt::Key_Return, QString());
    ASSERT_EQ(calls, 1) << "the handler runs while the window lives";
    ASSERT_EQ(QApplication::focusWidget(), window->field);
    Type(window->field, Qt::Key_D, QStringLiteral("d"));
    window.reset();
    EXPECT_EQ(calls, 1);
}
