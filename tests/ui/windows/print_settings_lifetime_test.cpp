// The print window's settings (the framing among them) carry over from one opening
// of File > Print to the next in one main window, and a new main window starts from
// the defaults whatever an earlier one left: no test's print depends on the tests
// run before it.
#include "main_window_harness.h"

#include "foundation/print_params.h"
#include "output/windows/print_dialog.h"

#include <QComboBox>
#include <QTimer>

using namespace mainWindowTest;

namespace {

// File > Print on the main window: the framing the window shows as it opens; then
// `choose` (when not negative) is picked in the list, as a user picks it, and the
// window is closed.
int FramingShown(Harness& h, int choose) {
    int shown = -1;
    QTimer::singleShot(0, [&] {
        auto* print = qobject_cast<TfrmPrint*>(QApplication::activeModalWidget());
        if (!print) return;
        auto* fit = print->findChild<QComboBox*>(QStringLiteral("cbFit"));
        shown = fit->currentIndex();
        if (choose >= 0) {
            fit->setCurrentIndex(choose);
            emit fit->activated(choose);
        }
        print->reject();
    });
    h.Item("mnuPrint")->trigger();
    return shown;
}

} // namespace

TEST(PrintSettingsLifetime, KeptAcrossOpeningsOfOneMainWindowAndAfreshInTheNext) {
    const int initial = TPrintParams().FitMode;
    const int other = initial == TPrintParams::fmMap ? TPrintParams::fmRouteAndMap : TPrintParams::fmMap;
    {
        Harness h;
        EXPECT_EQ(FramingShown(h, other), initial);
        EXPECT_EQ(FramingShown(h, -1), other) << "the framing chosen is kept for the next opening";
    }
    Harness next;
    EXPECT_EQ(FramingShown(next, -1), initial) << "a new main window starts from what an earlier one left";
}
