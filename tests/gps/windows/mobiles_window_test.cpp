// The mobiles window with a scripted source, and end to end with direwolf as
// the AGW engine feeding the AGW source.
#include "../agw_fake_engine.h"
#include "../direwolf_engine.h"
#include "../geographic_frame.h"
#include "../scripted_mobiles.h"
#include "drawn_text.h"
#include "gps/agw_client.h"
#include "gps/aprs_sources.h"
#include "gps/files/gps_data.h"
#include "gps/windows/mobile_list_delegate.h"
#include "gps/windows/mobiles_window.h"
#include "peer_wait.h"
#include "recording_ui.h"
#include "route/route.h"
#include "route/symbol_images.h"
#include "window_wait.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <stdexcept>

namespace {

// Builds one scripted report, taking degrees and storing semicircles. The name "throw" makes the
// scripted source fail, with the comment as its message or "source broke" when the comment is
// empty.
TGPSWayPoint Report(const std::string& name, double lat, double lon, const std::string& comment,
                    std::uint16_t symbol = NoSymbol) {
    TGPSWayPoint w;
    w.name = name;
    w.position.lat = DegreesToSemicircles(lat);
    w.position.lon = DegreesToSemicircles(lon);
    // The date follows the latitude: 48.8 gives 46000.5488 and 48.9 gives 46000.5489, about 8.6
    // seconds later, enough to differ in a column of whole seconds. Reports at the same latitude
    // share the same time.
    w.position.date = 46000.5 + lat / 1000; // distinct times
    w.comment = comment;
    w.symbol = symbol;
    return w;
}

// The member order matters: members are destroyed in reverse, so the window goes before the script
// its source reads, the document it shows and the recorder of its messages.
class MobilesWindowTest : public ::testing::Test {
protected:
    // The factory has to be set before show(), which is when the window asks for its source. The
    // centring hook only counts its calls, so no map is needed.
    void SetUp() override {
        MakeGeographicFrame(document.Scaler, 2.0, 49.0);
        window.SourceFactory = [this] { return std::make_unique<TScriptedMobiles>(&script); };
        window.Host.centerOn = [this](int x, int y) { ++centred; };
        window.SetDocument(&document);
        window.show();
    }
    // Calls the timer's handler directly, so no event loop has to run. The tests count one poll
    // for each scripted report.
    void Poll(int times) {
        for (int i = 0; i < times; ++i)
            window.tmMobilePollTimer();
    }
    // Reads the names in row order, which follows the sorting of the list and can differ from the
    // order of document.Mobiles.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int i = 0; i < window.List()->topLevelItemCount(); ++i)
            names.push_back(window.List()->topLevelItem(i)->text(0).toStdString());
        return names;
    }
    testing_support::ScopedRecordingUi ui;
    TRoute document;
    std::deque<TGPSWayPoint> script;
    TfrmMobiles window{nullptr};
    int centred = 0;
};

// The third report repeats the name of the first, so three reports give two lines. N0CALL keeps
// row 0 and index 0, and only its contents change.
TEST_F(MobilesWindowTest, ReportsAddLinesAndUpdateThemInPlace) {
    EXPECT_FALSE(window.PollingOff());
    EXPECT_EQ(window.Status()->text().toStdString(), "Waiting for data...");
    script = {Report("N0CALL", 48.9, 2.1, "first"), Report("F4ABC", 48.8, 2.2, "other"),
              Report("N0CALL", 48.95, 2.15, "moved")};
    Poll(3);
    EXPECT_EQ(Names(), (std::vector<std::string>{"N0CALL", "F4ABC"}));
    ASSERT_EQ(document.Mobiles.size(), 2u);
    EXPECT_EQ(window.List()->topLevelItem(0)->text(2).toStdString(), "moved");
    EXPECT_EQ(document.Mobiles[0].Notes, "moved");
    EXPECT_NE(window.Status()->text().indexOf(QStringLiteral("Data received from N0CALL at")), -1);
    // Auto select with centring: the last report is selected and the map centred
    // on it.
    EXPECT_EQ(window.GetSelectedMobile(), &document.Mobiles[0]);
    EXPECT_EQ(document.SelectedMobile(), 0);
    // Three reports centre the map three times: an update of a known mobile centres it as a new
    // one does.
    EXPECT_EQ(centred, 3);
    // The LED's timer puts the waiting text back.
    window.tmLEDTimer(nullptr);
    EXPECT_EQ(window.Status()->text().toStdString(), "Waiting for data...");
}

