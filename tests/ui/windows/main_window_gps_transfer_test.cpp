// GPS > Transfer data and the imports through the main window, with the
// simulator: what can be accepted after a send, every way of closing asking
// about data read, the undo of a download or an import giving the document's
// name back, and the serial devices in the port lists.
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "gps/serial_devices.h"
#include "gps/windows/aprs_settings_dialog.h"
#include "gps/windows/gps_transfer_dialog.h"
#include "gps/windows/import_dialog.h"
#include "gps/windows/mobiles_window.h"
#include "gps_simulator_window.h"
#include "route/undo.h"
#include "window_wait.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace mainWindowTest;

namespace {

struct MainWindowGpsTransfer : ::testing::Test, SimulatorWindow {
    MainWindowGpsTransfer() { TGPSSimulator::Store().tracks.push_back(Walk()); }
    ~MainWindowGpsTransfer() override { SetSerialDeviceFolder(""); }

    // Five points northward from the middle of the map, named as a unit names its log.
    TGPSTrack Walk() {
        TGPSTrack track;
        track.name = "ACTIVE LOG";
        for (int i = 0; i < 5; ++i)
            track.points.push_back(At(505000, 4803000 + 100.0 * i));
        track.points.front().newSegment = true;
        return track;
    }
    // Opens GPS > Transfer data and runs `use` on the dialog while it shows.
    void Transfer(const std::function<void(TfrmGPS&)>& use) {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TfrmGPS*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shown = true;
            use(*dialog);
            // Whatever the test did, the dialog goes, so that the menu command returns.
            if (dialog->isVisible()) {
                ui->answers = {platform::Answer::No};
                dialog->btCancel->click();
            }
        });
        Item("mnuShowGPS")->trigger();
        EXPECT_TRUE(shown);
    }
    std::size_t Questions() {
        std::size_t count = 0;
        for (const auto& m : ui->messages)
            count += m.question ? 1 : 0;
        return count;
    }
    std::size_t Balises() { return window->Document().BaliseSets.front().Points.size(); }
};

// Read LOG, then Send Route & Waypoints: what was read is replaced by the
// document's own data, which Accept would bring back as duplicates.
TEST_F(MainWindowGpsTransfer, NothingCanBeAcceptedAfterASend) {
    const std::size_t balises = Balises();
    bool acceptAfterRead = false;
    bool acceptAfterSend = true;
    std::size_t questions = 0;
    bool closed = false;
    Transfer([&](TfrmGPS& dialog) {
        dialog.btGetTrack->click();
        acceptAfterRead = dialog.btOk->isEnabled();
        dialog.btSendRoute->click();
        acceptAfterSend = dialog.btOk->isEnabled();
        ui->answers = {platform::Answer::Yes}; // were it asked, the route would be replaced
        dialog.btCancel->click();
        questions = Questions();
        closed = !dialog.isVisible();
    });
    EXPECT_TRUE(acceptAfterRead);
    EXPECT_FALSE(acceptAfterSend);
    EXPECT_EQ(questions, 0u) << "Close has nothing to ask about";
    EXPECT_TRUE(closed);
    ASSERT_FALSE(TGPSSimulator::Store().routes.empty()) << "the route was sent";
    EXPECT_EQ(window->Document().Points.size(), 3u);
    EXPECT_EQ(Balises(), balises);
    EXPECT_EQ(window->Undo().Count(), 0u);
}

// Escape and the close box are Close: the data read are asked about, and the
// answers do what Close's do.
TEST_F(MainWindowGpsTransfer, EscapeAndTheCloseBoxAskAboutTheDataRead) {
    bool openAfterEscape = false;
    std::size_t questionsAfterEscape = 0;
    bool openAfterCloseBox = true;
    Transfer([&](TfrmGPS& dialog) {
        dialog.btGetTrack->click();
        ui->answers = {platform::Answer::Cancel};
        QTest::keyClick(&dialog, Qt::Key_Escape);
        openAfterEscape = dialog.isVisible();
        questionsAfterEscape = Questions();
        ui->answers = {platform::Answer::No};
        dialog.close(); // the close box
        openAfterCloseBox = dialog.isVisible();
    });
    EXPECT_EQ(questionsAfterEscape, 1u);
    EXPECT_TRUE(openAfterEscape) << "Cancel keeps the dialog";
    EXPECT_EQ(Questions(), 2u);
    EXPECT_FALSE(openAfterCloseBox) << "No closes it";
    EXPECT_EQ(ui->messages.back().text, LoadStr(strid::AskAcceptGpsData));
    EXPECT_EQ(window->Document().Points.size(), 3u);
    EXPECT_EQ(window->Undo().Count(), 0u);

    // Yes from the close box accepts, as from Close.
    Transfer([&](TfrmGPS& dialog) {
        dialog.btGetTrack->click();
        ui->answers = {platform::Answer::Yes};
        dialog.close();
    });
    EXPECT_EQ(window->Document().Points.size(), 5u);
    EXPECT_EQ(window->Undo().Count(), 1u);
}

