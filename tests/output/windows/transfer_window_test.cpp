// The handheld transfer window driven as the user would: the partner list and
// the specific folder, the route written for the handheld, its tracks read
// back, the map cut into tiles, and the failures shown in the status line.
#include "../output_test_support.h"

#include "drawn_text.h"

#include "calibration/map_plugin.h"
#include "calibration/scaler.h"
#include "foundation/settings_save.h"
#include "output/windows/transfer_window.h"
#include "output/wren_options.h"
#include "output/wren_transfer.h"
#include "peers.h"
#include "platform/system_info.h"
#include "recording_ui.h"
#include "window_wait.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <functional>

using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

class TransferWindowTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        GetWrenOptions().SetDefault();
        AddPoint(100, 100, 300.0f);
        AddPoint(400, 300, 420.0f);
        AddPoint(700, 600, 380.0f);
        sync = TempFolder();
    }
    void TearDown() override {
        window.reset();
        GetWrenOptions().SetDefault();
        OutputTest::TearDown();
    }
    TfrmTransfert& Window() {
        if (!window) window = std::make_unique<TfrmTransfert>();
        return *window;
    }
    template <class T> T* Child(const char* name) {
        T* child = Window().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // The specific folder chosen, as typed and left.
    void UseFolder(const std::string& folder) {
        Child<QRadioButton>("opSyncDirUser")->setChecked(true);
        Window().opSyncDirDeviceClick();
        QLineEdit* edit = Child<QLineEdit>("txUserSyncDir");
        edit->setText(QString::fromStdString(folder));
        edit->setModified(true);
        Window().txUserSyncDirExit();
    }
    void Open() {
        const TRect viewport{0, 0, 600, 500};
        Window().SetWrenGPS(&route, &viewport);
    }
    // A track of `points` points across the map, in a file of the handheld's Trace
    // folder named after `second`.
    void WriteTrack(int points, int second = 0) {
        const std::string trace = sync + "wrenGPS/Trace/";
        QDir().mkpath(QString::fromStdString(trace));
        TRoute track;
        track.Scaler.Assign(route.Scaler);
        for (int i = 0; i < points; ++i)
            track.Points.push_back(PointAt(400100 + i % 700, 5000900 - i / 700, 100.0f + 0.01f * i));
        TGPSFile gps;
        const QDateTime when(QDate(2024, 5, 1), QTime(10, 0, second));
        ASSERT_TRUE(wren::ExportRoute(gps, track, trace, when));
    }

    testing_support::ScopedRecordingUi ui;
    std::unique_ptr<TfrmTransfert> window;
    std::string sync;
};

} // namespace

TEST_F(TransferWindowTest, PartnersFromTheProviderAndTheStoredDeviceKept) {
    QDir().mkpath(QString::fromStdString(platform::ConfigFolder()));
    WriteBytes(
        platform::ConfigFolder() + "partners.ini",
        "[Windows CE Services]\r\nLast Device=B\r\n[Windows CE Services\\Partners]\r\nA=\r\nB=\r\nC=\r\n"
        "[Windows CE Services\\Partners\\A]\r\nDisplayName=First\r\n"
        "[Windows CE Services\\Partners\\A\\Services\\Synchronization]\r\nBriefcase Path=" +
            sync +
            "a\r\n[Windows CE Services\\Partners\\B]\r\nDisplayName=Second\r\n"
            "[Windows CE Services\\Partners\\B\\Services\\Synchronization]\r\nBriefcase Path=" +
            sync + "b\r\n[Windows CE Services\\Partners\\C]\r\nDisplayName=No folder\r\n");
    // The settings object resolved its file once, when it was first made.
    const std::string ini = GetWrenOptions().GetIniPath();
    QDir().mkpath(QFileInfo(QString::fromStdString(ini)).absolutePath());
    WriteBytes(ini, "[Options]\r\nDevice=Gone\r\n");
    QComboBox* devices = Child<QComboBox>("cbDevice");
    ASSERT_EQ(devices->count(), 2);
    EXPECT_EQ(devices->itemText(1), QStringLiteral("Second"));
    // The stored partner is no longer paired: the first is shown, the setting kept.
    EXPECT_EQ(devices->currentIndex(), 0);
    EXPECT_EQ(GetWrenOptions().Device, "Gone");
    EXPECT_EQ(Child<QLineEdit>("txDeviceSyncDir")->text().toStdString(), sync + "a/");
    EXPECT_EQ(Window().GetSyncDir(), sync + "a/wrenGPS/");
    devices->setCurrentIndex(1);
    Window().cbDeviceClick();
    EXPECT_EQ(GetWrenOptions().Device, "B");
    EXPECT_TRUE(GetWrenOptions().Modified);
    Window().reject(); // closing saves the modified settings
    EXPECT_NE(testing_support::ReadBytes(ini).find("Device=B"), std::string::npos);
}

