// The live recording goes on in the background while the user types and while the
// user is asked about a typed text: a fix never commits what is typed nor asks, and
// the thresholds the fixes are recorded by, and that are saved, are those taken.
#include "foundation/util_guards.h"
#include "live_window_harness.h"
#include "platform/windows/widgets_ui.h"
#include "ui/windows/point_panel.h"
#include "window_wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <iterator>
#include <memory>
#include <vector>

using namespace mainWindowTest;

namespace {

// The program's real message boxes for the scope, each noted once and answered from
// inside its own loop by `answer`, which the watch calls until it returns true (Yes,
// back to the field, at once unless set otherwise).
class TRealMessageBoxes {
public:
    TRealMessageBoxes() : previous_(platform::SetUi(std::make_unique<platform::WidgetsUi>())) {
        QObject::connect(&watch_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || answering_) return;
            const qorUtil::TBoolSaver once(answering_, true);
            if (box != seen_) {
                seen_ = box;
                shown.push_back(box->text().toStdString());
            }
            answer(*box);
            if (!box->isVisible()) seen_ = nullptr; // the next box may stand where this one stood
        });
        watch_.start(5);
    }
    ~TRealMessageBoxes() { platform::SetUi(std::move(previous_)); }

    std::vector<std::string> shown;
    std::function<void(QMessageBox&)> answer = [](QMessageBox& box) {
        box.button(QMessageBox::Yes)->click();
    };

private:
    std::unique_ptr<platform::UiProvider> previous_;
    QTimer watch_;
    QMessageBox* seen_ = nullptr;
    bool answering_ = false;
};

// Answers No (drop what was typed) once the live window's own timer has taken `fixes`
// positions while the box is open. The timer is running meanwhile (the question stops
// no fix); its ticks are the test's, so that what is recorded while the user is asked
// is what the test says, never what a slow machine let the timer take.
std::function<void(QMessageBox&)> NoAfterFixes(TfrmRTPosition& live, int fixes, std::size_t& pointsWhileAsked,
                                               TRoute& doc) {
    auto ticked = std::make_shared<bool>(false);
    return [=, &live, &pointsWhileAsked, &doc](QMessageBox& box) {
        EXPECT_TRUE(live.timerRT->isActive()) << "the fixes go on while the user is asked";
        for (int i = 0; i < fixes && !*ticked; ++i)
            live.timerRTTimer();
        *ticked = true;
        pointsWhileAsked = doc.Points.size();
        box.button(QMessageBox::No)->click();
    };
}

// "+" clicked with the live window's own timer running, as the user clicks it. It runs
// at an interval longer than any test, so that it ticks only when the test ticks it:
// a fix recorded because the machine was slow would change what the test counts. The
// timer is the test's again afterwards.
void ClickPlusWhileTheTimerRuns(TfrmRTPosition& live) {
    const int interval = live.timerRT->interval();
    live.timerRT->setInterval(10 * testing_support::kPeerWaitMs);
    live.timerRT->start();
    live.btAdd->click();
    live.timerRT->stop();
    live.timerRT->setInterval(interval);
}

} // namespace

// Typing in Alt. (a typo not yet left, the field emptied to retype, a number not yet
// left): every fix is recorded behind the point typed for, with no question and the
// text left as typed. The user's own act (a manual point) asks about a refused text
// in the real message box; while it is open the window's own timer goes on and its
// fixes are recorded, and the text dropped, the manual point follows.
TEST_F(MainWindowLive, FixesAreRecordedWhileTheUserTypesAndWhileTheUserIsAsked) {
    TRoute& doc = window->Document();
    TfrmRTPosition* live = StartLivePosition(24);
    ASSERT_NE(live, nullptr);
    TPointPanel& panel = window->PointPanel();
    const auto ticks = [&](int n) {
        for (int i = 0; i < n; ++i)
            live->timerRTTimer();
    };
    TRealMessageBoxes boxes;
    const struct {
        const char* way;
        const char* typed;
        bool refused;
    } typings[] = {
        {"a typo not yet left", "12O", true},
        {"the field emptied to retype", "", true},
        {"a number not yet left", "130", false},
    };
    ticks(2); // 120 m from the last point recorded: the latest fix is recorded
    for (const auto& t : typings) {
        SCOPED_TRACE(t.way);
        const auto typedFor = doc.Current;
        const float altitude = float(typedFor->Altitude);
        const std::size_t points = doc.Points.size();
        panel.txZ->setFocus();
        panel.txZ->selectAll();
        QTest::keyClick(panel.txZ, Qt::Key_Backspace);
        QTest::keyClicks(panel.txZ, QString::fromLatin1(t.typed));
        ticks(3); // 120 m on
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
        ASSERT_EQ(doc.Points.size(), points + 1) << "the fix is recorded";
        EXPECT_EQ(doc.Current, typedFor);
        EXPECT_EQ(float(typedFor->Altitude), altitude) << "nothing typed is taken by a fix";
        EXPECT_EQ(panel.txZ->text(), QString::fromLatin1(t.typed));

        std::size_t whileAsked = 0;
        // The receiver goes on meanwhile: 120 m on, one fix recorded.
        boxes.answer = NoAfterFixes(*live, 3, whileAsked, doc);
        ticks(1); // 40 m on: the manual point is no duplicate of the fix just recorded
        const double pressed = live->GetCurrentPosition()->Pos.x;
        ClickPlusWhileTheTimerRuns(*live);
        if (t.refused) {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_NE(boxes.shown[0].find("'Alt.'"), std::string::npos) << boxes.shown[0];
            EXPECT_EQ(whileAsked, points + 2) << "a fix recorded while the question was open";
            EXPECT_EQ(float(typedFor->Altitude), altitude);
        } else {
            EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
            EXPECT_NEAR(float(typedFor->Altitude), 130.0f, 0.01f) << "taken for its point first";
        }
        EXPECT_EQ(doc.Points.size(), (t.refused ? points + 3 : points + 2)) << "the manual point follows";
        EXPECT_NEAR(doc.Current->Pos.x, pressed, 0.01) << "the manual point is current";
        EXPECT_EQ(panel.txZ->text().toStdString(), doc.Current->Altitude.Text());
        boxes.shown.clear();
        boxes.answer = [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); };
    }
}

