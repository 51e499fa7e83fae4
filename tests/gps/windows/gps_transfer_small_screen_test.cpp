// The transfer window on a screen of 640 x 480: its least size, framed, fits it with
// every control in reach, on every page and for every receiver type; where the screen
// has room it opens as wide as its pages' whole texts.
#include "gps_transfer_dialog_fixture.h"
#include "small_screen.h"

#include <QScreen>

using namespace gpsTransferTest;

namespace {

TEST_F(GpsTransferDialog, ItsLeastSizeFitsASmallScreenWithEveryControlInReach) {
    for (int model : {0, 1, 2}) {
        SCOPED_TRACE(model);
        TfrmGPS& d = Open(model);
        // Taken away only once shown whole: a window manager may lose a window hidden
        // before it has mapped it, and never show it again.
        ASSERT_TRUE(testing_support::UntilPlaced(d));
        d.hide();
        testing_support::ExpectFitsASmallScreenWithEveryControlInReach(d, d.pageGPS);
    }
}

// On a screen with room for it (the tests' screen of 800 x 600), the window opens at its
// whole size: no text of a page shortened or wrapped.
TEST_F(GpsTransferDialog, ItOpensAtItsWholeSizeWhereTheScreenHasRoom) {
    TfrmGPS& d = Open(0);
    ASSERT_TRUE(testing_support::UntilPlaced(d));
    // A screen narrower than the whole window (640 x 480 under a window manager): it
    // opens within the screen, at its least width or more, its texts wrapped.
    const QRect screen = d.screen()->availableGeometry();
    if (d.sizeHint().width() + d.frameGeometry().width() - d.width() > screen.width()) {
        EXPECT_TRUE(screen.contains(d.frameGeometry()));
        EXPECT_GE(d.width(), d.minimumSizeHint().width());
        return;
    }
    for (int page = 0; page < d.pageGPS->count(); ++page) {
        d.pageGPS->setCurrentIndex(page);
        QApplication::processEvents();
        for (QWidget* control : d.pageGPS->currentWidget()->findChildren<QWidget*>()) {
            if (!control->isVisible() ||
                !(qobject_cast<QLabel*>(control) || qobject_cast<QAbstractButton*>(control)))
                continue;
            EXPECT_GE(control->width(), control->sizeHint().width()) << control->objectName().toStdString();
            if (control->hasHeightForWidth()) // a text that would wrap stands on one line
                EXPECT_EQ(control->heightForWidth(control->width()), control->sizeHint().height())
                    << control->objectName().toStdString();
        }
    }
}

} // namespace