// Settings that cannot be written when the window closes are said, with the
// real reason (before, the failure went without a word and the folder chosen
// was lost at the next start).
TEST_F(TransferWindowTest, SettingsThatCannotBeSavedOnClosingAreSaid) {
    ResetSettingsFailureReport();
    const std::string ini = GetWrenOptions().GetIniPath();
    QFile::remove(QString::fromStdString(ini));
    // A folder in the file's place: nobody can write the file, not even root.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(ini)));
    UseFolder(sync);
    Open();
    ASSERT_TRUE(GetWrenOptions().Modified);
    ui->messages.clear();
    Window().reject();
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, "Can not save '" + ini + "': it is not a regular file.");
    EXPECT_TRUE(GetWrenOptions().Modified) << "kept for the next save";
    EXPECT_TRUE(QDir(QString::fromStdString(ini)).removeRecursively());
    ResetSettingsFailureReport();
}

// A folder typed with a blank at its end, which may be part of a folder's
// name, is no folder the settings keep as typed: leaving the field says so and
// the stored folder comes back (before, the window took it, and the next save
// said that the setting was not kept: the next start used another folder).
// Nothing is cancelled here: the message says that the field holds the stored
// folder (before, it said "Change it, or cancel.").
TEST_F(TransferWindowTest, AFolderTheSettingsCannotKeepIsSaidWhenTheFieldIsLeft) {
    UseFolder(sync);
    ui->messages.clear();
    UseFolder(sync + "more ");
    ASSERT_EQ(ui->messages.size(), 1u);
    const std::string& said = ui->messages[0].text;
    EXPECT_EQ(said.rfind("'" + sync + "more ' can not be kept in the settings", 0), 0u) << said;
    EXPECT_TRUE(said.ends_with("It is not taken: the field holds the value that the settings keep.")) << said;
    EXPECT_EQ(said.find("cancel"), std::string::npos) << said;
    EXPECT_EQ(GetWrenOptions().UserSyncDir, sync);
    EXPECT_EQ(Child<QLineEdit>("txUserSyncDir")->text().toStdString(), sync);
}

TEST_F(TransferWindowTest, AnEmptyFolderSettingWritesNothingAnywhere) {
    UseFolder("");
    EXPECT_EQ(Window().GetSyncDir(), "");
    // Opening with no folder chosen asks for one: no failure, and no folder named
    // that does not exist.
    Open();
    EXPECT_FALSE(Window().StatusIsError());
    EXPECT_EQ(Window().StatusText(), "Choose a synchronization folder above.");
    // Asked for a transfer, it says what is missing, in red.
    Window().btRouteClick();
    EXPECT_TRUE(Window().StatusIsError());
    EXPECT_EQ(Window().StatusText(), "Choose a synchronization folder above.");
    Window().btImportRouteClick(Child<QPushButton>("btImportRoute"));
    EXPECT_TRUE(Window().StatusIsError());
    EXPECT_EQ(Window().StatusText(), "Choose a synchronization folder above.");
    EXPECT_TRUE(ui->messages.empty()); // nothing offered to create at the root
}