// The first report comes with auto select off and must leave nothing selected. The second comes
// with auto select on and centring off, so it is selected without moving the map. The count of 0
// at the end covers both polls.
TEST_F(MobilesWindowTest, SelectionFollowsTheCheckBoxes) {
    auto* autoSelect = window.findChild<QCheckBox*>(QStringLiteral("chkAutoSelect"));
    auto* centre = window.findChild<QCheckBox*>(QStringLiteral("chkCentrer"));
    autoSelect->setChecked(false);
    script = {Report("N0CALL", 48.9, 2.1, "")};
    Poll(1);
    EXPECT_EQ(window.GetSelectedMobile(), nullptr);
    autoSelect->setChecked(true);
    centre->setChecked(false);
    script = {Report("F4ABC", 48.8, 2.2, "")};
    Poll(1);
    EXPECT_EQ(window.GetSelectedMobile(), &document.Mobiles[1]);
    EXPECT_EQ(centred, 0);
}

// Column 1 is the time. ZULU arrives first, but its latitude of 48.9 gives it the later time, so
// sorting puts ALPHA (48.8) on row 0. ZULU is then at index 0 in the document and on row 1 in the
// list, which a lookup by row would confuse.
TEST_F(MobilesWindowTest, EmptyListAndSortedColumns) {
    script = {Report("ZULU", 48.9, 2.1, ""), Report("ALPHA", 48.8, 2.2, "")};
    Poll(2);
    window.lvMobilesColumnClick(1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"ALPHA", "ZULU"}));
    // A later report finds its line by its data value, not by its row.
    script = {Report("ZULU", 48.91, 2.1, "again")};
    Poll(1);
    EXPECT_EQ(window.List()->topLevelItem(1)->text(2).toStdString(), "again");
    // Clearing empties the document's mobiles along with the lines, and the source goes on being
    // polled.
    window.btClearClick();
    EXPECT_EQ(window.List()->topLevelItemCount(), 0);
    EXPECT_TRUE(document.Mobiles.empty());
    EXPECT_FALSE(window.PollingOff());
}

// The time column's header gives the shape of the times it shows, seconds too.
TEST_F(MobilesWindowTest, TheTimeHeaderSaysWhatTheColumnShows) {
    script = {Report("ZULU", 48.9, 2.1, "")};
    Poll(1);
    ASSERT_EQ(window.List()->topLevelItemCount(), 1);
    const QString header = window.List()->headerItem()->text(1);
    const QString time = window.List()->topLevelItem(0)->text(1);
    EXPECT_EQ(header, QStringLiteral("hh:mm:ss"));
    // Has to be an ASSERT: the loop below indexes both strings by the header's length.
    ASSERT_EQ(time.size(), header.size()) << time.toStdString();
    for (int i = 0; i < header.size(); ++i)
        EXPECT_EQ(header[i] == QLatin1Char(':'), time[i] == QLatin1Char(':')) << time.toStdString();
}

