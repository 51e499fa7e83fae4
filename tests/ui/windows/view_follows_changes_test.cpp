// Every way the user changes the document or how it is shown ends with the map
// view showing it, pixel for pixel as a drawing made anew, the grid on, and with
// every page and open window showing what the same page filled afresh shows: the menu
// commands, the dialogs closed with OK, the pages' controls, the mouse on the
// map, undo, import, the transfer's Accept and the live recording. The view keeps
// what it painted between repaints, so a change that the view is not told of
// shows the old drawing.
#include "view_follows_changes_fixture.h"
#include "window_wait.h"

using namespace mainWindowTest;

// The steps run in turn on one window, each on what the steps before it left.
TEST_F(ViewFollowsChanges, EveryChangeShowsAsADrawingMadeAnew) {
    const std::string saved = folder + "saved.vmr";
    const std::string other = folder + "other.png";
    const std::string beacons = folder + "beacons.gpx";
    const std::string trip = folder + "trip.vmr";
    std::vector<TStep> steps = RouteSteps();
    for (std::vector<TStep> more : {MenuSteps(trip), PageSteps(beacons), DocumentSteps(saved, other)})
        steps.insert(steps.end(), more.begin(), more.end());
    // The windows that show the document are open while it changes.
    Item("mnuRouteNotes")->trigger();
    Item("mnuPointNotes")->trigger();
    Item("mnuDeniv")->trigger();
    ASSERT_TRUE(testing_support::ActivateWindow(*window));
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.name);
        // A question or window that waits for an answer fails the step instead of the test hanging.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&step] {
            QWidget* modal = QApplication::activeModalWidget();
            ADD_FAILURE() << step.name << ": waits in " << (modal ? modal->objectName().toStdString() : "?");
            if (modal) modal->close();
        });
        watchdog.start(20000);
        step.prepare(*this);
        const QImage before = DrawnAnew();
        ASSERT_EQ(Shown(), before);
        ASSERT_FALSE(window->MapViewFrame().DrewLastTime()) << "the view shows what it kept";
        step.run(*this);
        const QImage after = Shown();
        EXPECT_NE(after, before) << "the step shows on the map";
        EXPECT_EQ(after, DrawnAnew()) << "the view shows the step as a drawing made anew";
        EXPECT_EQ(PagesNotFollowing(*window), "") << "the pages and windows show the step as filled afresh";
        EXPECT_TRUE(ui->messages.empty() || ui->messages.back().question) << ui->LastText();
        ui->messages.clear();
    }
}