TEST_F(TransferWindowTest, RouteWrittenThenReadBackAndImported) {
    UseFolder(sync);
    // Opening with no Trace folder: the red message, no question.
    Open();
    EXPECT_TRUE(Window().StatusIsError());
    EXPECT_EQ(Window().StatusText(), "Folder does not exist: " + sync + "wrenGPS/Trace/");
    EXPECT_TRUE(ui->messages.empty());

    ui->answers.push_back(platform::Answer::Yes);
    Window().btRouteClick();
    ASSERT_FALSE(Window().StatusIsError()) << Window().StatusText();
    const std::string prefix = "Route exported to file : " + sync + "wrenGPS/Trace/tr_VMR_z_";
    EXPECT_EQ(Window().StatusText().rfind(prefix, 0), 0u) << Window().StatusText();
    QDir().mkpath(QString::fromStdString(sync + "wrenGPS/Trace/sub"));

    Window().btImportRouteClick(Child<QPushButton>("btImportRoute"));
    EXPECT_FALSE(Window().StatusIsError());
    EXPECT_EQ(Window().StatusText(), "1 track(s) read from 1 file(s)");
    EXPECT_TRUE(Child<QComboBox>("cbTracks")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>("btImportClose")->isEnabled());
    Window().btImportCloseClick();
    EXPECT_EQ(Window().result(), QDialog::Accepted);
    ASSERT_NE(Window().ImportedRoute(), nullptr);
    EXPECT_EQ(Window().ImportedRoute()->Points.size(), 3u);
}

// A handheld folder the user asked for that cannot be made (a file stands where
// its parent would be) is said with the system's reason.
TEST_F(TransferWindowTest, AFolderThatCannotBeMadeSaysWhy) {
    UseFolder(sync);
    WriteBytes(sync + "wrenGPS", "a file where the folder would be\n");
    Open();
    ui->answers.push_back(platform::Answer::Yes);
    Window().btRouteClick();
    EXPECT_TRUE(Window().StatusIsError());
    EXPECT_EQ(Window().StatusText(), "The folder '" + sync + "wrenGPS/Trace/' could not be created (" +
                                         std::strerror(ENOTDIR) + ").");
}

// The status line names the file it wrote: in a deep folder it is cut in its middle,
// as it shows on the window, so that the message's start and the file's name stay in
// sight; the whole is in its tip, and the window keeps its width.
TEST_F(TransferWindowTest, AStatusNamingAFileInADeepFolderKeepsItsStartAndTheFileInSight) {
    std::string deep = sync;
    for (int i = 0; deep.size() < sync.size() + 150; ++i)
        deep += "dossier des sorties " + std::to_string(i) + "/";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(deep + "wrenGPS/Trace")));
    UseFolder(deep);
    Open();
    Window().show();
    ASSERT_TRUE(testing_support::UntilExposed(Window()));
    const int width = Window().width();
    Child<QPushButton>("btRoute")->click();
    ASSERT_FALSE(Window().StatusIsError()) << Window().StatusText();
    const std::string status = Window().StatusText();
    ASSERT_EQ(status.rfind("Route exported to file : " + deep + "wrenGPS/Trace/", 0), 0u) << status;
    QLabel* line = Child<QLabel>("panStatus");
    QApplication::processEvents();
    EXPECT_EQ(Window().width(), width) << "the status widened the window";

    const QStringList drawn = testing_support::DrawnLines(*line);
    ASSERT_EQ(drawn.size(), 1) << drawn.join(QLatin1Char('|')).toStdString();
    const QString file = QFileInfo(QString::fromStdString(status)).fileName();
    EXPECT_TRUE(drawn.front().startsWith(QLatin1String("Route exported to file : ")))
        << drawn.front().toStdString();
    EXPECT_TRUE(drawn.front().endsWith(file)) << drawn.front().toStdString();
    EXPECT_TRUE(drawn.front().contains(QChar(0x2026))) << drawn.front().toStdString();
    QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), line->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(line, &tip);
    EXPECT_EQ(line->toolTip().toStdString(), status);
}