// The bound applies to the low byte. With 10 pictures, 0x4105 has low byte 5 and is kept whole
// with its overlay, while 0xC8 is 200 and becomes kNoSymbol, as does a negative value.
TEST_F(MobilesWindowTest, ASymbolBeyondThePicturesIsNoSymbol) {
    EXPECT_EQ(BoundedMobileSymbol(5, 10), 5);
    EXPECT_EQ(BoundedMobileSymbol(0x4105, 10),
              0x4105); // an overlay in the high byte
    EXPECT_EQ(BoundedMobileSymbol(0xC8, 10), kNoSymbol);
    EXPECT_EQ(BoundedMobileSymbol(-3, 10), kNoSymbol);
    script = {Report("N0CALL", 48.9, 2.1, "", 0x00FE)};
    Poll(1);
    ASSERT_EQ(document.Mobiles.size(), 1u);
    // The symbol is bounded before it is stored, so the document does not hold the 254 that was
    // reported.
    EXPECT_EQ(document.Mobiles[0].Symbol, kNoSymbol);
}

// The two area objects are 100 + 108 - 33 = 175 and 176. 0x4100 | 102 carries the overlay 0x41,
// "A", in its high byte, where plain 102 has none. The last two cases lie outside 16 bits and must
// not be taken for overlays: -1 has its high bits set too.
TEST(MobileListDelegate, AreaObjectsAndOverlaysAreDrawnAsOnTheMap) {
    const struct {
        int symbol;
        bool asOnTheMap;
    } cases[] = {{5, false},           {102, false}, {100 + 'l' - 33, true}, {100 + 'm' - 33, true},
                 {0x4100 | 102, true}, {-1, false},  {0x10000, false}};
    for (const auto& c : cases)
        EXPECT_EQ(TMobileListDelegate::DrawnAsOnTheMap(c.symbol), c.asOnTheMap) << c.symbol;
}

TEST_F(MobilesWindowTest, AnOverlaySymbolIsDrawnInTheListAsOnTheMap) {
    TImageList images;
    images.Width = images.Height = 16;
    // 200 pictures keep index 102 within bounds. All get the same colour, so the picture itself
    // looks the same on both lines.
    images.Images.assign(200, QImage(16, 16, QImage::Format_ARGB32));
    for (QImage& image : images.Images)
        image.fill(QColor(200, 40, 40));
    // Declared after the images, so the hook is taken down before the list it points to is
    // destroyed.
    const platform::TScopedHook<const TImageList> installed(AprsSymbolImages(), &images);
    // The same symbol, once plain and once with the overlay "A".
    script = {Report("PLAIN", 48.9, 2.1, "", 102), Report("OVERLAY", 48.8, 2.2, "", 0x4100 | 102)};
    Poll(2);
    ASSERT_EQ(window.List()->topLevelItemCount(), 2);
    window.List()->resize(300, 200);
    const QImage shot = window.List()->viewport()->grab().toImage();
    // Cuts the first 22 pixels of a row, room for the 16-pixel picture. visualItemRect is in
    // viewport coordinates, which is why the viewport was grabbed and not the whole list.
    const auto iconOf = [&](int row) {
        const QRect line = window.List()->visualItemRect(window.List()->topLevelItem(row));
        return shot.copy(QRect(line.left(), line.top(), 22, line.height()));
    };
    EXPECT_NE(iconOf(0), iconOf(1)) << "the overlay's character is drawn over the picture";
}

TEST_F(MobilesWindowTest, AFailingSourceIsShownAndPollingGoesOn) {
    script = {Report("throw", 0, 0, ""), Report("N0CALL", 48.9, 2.1, "")};
    Poll(1);
    EXPECT_EQ(window.Status()->text().toStdString(), "source broke");
    EXPECT_NE(window.Status()->styleSheet().indexOf(QStringLiteral("red")), -1);
    EXPECT_FALSE(window.PollingOff());
    // The updating flag must be down again although the source threw in the middle of a poll. The
    // next poll then takes the report queued behind the failure.
    EXPECT_FALSE(window.Updating());
    Poll(1);
    EXPECT_EQ(document.Mobiles.size(), 1u);
}