// Accept with "Remove points out of map" when every point read lies off the map,
// or with a day filter that no point passes: the route would become nothing. It
// says so, and the document keeps its route, its name and its undo stack.
TEST_F(MainWindowGpsTransfer, AcceptThatWouldLeaveNoPointSaysWhyAndChangesNothing) {
    TGPSTrack far = Walk();
    for (TSemicircle& p : far.points)
        p.lat += 1 << 22; // 22 degrees north: off the map
    const struct {
        const char* way;
        TGPSTrack track;
        bool offMap;
        bool dayFilter;
        int message;
    } cases[] = {
        {"off the map", far, true, false, strid::GpsDataOffMap},
        {"before the day", Walk(), false, true, strid::GpsDataBeforeFilterDate},
    };
    for (const auto& c : cases) {
        TGPSSimulator::Store().tracks = {c.track};
        ui->messages.clear();
        bool openAfterAccept = false;
        Transfer([&](TfrmGPS& dialog) {
            dialog.btGetTrack->click();
            dialog.chkNoOut->setChecked(c.offMap);
            dialog.chkFiltre->setChecked(c.dayFilter); // the points read are undated
            dialog.btOk->click();
            openAfterAccept = dialog.isVisible();
        });
        EXPECT_TRUE(openAfterAccept) << c.way;
        ASSERT_FALSE(ui->messages.empty()) << c.way;
        EXPECT_EQ(ui->messages.front().text, LoadStr(c.message)) << c.way;
        EXPECT_EQ(window->Document().Name, "mine") << c.way;
        EXPECT_EQ(window->Document().Points.size(), 3u) << c.way;
        EXPECT_EQ(window->Undo().Count(), 0u) << c.way;
    }
    // With the option off, the same points are accepted.
    TGPSSimulator::Store().tracks = {far};
    Transfer([&](TfrmGPS& dialog) {
        dialog.btGetTrack->click();
        dialog.chkNoOut->setChecked(false);
        dialog.chkFiltre->setChecked(false);
        dialog.btOk->click();
    });
    EXPECT_EQ(window->Document().Points.size(), 5u);
}

// The download names the document after the log; Edit > Cancel gives the
// document its own name back, with its route, and the caption says it.
TEST_F(MainWindowGpsTransfer, UndoOfADownloadGivesTheNameBack) {
    Transfer([&](TfrmGPS& dialog) {
        dialog.btGetTrack->click();
        dialog.btOk->click();
    });
    ASSERT_EQ(window->Document().Name, "ACTIVE LOG");
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("ACTIVE LOG")));
    Item("mnuUndo")->trigger();
    EXPECT_EQ(window->Document().Name, "mine");
    EXPECT_EQ(window->Document().Points.size(), 3u);
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("mine")))
        << window->windowTitle().toStdString();
}

// File > Import names the document after the file's track; Edit > Cancel
// Import gives the name back.
TEST_F(MainWindowGpsTransfer, UndoOfAnImportGivesTheNameBack) {
    const std::string path = folder + "walk.gpx";
    WriteBytes(path, "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
                     "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><name>Walk</name>"
                     "<trkseg><trkpt lat=\"43.37\" lon=\"3.06\"/><trkpt lat=\"43.38\" "
                     "lon=\"3.07\"/></trkseg></trk></gpx>\n");
    QTimer::singleShot(0, [&] {
        auto* dialog = window->findChild<TfrmImport*>();
        ASSERT_NE(dialog, nullptr);
        dialog->btOk->click();
    });
    ASSERT_TRUE(window->OpenImportDialog(path));
    ASSERT_EQ(window->Document().Name, "Walk");
    EXPECT_EQ(Item("mnuUndo")->text().toStdString(), LoadStr(strid::CancelCaption) + "Import");
    Item("mnuUndo")->trigger();
    EXPECT_EQ(window->Document().Name, "mine");
    EXPECT_EQ(window->Document().Points.size(), 3u);
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("mine")))
        << window->windowTitle().toStdString();
}