TEST_F(TransferWindowTest, FailuresShowInRed) {
    UseFolder(sync);
    Open();
    QDir().mkpath(QString::fromStdString(sync + "wrenGPS"));
    // A Trace folder that takes no file: the writer's failure is shown, not "Route exported".
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self"), QString::fromStdString(sync + "wrenGPS/Trace")));
    Window().btRouteClick();
    EXPECT_TRUE(Window().StatusIsError());
    EXPECT_EQ(Window().StatusText().find("Route exported"), std::string::npos);

    QFile::remove(QString::fromStdString(sync + "wrenGPS/Trace"));
    QDir().mkpath(QString::fromStdString(sync + "wrenGPS/Trace"));
    WriteBytes(sync + "wrenGPS/Trace/a.txt", "nothing a reader takes\r\n");
    WriteBytes(sync + "wrenGPS/Trace/b.txt", "nor this\r\n");
    Open();
    EXPECT_TRUE(Window().StatusIsError());
    EXPECT_EQ(Window().StatusText(), "No track found from 2 file(s)");

    route.Scaler.Reset();
    Window().btMapClick();
    EXPECT_EQ(Window().StatusText(), "Non geographical calibration, map generation is not possible");
}

TEST_F(TransferWindowTest, MapTilesAreMadeInTheMapsFolder) {
    UseFolder(sync); // the window loads the settings as it is made
    GetWrenOptions().DallesHeightPixels = 30;
    GetWrenOptions().mapFormat = "png";
    QDir().mkpath(QString::fromStdString(sync + "wrenGPS/Trace"));
    Open();
    Child<QComboBox>("cbZoom")->setCurrentIndex(10); // 100 %
    ui->answers.push_back(platform::Answer::Yes);
    Window().resize(531, 559);
    Window().btMapClick();
    EXPECT_EQ(Window().StatusText(), "Ok.");
    EXPECT_DOUBLE_EQ(route.Scaler.zoom, 1.0);
    const QStringList tiles = QDir(QString::fromStdString(sync + "wrenGPS/Maps")).entryList(QDir::Files);
    EXPECT_FALSE(tiles.isEmpty());
    for (const QString& t : tiles)
        EXPECT_TRUE(t.endsWith(QStringLiteral(".PNG")) || t.endsWith(QStringLiteral(".png")))
            << t.toStdString();
    EXPECT_FALSE(Window().TilePreview().isNull());
}

// Escape or the close box while the tiles are made: Close is off then, so the
// tiles stop and the window closes only once they have. Each way of closing as
// the window system and the keyboard deliver it.
TEST_F(TransferWindowTest, ClosingWhileTilesAreMadeStopsThemThenCloses) {
    GetWrenOptions().DallesHeightPixels = 30;
    GetWrenOptions().mapFormat = "png";
    for (const char* way : {"reject", "Escape", "close box"}) {
        SCOPED_TRACE(way);
        window.reset();
        const std::string folder = sync + way + "/"; // no tile made before: each way makes them anew
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
        UseFolder(folder);
        Open();
        Child<QComboBox>("cbZoom")->setCurrentIndex(10);
        ui->answers = {platform::Answer::Yes};
        Window().resize(531, 559);
        Window().show();
        int closes = 0;
        bool shownAfterClose = false;
        QObject::connect(Child<QProgressBar>("cgProgress"), &QProgressBar::valueChanged, [&] {
            if (closes++ > 0) return;
            if (std::string(way) == "Escape")
                QTest::keyClick(&Window(), Qt::Key_Escape);
            else if (std::string(way) == "close box")
                Window().close();
            else
                Window().reject();
            shownAfterClose = Window().isVisible();
        });
        Window().btMapClick();
        EXPECT_GE(closes, 1) << "progress was shown";
        EXPECT_TRUE(shownAfterClose);
        QCoreApplication::processEvents(); // the close, once the handler has ended
        EXPECT_FALSE(Window().isVisible());
        EXPECT_EQ(Window().result(), QDialog::Rejected);
        EXPECT_TRUE(Child<QPushButton>("btCancel")->isEnabled());
    }
}

