/*
 * Checks that each of two service holders is empty at first, returns the very object installed in
 * it, passes calls through to it, and is empty again once null is installed. Probe classes
 * implement the service interfaces, recording calls or giving fixed answers for the tests to
 * compare. The holders outlast a single test, so what one test installs it must also clear.
 */
#include "foundation/services/gps_services.h"
#include "foundation/services/main_window_services.h"

#include <QFont>

#include <gtest/gtest.h>

namespace {

class MainWindowProbe : public TMainWindowServices {
public:
    std::vector<TRect> invalidated;
    // Starts at a value the test never sets, so reading 3 later proves the call arrived.
    int currentPoint = -1;
    TRoute* Document() override { return nullptr; }
    void OpenDocument(const std::string&) override {}
    bool OpenMap(const std::string& fileName) override { return fileName == "usable.map"; }
    void InvalidateMap() override {}
    void InvalidateMapRect(const TRect& rect) override { invalidated.push_back(rect); }
    void InvalidateRects(const std::vector<TRect>& rects) override {
        // Goes through the single-rectangle override, so both routes fill the same list.
        for (const TRect& r : rects)
            InvalidateMapRect(r);
    }
    void RefreshScalerPage(const TScaler*) override {}
    void EnableCalibrationApply() override {}
    void SetCurrentPoint(int index) override { currentPoint = index; }
    void RefreshDenivWindow() override {}
    QFont CanvasFont() const override { return QFont(); }
};

class GpsProbe : public TGpsServices {
public:
    platform::TOutcome ReadGPXDocument(TRoute&, const std::string&, bool, platform::TProgress&) override {
        return platform::TOutcome::Failure("");
    }
    bool IsAPRSAreaSymbol(int symbol) const override { return symbol == 7; }
    std::string GetAPRSSymbolCode(int) const override { return "\\m"; }
};

} // namespace

TEST(Services, NoneInstalledAtStart) {
    EXPECT_EQ(MainWindowServices().Get(), nullptr);
    EXPECT_EQ(GpsServices().Get(), nullptr);
}

TEST(Services, InstallReachAndClear) {
    MainWindowProbe window;
    GpsProbe gps;
    MainWindowServices().Install(&window);
    GpsServices().Install(&gps);

    ASSERT_EQ(MainWindowServices().Get(), &window);
    // The empty rectangle is recorded too, as nothing filters the list: two go in, two are
    // counted.
    MainWindowServices()->InvalidateRects({TRect{1, 2, 3, 4}, TRect{}});
    EXPECT_EQ(window.invalidated.size(), 2u);
    MainWindowServices()->SetCurrentPoint(3);
    EXPECT_EQ(window.currentPoint, 3);
    EXPECT_TRUE(MainWindowServices()->OpenMap("usable.map"));
    ASSERT_EQ(GpsServices().Get(), &gps);
    EXPECT_TRUE(GpsServices()->IsAPRSAreaSymbol(7));
    EXPECT_EQ(GpsServices()->GetAPRSSymbolCode(1), "\\m");

    // The probes are locals of this test, so the holders must drop their pointers before it
    // returns.
    MainWindowServices().Install(nullptr);
    GpsServices().Install(nullptr);
    EXPECT_EQ(MainWindowServices().Get(), nullptr);
    EXPECT_EQ(GpsServices().Get(), nullptr);
}
