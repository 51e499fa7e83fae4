// The handheld window opened from the main window: the handheld's tracks are
// read once the window shows, so that a long first read has its gauge and Stop.
#include "foundation/c_format.h"
#include "main_window_harness.h"
#include "output/windows/transfer_window.h"
#include "output/wren_options.h"

#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace mainWindowTest;

namespace {

// A GPX track of `points` points, one a line, in the handheld's Trace folder.
void WriteTrack(const std::string& trace, const std::string& name, int points) {
    std::string gpx = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
                      "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><name>" +
                      name + "</name><trkseg>\n";
    for (int i = 0; i < points; ++i)
        gpx += qorUtil::FormatC("<trkpt lat=\"%.6f\" lon=\"%.6f\"/>\n", 43.6 + i * 1e-6, 2.26 + i * 1e-6);
    gpx += "</trkseg></trk></gpx>\n";
    WriteBytes(trace + name + ".gpx", gpx);
}

// The handheld window as the first read reported, and as it was once idle.
struct Seen {
    bool duringRead = false; // Stop was shown in the window on screen
    bool gaugeShown = false;
    bool modal = false;
    std::string readStatus;
    bool idleShown = false; // the window stayed open once idle
    std::string idleStatus;
    int tracks = -1;
    bool importOn = true;
};

} // namespace

TEST_F(MainWindow, HandheldWindowReadsItsTracksOnceShownWithItsGaugeAndStop) {
    const std::string sync = folder + "sync/";
    const std::string trace = sync + "wrenGPS/Trace/";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(trace)));
    WriteTrack(trace, "long", 40000); // the reader tells its progress every 16384 lines
    WriteTrack(trace, "short", 50);
    TWrenOptions& options = GetWrenOptions();
    options.SetDefault();
    options.UserSyncDir = sync;
    options.UseUserSyncDir = true;
    ASSERT_TRUE(options.Save());

    enum class Then { Stop, Close };
    for (const Then then : {Then::Stop, Then::Close}) {
        const int index = static_cast<int>(then);
        Seen seen;
        QTimer look;
        look.setInterval(0);
        QTimer guard;
        guard.setSingleShot(true);
        guard.setInterval(10000);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            auto* handheld = window->findChild<TfrmTransfert*>();
            seen.idleShown = handheld->isVisible();
            handheld->reject();
        });
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* handheld = window->findChild<TfrmTransfert*>();
            if (!handheld || !handheld->isVisible()) return;
            auto* stop = handheld->findChild<QPushButton*>(QStringLiteral("btStop"));
            if (!seen.duringRead && stop->isVisible()) {
                seen.duringRead = true;
                seen.gaugeShown =
                    handheld->findChild<QProgressBar*>(QStringLiteral("cgProgress"))->isVisible();
                seen.modal = QApplication::activeModalWidget() == handheld;
                seen.readStatus = handheld->StatusText();
                if (then == Then::Stop) {
                    stop->click();
                    return;
                }
                handheld->reject(); // the close box or Escape
                // The window closes itself once the read has stopped; left open, it is closed here.
                look.stop();
                guard.start();
                return;
            }
            if (handheld->Busy()) return;
            look.stop();
            seen.idleShown = true;
            seen.idleStatus = handheld->StatusText();
            seen.tracks = handheld->findChild<QComboBox*>(QStringLiteral("cbTracks"))->count();
            seen.importOn = handheld->findChild<QPushButton*>(QStringLiteral("btImportClose"))->isEnabled();
            handheld->reject();
        });
        look.start();
        Item("mnuWrenGPS")->trigger();
        look.stop();
        guard.stop();
        auto* handheld = window->findChild<TfrmTransfert*>();
        ASSERT_NE(handheld, nullptr);
        EXPECT_TRUE(seen.duringRead) << index << ": Stop shown in the open window during the first read";
        EXPECT_TRUE(seen.gaugeShown) << index;
        EXPECT_TRUE(seen.modal) << index;
        EXPECT_EQ(seen.readStatus.rfind("Reading: ", 0), 0u) << index << ": " << seen.readStatus;
        EXPECT_FALSE(handheld->isVisible()) << index;
        EXPECT_EQ(handheld->result(), QDialog::Rejected) << index;
        EXPECT_EQ(handheld->findChild<QComboBox*>(QStringLiteral("cbTracks"))->count(), 0) << index;
        EXPECT_TRUE(handheld->findChild<QPushButton*>(QStringLiteral("btCancel"))->isEnabled()) << index;
        if (then == Then::Close) {
            EXPECT_FALSE(seen.idleShown) << index << ": closed once the read stopped";
            continue;
        }
        EXPECT_TRUE(seen.idleShown) << index;
        EXPECT_EQ(seen.idleStatus, "Stopped: no file was read.");
        EXPECT_EQ(seen.tracks, 0);
        EXPECT_FALSE(seen.importOn);
    }
    options.SetDefault();
    options.Save();
}