TEST_F(TransferWindowTest, CaptionsShowTheirEnglishTexts) {
    Window().show(); // as shown, not only as built
    const std::pair<const char*, const char*> captions[] = {
        {"opSyncDirDevice", "Use device synchronization folder:"},
        {"opSyncDirUser", "Use a specific synchronization folder:"},
        {"btRoute", "Transfer Route"},
        {"btMap", "Transfer Map"},
        {"btImportRoute", "Refresh list"},
        {"btImportClose", "Import and close"},
        {"btCancel", "Close"}};
    for (const auto& [name, text] : captions)
        EXPECT_EQ(Child<QAbstractButton>(name)->text().toStdString(), text) << name;
    EXPECT_EQ(Child<QGroupBox>("grpWorkDir")->title().toStdString(), "Synchronization folder");
    EXPECT_EQ(Child<QLabel>("lbVMR1")->text().toStdString(), "TVQ");
    EXPECT_EQ(Child<QLabel>("lbVMR2")->text().toStdString(), "TVQ");
}

TEST_F(TransferWindowTest, ChoosingAnotherFolderReplacesTheMessageOfTheLastOne) {
    const std::string missing = sync + "missing/";
    UseFolder(missing);
    Open();
    EXPECT_TRUE(Window().StatusIsError());
    EXPECT_EQ(Window().StatusText(), "Folder does not exist: " + missing + "wrenGPS/Trace/");

    const std::string good = sync + "good/";
    QDir().mkpath(QString::fromStdString(good + "wrenGPS/Trace"));
    WriteBytes(good + "wrenGPS/Trace/a.txt", "nothing a reader takes\r\n");
    ui->folderAnswers.push_back(good); // chosen with the folder button
    Window().btWorkDirClick();
    EXPECT_EQ(Window().StatusText(), "No track found from 1 file(s)");
    EXPECT_TRUE(ui->messages.empty()); // nothing asked
    EXPECT_TRUE(Window().StatusIsError());

    UseFolder(missing); // typed back: its message again, no question
    EXPECT_EQ(Window().StatusText(), "Folder does not exist: " + missing + "wrenGPS/Trace/");
    EXPECT_TRUE(ui->messages.empty());
}

TEST_F(TransferWindowTest, TilesOfAPluginMapAreFramedByTheViewport) {
    UseFolder(sync);
    GetWrenOptions().DallesHeightPixels = 30;
    GetWrenOptions().mapFormat = "png";
    QDir().mkpath(QString::fromStdString(sync + "wrenGPS/Trace"));
    // No route: the tiles cover the viewport of the map that the plug-in draws.
    mapPlugin::Unload();
    GetOptions().UseMapPlugin = true;
    GetOptions().MapPlugin = TERVOLEN_TEST_PLUGIN;
    route.Points.clear();
    route.Current = route.Points.end();
    route.Scaler.Reset();
    *route.Scaler.picture = QImage();
    ASSERT_TRUE(route.Scaler.PluginInUse());
    Open();
    Child<QComboBox>("cbZoom")->setCurrentIndex(10); // 100 %
    ui->answers.push_back(platform::Answer::Yes);
    Window().btMapClick();
    EXPECT_EQ(Window().StatusText(), "Ok.");
    EXPECT_FALSE(Window().StatusIsError());
    const QStringList tiles = QDir(QString::fromStdString(sync + "wrenGPS/Maps")).entryList(QDir::Files);
    EXPECT_GE(tiles.size(), 4) << "the viewport's 1200 x 1000 m in tiles of about 790 x 560 m";
    EXPECT_FALSE(Window().TilePreview().isNull());
    window.reset();
    GetOptions().UseMapPlugin = false;
    mapPlugin::Unload();
}

