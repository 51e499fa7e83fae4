// Satellite windows and the lower code's services end before the document goes.
#include "main_window_maps_fixture.h"

using namespace mainWindowTest;

namespace {

// A satellite window that notes, when it closes, whether the document still exists.
class Satellite : public QWidget {
public:
    // The timer is both a member and a child: as a member it is destroyed before the QWidget base,
    // so it leaves the child list and is not deleted twice.
    explicit Satellite(TfrmMain* main) : main_(main), timer(this) {}
    TfrmMain* main_;
    QTimer timer;
    bool closed = false;
    bool documentThere = false;

protected:
    void closeEvent(QCloseEvent* event) override {
        closed = true;
        // Read during the close event, because once the main window's close returns the document
        // is gone either way and the order can't be seen.
        documentThere = main_->HasDocument();
        QWidget::closeEvent(event);
    }
};

} // namespace

TEST_F(MainWindowMaps, SatelliteWindowsStopBeforeTheDocumentGoes) {
    Satellite satellite(window.get());
    // Nothing in Satellite stops this timer, so the inactive check after the close depends on the
    // main window stopping it.
    satellite.timer.start(1000);
    satellite.show();
    window->RegisterSatellite(&satellite);
    {
        auto gone = std::make_unique<QWidget>();
        window->RegisterSatellite(gone.get()); // destroyed before the close: forgotten
    }
    ASSERT_TRUE(window->close());
    EXPECT_TRUE(satellite.closed);
    EXPECT_TRUE(satellite.documentThere);
    EXPECT_FALSE(satellite.timer.isActive());
    EXPECT_FALSE(window->HasDocument());
}

TEST_F(MainWindowMaps, LowerCodeReachesTheWindowThroughItsServices) {
    TMainWindowServices* services = MainWindowServices();
    ASSERT_NE(services, nullptr);
    EXPECT_EQ(services->Document(), &window->Document());
    const std::string map =
        WriteMap(folder, "hills", 300, 500000, 4800000, 4, {{500100, 4800100}, {500900, 4800900}});
    UseRealDocumentFiles();
    services->OpenDocument(map);
    ASSERT_EQ(window->Document().Points.size(), 2u);
    // The map holds two points, so 0 is valid and 5 is past the end; the latter must leave the
    // current point unchanged.
    services->SetCurrentPoint(0);
    EXPECT_EQ(window->Document().Current, window->Document().Points.begin());
    services->SetCurrentPoint(5); // no such point
    EXPECT_EQ(window->Document().Current, window->Document().Points.begin());
    EXPECT_FALSE(services->OpenMap(folder + "missing.map"));
    ASSERT_TRUE(window->close());
    EXPECT_EQ(services->Document(), nullptr) << "the document is gone once the window closed";
    // After the close the services still answer, with a null document; once the window object is
    // destroyed, the accessor itself must return null.
    window.reset();
    EXPECT_EQ(MainWindowServices(), nullptr);
}