// A failure naming a file in a deep folder keeps the status line's two lines and the
// window's width: shortened in its middle as it shows, the start of the message and
// the file's name in sight, the whole in its tip.
TEST_F(MobilesWindowTest, ALongFailureIsShortenedToTheWindowAndWholeInItsTip) {
    ASSERT_TRUE(testing_support::UntilExposed(window));
    // The size is taken only once the window is exposed, so that the first layout is not mistaken
    // for a resize caused by the failure.
    const QSize size = window.size();
    const int height = window.Status()->height();
    std::string failure = "The replay file could not be read: /home/walker/";
    // The start is 48 characters long. Folders 0 to 18 bring it to 304, which ends the loop, and
    // the file name makes it 323.
    for (int i = 0; failure.size() < 300; ++i)
        failure += "radio logs " + std::to_string(i) + "/";
    failure += "aprs-2026-12-17.log";
    script = {Report("throw", 0, 0, failure)};
    Poll(1);
    // Lets pending layout and paint events run. Without this, a resize asked for by the new text
    // might not show yet in the sizes compared below.
    QCoreApplication::processEvents();
    // The label keeps the whole message as its text; only what it draws is shortened, with an
    // ellipsis (U+2026) on the second line.
    ASSERT_EQ(window.Status()->text().toStdString(), failure);
    EXPECT_EQ(window.size(), size) << "the failure resized the window";
    EXPECT_EQ(window.Status()->height(), height);
    const QStringList drawn = testing_support::DrawnLines(*window.Status());
    ASSERT_EQ(drawn.size(), 2) << drawn.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(drawn.front().startsWith(QLatin1String("The replay file"))) << drawn.front().toStdString();
    EXPECT_TRUE(drawn.back().endsWith(QLatin1String("aprs-2026-12-17.log"))) << drawn.back().toStdString();
    EXPECT_TRUE(drawn.back().contains(QChar(0x2026))) << drawn.back().toStdString();
    QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), window.Status()->mapToGlobal(QPoint(2, 2)));
    // sendEvent returns after the event is handled, so the tip can be read at once, without a
    // pointer resting on the label.
    QCoreApplication::sendEvent(window.Status(), &tip);
    EXPECT_EQ(window.Status()->toolTip().toStdString(), failure);
}

TEST_F(MobilesWindowTest, AReplacedDocumentEmptiesTheList) {
    script = {Report("N0CALL", 48.9, 2.1, "")};
    Poll(1);
    ASSERT_EQ(window.List()->topLevelItemCount(), 1);
    document.Mobiles.clear();
    // The same address is passed again with its mobiles gone, so the window cannot rely on a
    // changed pointer to notice. The selection must go too, since it pointed into the cleared
    // mobiles.
    window.DocumentReplaced(&document);
    EXPECT_EQ(window.List()->topLevelItemCount(), 0);
    EXPECT_EQ(window.GetSelectedMobile(), nullptr);
    TRoute other;
    window.SetDocument(&other);
    EXPECT_EQ(window.List()->topLevelItemCount(), 0);
}

// Covers two failures at opening, a factory that returns null and a source that cannot connect.
// Both leave polling off, unlike a failure during a poll. Showing the closed window again makes it
// ask the new factory.
TEST(MobilesWindow, WithoutSourceOrEngineTheStatusIsRedAndNothingPolls) {
    testing_support::ScopedRecordingUi ui;
    TRoute document;
    TfrmMobiles window(nullptr);
    window.SourceFactory = [] { return std::unique_ptr<TMobileProvider>(); };
    window.SetDocument(&document);
    window.show();
    EXPECT_EQ(window.Status()->text().toStdString(), "Failed to create data source");
    EXPECT_TRUE(window.PollingOff());
    window.close();

    TAgw::SetServer("127.0.0.1",
                    1); // no engine: nobody listens on port 1 of loopback
    window.SourceFactory = [] { return std::make_unique<APRSMobileProviderAgw>(false); };
    window.show();
    EXPECT_EQ(window.Status()->text().toStdString(), "Can not connect to AGW Packet Engine software");
    EXPECT_NE(window.Status()->styleSheet().indexOf(QStringLiteral("red")), -1);
    EXPECT_TRUE(window.PollingOff());
    window.close();
    TAgw::Release();
}