// A manual point asked about a refused text is where "+" was pressed, however long the
// user takes to answer while the fixes go on, and in its place in time: before the
// fixes recorded meanwhile, so that the route never goes back to it.
TEST_F(MainWindowLive, AManualPointIsWherePlusWasPressed) {
    TRoute& doc = window->Document();
    TfrmRTPosition* live = StartLivePosition(40);
    ASSERT_NE(live, nullptr);
    TPointPanel& panel = window->PointPanel();
    TRealMessageBoxes boxes;
    const struct {
        const char* answered;
        int fixes;                 // taken while the question is open, 40 m each
        std::size_t fixesRecorded; // of them, by the 100 m rule
    } cases[] = {
        {"at once", 0, 0},
        {"after three fixes", 3, 1},
        {"after eight fixes", 8, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answered);
        live->timerRTTimer(); // 40 m beyond the point last recorded
        panel.txZ->setFocus();
        panel.txZ->selectAll();
        QTest::keyClicks(panel.txZ, QStringLiteral("12O"));
        const std::size_t points = doc.Points.size();
        const TWayPoint pressed = *live->GetCurrentPosition();
        std::size_t whileAsked = 0;
        boxes.answer = NoAfterFixes(*live, c.fixes, whileAsked, doc);
        ClickPlusWhileTheTimerRuns(*live);
        ASSERT_EQ(boxes.shown.size(), 1u);
        boxes.shown.clear();
        ASSERT_EQ(doc.Points.size(), points + c.fixesRecorded + 1);
        EXPECT_NEAR(doc.Current->Pos.x, pressed.Pos.x, 0.01) << "the point is where + was pressed";
        EXPECT_NEAR(doc.Current->Pos.y, pressed.Pos.y, 0.01);
        EXPECT_EQ(std::distance(doc.Current, doc.Points.end()), std::ptrdiff_t(c.fixesRecorded + 1))
            << "the fixes recorded while the user was asked come after it";
        for (auto p = std::next(doc.Points.begin()); p != doc.Points.end(); ++p)
            EXPECT_GT(p->Pos.x, std::prev(p)->Pos.x) << "the route never goes back";
        // The rules measure from the route's end: the next fix 100 m beyond it is recorded.
        const double end = doc.Points.back().Pos.x;
        while (live->GetCurrentPosition()->Pos.x < end + 100.0)
            live->timerRTTimer();
        EXPECT_NEAR(doc.Points.back().Pos.x, end + 120.0, 0.01);
    }
}

// A name typed for a point is that point's: the fixes that come while it is typed, the
// field not yet left, are recorded behind it, and it stays current; left with Tab, the
// next fix becomes current. "+" gives the name field to the manual point, from before its
// first key, with the proposed name selected: what is typed replaces it.
TEST_F(MainWindowLive, ANameTypedIsThePointsItWasTypedFor) {
    TRoute& doc = window->Document();
    TfrmRTPosition* live = StartLivePosition(60);
    ASSERT_NE(live, nullptr);
    TPointPanel& panel = window->PointPanel();
    // Ticks the window until a fix is recorded (100 m, every third fix or so).
    const auto untilRecorded = [&] {
        const std::size_t points = doc.Points.size();
        for (int i = 0; i < 10 && doc.Points.size() == points; ++i)
            live->timerRTTimer();
        return doc.Points.size() > points;
    };
    const struct {
        const char* named;
        bool plus;
        bool fixBeforeTheFirstKey;
    } cases[] = {
        {"the current point", false, false},
        {"a manual point", true, false},
        {"a manual point, a fix recorded before the first key", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        live->timerRTTimer(); // 40 m on: "+" is no duplicate of the point last recorded
        if (c.plus) {
            QTest::mouseClick(live->btAdd, Qt::LeftButton);
        } else {
            ASSERT_TRUE(testing_support::GiveKeysTo(*window));
            QTest::mouseClick(panel.txNom, Qt::LeftButton);
        }
        ASSERT_TRUE(testing_support::UntilKeysGoTo(*panel.txNom));
        const auto typedFor = doc.Current;
        ASSERT_TRUE(typedFor->Name.empty() || c.plus);
        if (c.fixBeforeTheFirstKey) ASSERT_TRUE(untilRecorded());
        // The proposed name ("001") is typed over, as the keys come.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Som"));
        ASSERT_TRUE(untilRecorded());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("met"));
        EXPECT_EQ(typedFor->Name, "Sommet");
        EXPECT_EQ(doc.Current, typedFor);
        EXPECT_EQ(panel.txNom->text(), QStringLiteral("Sommet"));
        EXPECT_TRUE(doc.Points.back().Name.empty()) << "nothing typed went to a fix";
        EXPECT_TRUE(ui->messages.empty()) << ui->LastText();

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // left
        EXPECT_NE(QApplication::focusWidget(), panel.txNom);
        ASSERT_TRUE(untilRecorded());
        EXPECT_EQ(doc.Current, std::prev(doc.Points.end()));
        EXPECT_EQ(panel.txNom->text(), QString());
        EXPECT_EQ(typedFor->Name, "Sommet");
    }
}