// A receiver on a USB serial adapter: the transfer's port list and both port
// lists of the mobiles configuration offer the devices present beside COM1 to
// COM19, and keep a stored device, even one unplugged since.
TEST_F(MainWindowGpsTransfer, PortListsOfferTheSerialDevicesAndKeepAStoredOne) {
    const std::string devices = folder + "dev/";
    QDir().mkpath(QString::fromStdString(devices + "serial/by-id"));
    // /dev/null stands for the devices: any character device is listed.
    const std::string adapter = devices + "ttyUSB0";
    const std::string byId = devices + "serial/by-id/usb-u-blox_AG_GNSS_receiver-if00";
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), QString::fromStdString(adapter)));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), QString::fromStdString(byId)));
    SetSerialDeviceFolder(devices);
    GetOptions().DefaultGPSModel = 1; // Magellan, on its serial port
    GetOptions().DefaultGPSUSB = false;
    GetOptions().DefaultGPSPort = byId;
    QStringList ports;
    QString chosen;
    Transfer([&](TfrmGPS& dialog) {
        for (int i = 0; i < dialog.cbCOM->count(); ++i)
            ports << dialog.cbCOM->itemText(i);
        chosen = dialog.cbCOM->currentText();
    });
    ASSERT_EQ(ports.size(), 21);
    EXPECT_EQ(ports[0], QStringLiteral("COM1"));
    EXPECT_EQ(ports[18], QStringLiteral("COM19"));
    EXPECT_EQ(ports[19].toStdString(), adapter);
    EXPECT_EQ(ports[20].toStdString(), byId);
    EXPECT_EQ(chosen.toStdString(), byId) << "the stored device, not COM1";

    // Mobiles > Mobiles configuration: reception on the adapter, sending on a device
    // that is not plugged in now; OK keeps both.
    const std::string unplugged = "/dev/serial/by-id/usb-FTDI_TNC-if00-port0";
    GetOptions().MobilePort = adapter;
    GetOptions().SendAPRSPort = unplugged;
    QString receiving, sending;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrmAPRSConfig*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        receiving = dialog->cbCOM->currentText();
        sending = dialog->cbCOMSend->currentText();
        dialog->findChild<QPushButton*>(QStringLiteral("btOk"))->click();
    });
    Item("mnuAPRSConfig")->trigger();
    EXPECT_EQ(receiving.toStdString(), adapter);
    EXPECT_EQ(sending.toStdString(), unplugged);
    EXPECT_EQ(GetOptions().MobilePort, adapter);
    EXPECT_EQ(GetOptions().SendAPRSPort, unplugged);
}

// Mobiles > Mobiles configuration refuses the source "File" without a file to read
// (the field takes no typing: only "..." names one); a file named before and gone
// since is said by the mobiles window, which then waits for nothing.
TEST_F(MainWindowGpsTransfer, AnAprsFileSourceThatCannotWorkIsRefusedOrSaid) {
    GetOptions().MobileSource = 0;
    GetOptions().MobileFile.clear();
    GetOptions().SendAPRSsymbol = 166;
    bool openAfterOk = false;
    std::string said;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrmAPRSConfig*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->opFile->click();
        QTest::keyClicks(dialog->txFile, QStringLiteral("walk.txt"));
        EXPECT_TRUE(dialog->txFile->text().isEmpty());
        dialog->findChild<QPushButton*>(QStringLiteral("btOk"))->click();
        openAfterOk = dialog->isVisible();
        said = ui->LastText();
        dialog->reject();
    });
    Item("mnuAPRSConfig")->trigger();
    EXPECT_TRUE(openAfterOk) << "refused";
    EXPECT_EQ(said, LoadStr(strid::AprsFileUnnamed));
    EXPECT_EQ(GetOptions().MobileSource, 0);

    GetOptions().MobileSource = 1;
    GetOptions().MobileFile = folder + "gone.txt";
    const std::size_t messages = ui->messages.size();
    Item("mnuAPRS")->trigger();
    auto* mobiles = window->findChild<TfrmMobiles*>();
    ASSERT_NE(mobiles, nullptr);
    for (int i = 0; i < 5; ++i)
        mobiles->tmMobilePollTimer();
    // Past the LED's time, which says "Waiting for data..." of a working source: its timer
    // stops once it has run out.
    const auto* led = mobiles->findChild<QTimer*>(QStringLiteral("tmLED"));
    ASSERT_NE(led, nullptr);
    ASSERT_TRUE(testing_support::EventsUntil([led] { return !led->isActive(); }));
    const std::string status = mobiles->Status()->text().toStdString();
    EXPECT_NE(status, LoadStr(strid::WaitingForData));
    EXPECT_NE(status.find("gone.txt"), std::string::npos) << status;
    EXPECT_EQ(mobiles->Status()->styleSheet(), QStringLiteral("color: red"));
    EXPECT_EQ(ui->messages.size(), messages) << "said in the window, not in a box: " << ui->LastText();
    mobiles->close();
}

// Mobiles > Mobiles configuration names each symbol by its code, its table in words
// and its place there: no superscript table mark after the number, read as a power.
TEST_F(MainWindowGpsTransfer, MobilesConfigurationNamesEachSymbolsTableInWords) {
    GetOptions().SendAPRSsymbol = 166;
    QStringList texts;
    QString current;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrmAPRSConfig*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        current = dialog->cbAPRS->currentText();
        for (int i = 0; i < dialog->cbAPRS->count(); ++i)
            texts << dialog->cbAPRS->itemText(i);
        dialog->reject();
    });
    Item("mnuAPRSConfig")->trigger();
    EXPECT_EQ(current.toStdString(), "\\c   secondary table, 67");
    ASSERT_GT(texts.size(), 100) << "the list offers the symbols";
    for (const auto& [shown, data] : std::vector<std::pair<const char*, int>>{
             {"/!   primary table, 1", 0}, {"/&   primary table, 6", 5}, {"\\!   secondary table, 1", 100}})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(shown))) << shown << " (" << data << ")";
    const QRegularExpression named(QStringLiteral("^.. +(primary|secondary) table, [0-9]+$"));
    for (const QString& text : texts)
        EXPECT_TRUE(named.match(text).hasMatch()) << text.toStdString();
}

} // namespace