// Import and close converts a long track with the gauge and Stop: a Stop leaves the
// window open on the track and the document as it was; an import let through gives
// every point of the track.
TEST_F(TransferWindowTest, ImportOfALongTrackShowsProgressAndStopKeepsTheWindowOnIt) {
    constexpr int kPoints = 6000; // progress is told every 256 points
    UseFolder(sync);
    WriteTrack(kPoints);
    Open();
    ASSERT_EQ(Window().StatusText(), "1 track(s) read from 1 file(s)");
    route.Modified = false;
    Window().show();
    QProgressBar* gauge = Child<QProgressBar>("cgProgress");
    QPushButton* stop = Child<QPushButton>("btStop");
    // Stop pressed at the 2nd or the 10th report of the gauge, or never.
    for (const int stopAt : {2, 10, 0}) {
        int reports = 0;
        bool stopShown = false;
        const auto hook = QObject::connect(gauge, &QProgressBar::valueChanged, [&] {
            if (!gauge->isVisible()) return;
            ++reports;
            stopShown = stopShown || stop->isVisible();
            if (reports == stopAt && stop->isVisible()) stop->click();
        });
        ui->messages.clear();
        Window().btImportCloseClick();
        QObject::disconnect(hook);
        EXPECT_GE(reports, stopAt == 0 ? 20 : stopAt) << stopAt;
        EXPECT_TRUE(stopShown) << stopAt;
        EXPECT_FALSE(gauge->isVisible());
        EXPECT_EQ(route.Name, "Col de la Croix");
        EXPECT_EQ(route.Points.size(), 3u);
        EXPECT_FALSE(route.Modified);
        if (stopAt != 0) {
            EXPECT_TRUE(Window().isVisible()) << stopAt;
            EXPECT_EQ(Window().ImportedRoute(), nullptr) << stopAt;
            EXPECT_EQ(ui->LastText(), "Stopped: the document is as it was.") << stopAt;
            EXPECT_EQ(Child<QComboBox>("cbTracks")->count(), 1);
            EXPECT_TRUE(Child<QComboBox>("cbTracks")->isEnabled());
            EXPECT_TRUE(Child<QPushButton>("btImportClose")->isEnabled());
            EXPECT_TRUE(Child<QPushButton>("btCancel")->isEnabled());
            continue;
        }
        EXPECT_TRUE(ui->messages.empty());
        EXPECT_FALSE(Window().isVisible());
        EXPECT_EQ(Window().result(), QDialog::Accepted);
        ASSERT_NE(Window().ImportedRoute(), nullptr);
        const TRoute& imported = *Window().ImportedRoute();
        ASSERT_EQ(imported.Points.size(), static_cast<std::size_t>(kPoints));
        EXPECT_NEAR(imported.Points.front().Pos.x, 400100, 0.5);
        EXPECT_NEAR(imported.Points.front().Pos.y, 5000900, 0.5);
        EXPECT_NEAR(imported.Points.back().Pos.x, 400100 + (kPoints - 1) % 700, 0.5);
        EXPECT_NEAR(imported.Points.back().Pos.y, 5000900 - (kPoints - 1) / 700, 0.5);
        EXPECT_NEAR(imported.Points.back().Altitude.Value, 100.0f + 0.01f * (kPoints - 1), 0.05);
    }
}

namespace {

// Pixels of the track preview that are not the white of an empty one.
int DrawnPixels(QWidget& box) {
    const QImage shot = box.grab().toImage();
    int drawn = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            drawn += shot.pixel(x, y) != qRgb(255, 255, 255);
    return drawn;
}

} // namespace