// Thresholds typed and refused ("1e12" metres, an angle of -1) record nothing by
// themselves, and closing the window says so and keeps the ones last taken; typed and
// not left, numbers that read are taken as the window closes.
TEST_F(MainWindowLive, ClosingKeepsTheThresholdsTaken) {
    TRoute& doc = window->Document();
    GetOptions().DefaultAngleThreshold = 10.0;
    TfrmRTPosition* live = StartLivePosition(3);
    ASSERT_NE(live, nullptr);
    const QString distanceShown = live->txDistance->text();
    const QString angleShown = live->txAngle->text();
    const std::size_t points = doc.Points.size();
    live->txDistance->setText(QStringLiteral("1e12"));
    live->txAngle->setText(QStringLiteral("-1"));
    for (int i = 0; i < 3; ++i)
        live->timerRTTimer(); // 120 m on
    EXPECT_EQ(doc.Points.size(), points + 1) << "recorded by the 100 m taken";
    live->close();
    ASSERT_EQ(ui->messages.size(), 2u);
    EXPECT_NE(ui->messages[0].text.find("'1e12'"), std::string::npos) << ui->messages[0].text;
    EXPECT_NE(ui->messages[1].text.find("'-1'"), std::string::npos) << ui->messages[1].text;
    EXPECT_EQ(GetOptions().DefaultDistanceThreshold, 100.0);
    EXPECT_EQ(GetOptions().DefaultAngleThreshold, 10.0);
    Item("mnuRTPosition")->trigger();
    EXPECT_EQ(live->txDistance->text(), distanceShown);
    EXPECT_EQ(live->txAngle->text(), angleShown);

    live->txDistance->setText(QStringLiteral("250"));
    live->txAngle->setText(QStringLiteral("45"));
    live->close();
    EXPECT_EQ(ui->messages.size(), 2u) << ui->LastText();
    EXPECT_EQ(GetOptions().DefaultDistanceThreshold, 250.0);
    EXPECT_EQ(GetOptions().DefaultAngleThreshold, 45.0);
}

// Forwarding the position fails inside the window's timer (a serial port that is not
// there, no packet engine): the fixes go on, and the failure is said once on the main
// window's status line, with no box that would stop them while it is open.
TEST_F(MainWindowLive, AForwardingThatFailsIsSaidOnceWithoutABox) {
    TRoute& doc = window->Document();
    const struct {
        const char* way;
        int channel;
    } ways[] = {
        {"a serial port that is not there", 0},
        {"no packet engine", 1},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        GetOptions().SendAPRSPosition = true;
        GetOptions().SendAPRSWith = w.channel;
        GetOptions().SendAPRSPort = folder + "no-such-port";
        GetOptions().SendAPRSSeconds = 0;
        GetOptions().DefaultRTDist = true;
        GetOptions().DefaultDistanceThreshold = 100.0;
        GetOptions().DefaultRTAngle = false;
        ShowOnUtmMap(*window);
        TGPSSimulator::Store() = {};
        TGPSSimulator::Store().tracks.push_back(TrackEastward(505000, 4805000, 40.0, 20));
        GetOptions().DefaultGPSModel = 2;
        Item("mnuRTPosition")->trigger();
        TfrmRTPosition* live = window->LivePositionWindow();
        ASSERT_NE(live, nullptr);
        live->timerRT->stop();
        ASSERT_FALSE(live->Live().Forwarding()) << "the first fix's forwarding failed";
        EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
        EXPECT_NE(StatusText().find("Impossible d'envoyer la position"), std::string::npos) << StatusText();

        window->SetStatusText("");
        const std::size_t points = doc.Points.size();
        for (int i = 0; i < 6; ++i)
            live->timerRTTimer();
        EXPECT_EQ(doc.Points.size(), points + 2) << "the fixes go on";
        EXPECT_EQ(StatusText(), " ") << "said once";
        live->close();
        EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    }
}