// The packet engine gone between two polls opens no box, which would stop the
// polling while open: the window's next poll says it on the status line, once.
TEST(MobilesWindow, AnEngineGoneIsSaidOnTheStatusLineNotInABox) {
    testing_support::ScopedRecordingUi ui;
    TFakeAgwEngine engine;
    TAgw::SetServer("127.0.0.1", engine.Port());
    TRoute document;
    TfrmMobiles window(nullptr);
    window.SourceFactory = [] { return std::make_unique<APRSMobileProviderAgw>(false); };
    window.SetDocument(&document);
    window.show();
    ASSERT_FALSE(window.PollingOff()) << window.Status()->text().toStdString();
    engine.DropClient();
    // The event loop runs, the window's poll timer with it.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(testing_support::kPeerWaitMs);
    // Waits until the client notices the lost connection, with a deadline so that a missed
    // disconnection fails the ASSERT below and does not hang the test.
    while (TAgw::Get()->IsStarted() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    ASSERT_FALSE(TAgw::Get()->IsStarted());
    window.tmMobilePollTimer();
    window.tmMobilePollTimer();
    // The window's own timer may already have polled during the wait, so the message has to
    // survive further polls that bring nothing new.
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    EXPECT_EQ(window.Status()->text().toStdString(),
              "Disconnected From Packet Engine. Program Enters Idle Mode !");
    EXPECT_NE(window.Status()->styleSheet().indexOf(QStringLiteral("red")), -1);
    EXPECT_FALSE(window.PollingOff());
    window.close();
    TAgw::Release();
}

// Gives this test its own suite name; the engine comes from TDirewolfTest.
class MobilesWindowDirewolf : public TDirewolfTest {};

TEST_F(MobilesWindowDirewolf, StationsHeardByDirewolfAreListed) {
    TRoute document;
    MakeGeographicFrame(document.Scaler, 2.0, 49.0);
    TfrmMobiles window(nullptr);
    window.SourceFactory = [] { return std::make_unique<APRSMobileProviderAgw>(false); };
    window.SetDocument(&document);
    window.show();
    ASSERT_FALSE(window.PollingOff()) << window.Status()->text().toStdString();
    // Both packets carry an APRS position in degrees and minutes: 4852.34N is 48 + 52.34 / 60,
    // about 48.872. The character after the longitude is the symbol code, and the rest is the
    // comment, "Hello" or "Test".
    ASSERT_TRUE(engine->Feed(
        {"N0CALL>APRS,WIDE1-1:!4852.34N/00220.12E>Hello", "F4ABC-9>APRS:=4500.00N/00600.00E-Test"}));
    // The window polls as its timer would, the client waiting a little for direwolf
    // each time (no general event loop: only the window and the client run).
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(testing_support::kPeerWaitMs);
    // Stops at two lines or at the deadline. A timeout is not reported here but shows in the
    // comparison of names below, which also checks that the suffix "-9" is kept.
    while (window.List()->topLevelItemCount() < 2 && std::chrono::steady_clock::now() < deadline) {
        TAgw::Get()->Poll(50);
        window.tmMobilePollTimer();
    }
    std::vector<std::string> names;
    for (int i = 0; i < window.List()->topLevelItemCount(); ++i)
        names.push_back(window.List()->topLevelItem(i)->text(0).toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"N0CALL", "F4ABC-9"}));
    ASSERT_EQ(document.Mobiles.size(), 2u);
    EXPECT_EQ(document.Mobiles[0].Notes, "Hello");
    window.close();
}

} // namespace