// Refresh list reads the track files with the gauge and Stop: Stop, heard inside a
// long file too, lists nothing and leaves nothing to import; closing the window
// while it reads stops the read and then closes.
TEST_F(TransferWindowTest, ReadingTheTrackFilesShowsProgressAndStopListsNothing) {
    WriteTrack(17000, 0); // the reader tells its progress every 16384 lines
    WriteTrack(50, 1);
    enum class Then { Stop, Close, Nothing };
    UseFolder(sync);
    for (const Then then : {Then::Stop, Then::Close, Then::Nothing}) {
        Open();
        ASSERT_EQ(Window().StatusText(), "2 track(s) read from 2 file(s)");
        Window().resize(531, 559);
        Window().show();
        QPushButton* stop = Child<QPushButton>("btStop");
        int ticks = 0;
        bool readingShown = false;
        QTimer stopper;
        QObject::connect(&stopper, &QTimer::timeout, [&] {
            if (!stop->isVisible()) return;
            // The 2nd tick falls inside the long file, the 3rd as the next one is read.
            if (++ticks == 2) readingShown = Window().StatusText().rfind("Reading: ", 0) == 0;
            if (ticks != 2) return;
            if (then == Then::Stop) stop->click();
            if (then == Then::Close) Window().reject(); // the close box or Escape
        });
        stopper.start(0);
        Child<QPushButton>("btImportRoute")->click();
        stopper.stop();
        const int index = static_cast<int>(then);
        EXPECT_GE(ticks, 2) << index;
        EXPECT_TRUE(readingShown) << index;
        EXPECT_FALSE(stop->isVisible()) << index;
        EXPECT_TRUE(Child<QPushButton>("btCancel")->isEnabled()) << index;
        QComboBox* tracks = Child<QComboBox>("cbTracks");
        if (then == Then::Nothing) {
            EXPECT_EQ(Window().StatusText(), "2 track(s) read from 2 file(s)");
            EXPECT_EQ(tracks->count(), 2);
            EXPECT_TRUE(Child<QPushButton>("btImportClose")->isEnabled());
            continue;
        }
        EXPECT_EQ(tracks->count(), 0) << index;
        EXPECT_FALSE(tracks->isEnabled()) << index;
        EXPECT_FALSE(Child<QPushButton>("btImportClose")->isEnabled()) << index;
        if (then == Then::Close) {
            QCoreApplication::processEvents(); // the close, once the handler has ended
            EXPECT_FALSE(Window().isVisible());
            EXPECT_EQ(Window().result(), QDialog::Rejected);
            continue;
        }
        EXPECT_EQ(Window().StatusText(), "Stopped: no file was read.");
        EXPECT_FALSE(Window().StatusIsError());
        EXPECT_TRUE(Window().isVisible());
        Window().btImportCloseClick(); // nothing read is there to import
        EXPECT_TRUE(Window().isVisible());
        EXPECT_EQ(Window().ImportedRoute(), nullptr);
    }
}

namespace {

// Runs `then` as `target` gets an event of that type.
class TOnEvent final : public QObject {
public:
    TOnEvent(QObject& target, QEvent::Type type, std::function<void()> then)
        : type_(type), then_(std::move(then)) {
        target.installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == type_) then_();
        return false;
    }

private:
    QEvent::Type type_;
    std::function<void()> then_;
};

} // namespace

// Refresh list reads the track files, then previews the first, and shows its status
// between the two, letting events through: Escape or the close box there is Stop
// too, and the window closes once that handler has ended, never in its middle (it
// closed there, cleared what was read, and said in red that no track was found). A
// window whose work has ended closes at once.
TEST_F(TransferWindowTest, EscapeOrTheCloseBoxBetweenTheReadAndThePreviewClosesOnceTheyEnded) {
    WriteTrack(300);
    UseFolder(sync);
    for (const std::string way : {"Escape", "close box"}) {
        SCOPED_TRACE(way);
        const auto close = [&] {
            if (way == "Escape")
                QTest::keyClick(&Window(), Qt::Key_Escape);
            else
                Window().close();
        };
        Open();
        ASSERT_EQ(Window().StatusText(), "1 track(s) read from 1 file(s)");
        Window().resize(531, 559);
        Window().show();
        bool closeSent = false;
        bool working = false;
        bool hiddenWhileWorking = false;
        // The read's gauge goes as the read ends; the status shown next lets the close in.
        TOnEvent gaugeHidden(*Child<QProgressBar>("cgProgress"), QEvent::Hide, [&] {
            if (closeSent) return;
            closeSent = true;
            QTimer::singleShot(0, &Window(), close);
        });
        TOnEvent windowHidden(Window(), QEvent::Hide, [&] { hiddenWhileWorking = working; });
        working = true;
        Child<QPushButton>("btImportRoute")->click();
        working = false;
        ASSERT_TRUE(closeSent) << "the read showed its gauge";
        EXPECT_FALSE(hiddenWhileWorking) << "closed in the middle of the handler";
        EXPECT_FALSE(Window().StatusIsError()) << Window().StatusText();
        QCoreApplication::processEvents(); // the close, once the handler has ended
        EXPECT_FALSE(Window().isVisible());
        EXPECT_EQ(Window().result(), QDialog::Rejected);
        EXPECT_TRUE(Child<QPushButton>("btCancel")->isEnabled());

        // Its work ended, the window closes at once.
        Open();
        Window().show();
        ASSERT_TRUE(Window().isVisible());
        close();
        EXPECT_FALSE(Window().isVisible());
        EXPECT_EQ(Window().result(), QDialog::Rejected);
    }
}

