// The wheel and the memos: over a point-notes memo that scrolls, the wheel is the
// memo's and the point stays; over the side pages the wheel never steps the points;
// a paste into a memo takes text only, and an empty clipboard pastes nothing.
#include "map_editing_harness.h"

#include "ui/windows/notes_window.h"
#include "ui/windows/point_notes_window.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QWindow>

using namespace mainWindowTest;

namespace {

struct WheelAndMemos : ::testing::Test, MapEditingHarness {
    void SetUp() override {
        ShowCalibratedRoute({QPoint(100, 100), QPoint(200, 100), QPoint(300, 100), QPoint(400, 100)});
        window->SetCurrentPoint(std::next(Doc().Points.begin()));
    }
    TRoute& Doc() { return window->Document(); }
    int CurrentIndex() { return int(std::distance(Doc().Points.begin(), Doc().Current)); }
    // One notch of the wheel over a widget, as the window system sends it.
    static void Notch(QWidget* over, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const QPoint at = over->rect().center();
        QWheelEvent event(QPointF(at), QPointF(over->mapToGlobal(at)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &event);
    }
    // The same from the window system: the turn comes to the window, which hands it to the
    // widget under the mouse, and a turn that widget leaves unused goes on to its parents.
    // Sent with QApplication::sendEvent it would lose its spontaneous mark and stop at the widget.
    static void SpontaneousNotch(QWidget* over, int delta) {
        QWidget* top = over->window();
        const QPoint at = over->mapTo(top, over->rect().center());
        QWidget* under = top->childAt(at);
        ASSERT_TRUE(under == over || over->isAncestorOf(under)) << "the mouse is over the widget";
        QWheelEvent event(QPointF(at), QPointF(top->mapToGlobal(at)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&event);
        QApplication::instance()->notify(top->windowHandle(), &event);
    }
    static void CtrlV(QWidget* to) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
        QApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
        QApplication::sendEvent(to, &release);
    }
};

} // namespace

TEST_F(WheelAndMemos, OverAPointNotesMemoThatScrollsTheWheelScrollsItAndThePointStays) {
    Item("mnuPointNotes")->trigger();
    auto* notes = window->findChild<TfrmPointNotes*>();
    ASSERT_NE(notes, nullptr);
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("line %1").arg(i);
    notes->memNotes->setPlainText(lines.join(QLatin1Char('\n')));
    QApplication::processEvents();
    QScrollBar* bar = notes->memNotes->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // Down to the end and on, then up to the top and on: the memo scrolls, the point stays.
    for (int i = 0; i < 200; ++i)
        Notch(notes->memNotes->viewport(), -120);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(CurrentIndex(), 1);
    for (int i = 0; i < 200; ++i)
        Notch(notes->memNotes->viewport(), 120);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(CurrentIndex(), 1);
}

// A memo too short to scroll leaves the wheel to the points, as the rest of the
// window does: the turn that the memo does not use goes on to its window.
TEST_F(WheelAndMemos, OverAPointNotesMemoTooShortToScrollTheWheelStepsThePoint) {
    Item("mnuPointNotes")->trigger();
    auto* notes = window->findChild<TfrmPointNotes*>();
    ASSERT_NE(notes, nullptr);
    notes->memNotes->setPlainText(QStringLiteral("short"));
    QApplication::processEvents();
    ASSERT_EQ(notes->memNotes->verticalScrollBar()->maximum(), 0);
    // Back one point, then on one, as on the map.
    SpontaneousNotch(notes->memNotes->viewport(), -120);
    EXPECT_EQ(CurrentIndex(), 0);
    SpontaneousNotch(notes->memNotes->viewport(), 120);
    EXPECT_EQ(CurrentIndex(), 1);
}

// A turn over the side pages that no field or list uses steps nothing; the Options page scrolls.
TEST_F(WheelAndMemos, OverTheSidePagesTheWheelNeverStepsThePoints) {
    window->resize(1084, 500); // the Options page needs its scroll bar
    QApplication::processEvents();
    TPointPanel& panel = window->PointPanel();
    panel.txNom->setFocus();
    for (QWidget* over : std::initializer_list<QWidget*>{panel.txNom, panel.txX, panel.chkInter}) {
        SCOPED_TRACE(over->objectName().toStdString());
        SpontaneousNotch(over, -120);
        SpontaneousNotch(over, 120);
        SpontaneousNotch(over, -120);
        EXPECT_EQ(CurrentIndex(), 1);
    }
}

// The Options page scrolls under the wheel, and a turn handed on by a tool window
// still steps the points (back one point for a turn towards the user).
TEST_F(WheelAndMemos, TheOptionsPageScrollsAndAToolWindowsTurnStillSteps) {
    window->resize(1084, 500); // the Options page needs its scroll bar
    QApplication::processEvents();
    window->ShowPage("tabOptions");
    QApplication::processEvents();
    auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("scrollOptions"));
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0);
    // A text field of the page's own: a spin box's or a combo box's field is theirs, and they take the wheel.
    QWidget* field = nullptr;
    for (QLineEdit* edit : scroll->widget()->findChildren<QLineEdit*>())
        if (!field && !qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) &&
            !qobject_cast<QComboBox*>(edit->parentWidget()))
            field = edit;
    ASSERT_NE(field, nullptr);
    field->setFocus();
    SpontaneousNotch(field, -120);
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0) << "the page scrolls";
    EXPECT_EQ(CurrentIndex(), 1);
    // A turn handed on by a tool window still steps, as on the map.
    Item("mnuPointNotes")->trigger();
    auto* notes = window->findChild<TfrmPointNotes*>();
    ASSERT_NE(notes, nullptr);
    Notch(notes, -120);
    EXPECT_EQ(CurrentIndex(), 0);
}

// Ctrl+V with nothing on the clipboard pastes nothing, and text pastes as text.
TEST_F(WheelAndMemos, APasteIntoAMemoTakesTextOnly) {
    Item("mnuPointNotes")->trigger();
    Item("mnuRouteNotes")->trigger();
    auto* pointNotes = window->findChild<TfrmPointNotes*>();
    auto* routeNotes = window->findChild<TfrmNotes*>();
    ASSERT_NE(pointNotes, nullptr);
    ASSERT_NE(routeNotes, nullptr);
    for (QPlainTextEdit* memo : {pointNotes->memNotes, routeNotes->memNotes}) {
        SCOPED_TRACE(memo->window()->metaObject()->className());
        memo->setPlainText(QString());
        memo->setFocus();
        QGuiApplication::clipboard()->clear();
        CtrlV(memo);
        EXPECT_EQ(memo->toPlainText(), QString());
        // Data without text: nothing either.
        auto* picture = new QMimeData;
        picture->setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
        QGuiApplication::clipboard()->setMimeData(picture);
        CtrlV(memo);
        EXPECT_EQ(memo->toPlainText(), QString());
        auto* rich = new QMimeData;
        rich->setHtml(QStringLiteral("<b>spring</b>"));
        rich->setText(QStringLiteral("spring"));
        QGuiApplication::clipboard()->setMimeData(rich);
        CtrlV(memo);
        EXPECT_EQ(memo->toPlainText(), QStringLiteral("spring"));
    }
    QGuiApplication::clipboard()->clear();
}
