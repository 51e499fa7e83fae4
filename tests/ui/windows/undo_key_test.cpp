// Ctrl+Z belongs to the focused text field while the field has something of its own
// to undo; a field with nothing of its own passes it to the document's undo, which the
// menu shows with that key.
#include "map_editing_harness.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace mainWindowTest;

namespace {

struct UndoKey : ::testing::Test, MapEditingHarness {
    UndoKey() {
        ShowCalibratedRoute({QPoint(100, 100), QPoint(200, 300)});
        EXPECT_TRUE(testing_support::ActivateWindow(*window));
    }
    TRoute& Doc() { return window->Document(); }
};

} // namespace

TEST_F(UndoKey, GoesToTheDocumentFromAFieldWithNothingOfItsOwnToUndo) {
    window->Undo().Push(Doc(), "renamed");
    Doc().Points.front().Name = "Refuge";
    window->RefreshPointPanel();
    QLineEdit* x = window->PointPanel().txX;
    ASSERT_TRUE(testing_support::GiveKeysTo(*x));
    const QString shown = x->text();

    // Typed: the field takes its own typing back, the document stays.
    QTest::keyClicks(x, QStringLiteral("9"));
    QTest::keyClick(x, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(x->text(), shown);
    EXPECT_EQ(Doc().Points.front().Name, "Refuge");
    EXPECT_EQ(window->Undo().Count(), 1u);

    // Nothing of its own left (filled anew): the document's undo runs.
    window->RefreshPointPanel();
    ASSERT_FALSE(x->isUndoAvailable());
    QTest::keyClick(x, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Doc().Points.front().Name, "");
    EXPECT_EQ(window->Undo().Count(), 0u);
    EXPECT_EQ(x->text(), shown) << "the position shown stays";
}