// A listing that fails shows and imports nothing of the listing before it.
TEST_F(TransferWindowTest, AListingThatFailsLeavesNoTrackOfTheOneBefore) {
    const std::string other = sync + "other/";
    QDir().mkpath(QString::fromStdString(other + "wrenGPS/Trace"));
    const std::function<void()> failures[] = {
        [&] { // its file gone
            QDir trace(QString::fromStdString(sync + "wrenGPS/Trace"));
            for (const QString& file : trace.entryList(QDir::Files))
                trace.remove(file);
            Child<QPushButton>("btImportRoute")->click();
        },
        [&] { UseFolder(sync + "missing/"); }, // another folder, with no Trace folder
        [&] { UseFolder(other); },             // another folder, with no track file
    };
    Window().resize(531, 559);
    Window().show();
    for (std::size_t i = 0; i < std::size(failures); ++i) {
        QDir(QString::fromStdString(sync + "wrenGPS/Trace")).removeRecursively();
        WriteTrack(300);
        UseFolder(sync);
        Open();
        ASSERT_EQ(Window().StatusText(), "1 track(s) read from 1 file(s)");
        QWidget* preview = Child<QWidget>("tpbRoute");
        ASSERT_GT(DrawnPixels(*preview), 0);
        failures[i]();
        EXPECT_TRUE(Window().StatusIsError()) << i << ": " << Window().StatusText();
        EXPECT_EQ(Child<QComboBox>("cbTracks")->count(), 0) << i;
        EXPECT_EQ(DrawnPixels(*preview), 0) << i;
        Window().btImportCloseClick();
        EXPECT_TRUE(Window().isVisible()) << i;
        EXPECT_EQ(Window().ImportedRoute(), nullptr) << i;
    }
    Window().reject();
}

// Choosing a long track previews it with the gauge and Stop: a Stop leaves the
// preview empty and says so, with the track still there to import or choose again.
TEST_F(TransferWindowTest, PreviewOfALongTrackShowsProgressAndStopLeavesItEmpty) {
    UseFolder(sync);
    WriteTrack(6000);
    Open();
    Window().resize(531, 559);
    Window().show();
    QWidget* preview = Child<QWidget>("tpbRoute");
    ASSERT_GT(DrawnPixels(*preview), 0);
    QProgressBar* gauge = Child<QProgressBar>("cgProgress");
    QPushButton* stop = Child<QPushButton>("btStop");
    for (const int stopAt : {2, 0}) {
        int reports = 0;
        const auto hook = QObject::connect(gauge, &QProgressBar::valueChanged, [&] {
            if (!gauge->isVisible()) return;
            ++reports;
            if (reports == stopAt && stop->isVisible()) stop->click();
        });
        Window().cbTracksClick(); // the track chosen again in the list
        QObject::disconnect(hook);
        EXPECT_GE(reports, stopAt == 0 ? 20 : stopAt) << stopAt;
        EXPECT_FALSE(gauge->isVisible());
        EXPECT_TRUE(Child<QPushButton>("btImportClose")->isEnabled());
        if (stopAt != 0) {
            EXPECT_EQ(Window().StatusText(),
                      "Stopped: the preview is empty. Choose the track again to make it.");
            EXPECT_EQ(DrawnPixels(*preview), 0);
            continue;
        }
        EXPECT_GT(DrawnPixels(*preview), 0);
    }
}
