// The live recording goes on in the background while the user types and while the
// user is asked about a typed text: a fix never commits what is typed nor asks, and
// the thresholds the fixes are recorded by, and that are saved, are those taken.
#include "live_window_harness.h"
#include "platform/windows/widgets_ui.h"
#include "ui/windows/point_panel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

using namespace mainWindowTest;

namespace {

// The program's real message boxes for the scope, each answered from inside its own
// loop by `answer` (Yes, back to the field, unless set otherwise), and noted.
class TRealMessageBoxes {
public:
    TRealMessageBoxes() : previous_(platform::SetUi(std::make_unique<platform::WidgetsUi>())) {
        QObject::connect(&watch_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || answering_) return;
            answering_ = true;
            shown.push_back(box->text().toStdString());
            answer(*box);
            answering_ = false;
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
    bool answering_ = false;
};

} // namespace

// Typing in Alt. (a typo not yet left, the field emptied to retype, a number not yet
// left): every fix is recorded behind the point typed for, with no question and the
// text left as typed. The user's own act (a manual point) asks about a refused text
// in the real message box; while it is open the fixes go on being recorded, and the
// text dropped, the manual point follows.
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
        boxes.answer = [&](QMessageBox& box) {
            ticks(3); // the receiver goes on meanwhile: 120 m on, then 40 m more
            whileAsked = doc.Points.size();
            box.button(QMessageBox::No)->click(); // drop what was typed
        };
        ticks(1); // 40 m on: the manual point is no duplicate of the fix just recorded
        live->btAdd->click();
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
        EXPECT_EQ(doc.Current, std::prev(doc.Points.end()));
        EXPECT_EQ(panel.txZ->text().toStdString(), doc.Current->Altitude.Text());
        boxes.shown.clear();
        boxes.answer = [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); };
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
