// Options > Hide tabs of the main window.
#include "main_window_harness.h"

#include <QSplitter>

namespace mainWindowTest {
namespace {

// Triggers the menu item twice: the first must take the splitter's second pane to 0, the second
// must restore exactly the sizes read beforehand.
TEST_F(MainWindow, HideTabsGivesThePagesRoomToTheMapAndBack) {
    window->resize(1000, 700);
    window->show();
    auto* split = window->findChild<QSplitter*>(QStringLiteral("splitMain"));
    const QList<int> before = split->sizes();
    // With a pane already at 0, the hidden check would prove nothing.
    ASSERT_GT(before[1], 0);
    QAction* item = Item("mnuHideTabs");
    ASSERT_TRUE(item->isCheckable());
    item->trigger();
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(split->sizes()[1], 0);
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(split->sizes(), before);
}

} // namespace
} // namespace mainWindowTest
