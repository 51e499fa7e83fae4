// The import dialog offscreen: a file of tracks, one of a route and one of
// releves, a GPX document after a GPS file, OK and Cancel.
#include "../../foundation/settings_test_folder.h"
#include "../../route/route_test_support.h"
#include "../files/gps_test_support.h"
#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/windows/path_label.h"
#include "gps/files/gps_data.h"
#include "gps/gpx_document.h"
#include "gps/gpx_document_services.h"
#include "gps/windows/import_dialog.h"
#include "peers.h"
#include "platform/hook.h"
#include "route/route.h"
#include "route/undo.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <functional>

#include <sys/stat.h>

namespace {

using gps_test::Fixture;

class ImportDialogTest : public RouteTest {
protected:
    void SetUp() override {
        RouteTest::SetUp();
        document.Clear();
        document.Name = "Before";
        MakeUtmFrame(document.Scaler, 500000, 4985000, 5000); // zone 31, around 45 N 3 E
        dialog.setWindowTitle("Import");
    }

    std::string Counts() const { return dialog.lbPoints->text().toStdString(); }

    TGpxDocumentServices gps;
    platform::TScopedHook<TGpsServices> hook{GpsServices(), &gps};
    TRoute document;
    TUndo undo{nullptr};
    TfrmImport dialog;
};

TEST_F(ImportDialogTest, NoFileLeavesBothChoosersDisabled) {
    dialog.Setup(&document, &undo, "");
    EXPECT_FALSE(dialog.cbTracks->isEnabled());
    EXPECT_FALSE(dialog.cbRoutes->isEnabled());
    EXPECT_TRUE(dialog.lbPoints->text().isEmpty());
    EXPECT_FALSE(dialog.btOk->isEnabled()) << "nothing to put in place of the document";
    ASSERT_NE(dialog.Preview(), nullptr);
    EXPECT_TRUE(dialog.Preview()->Points.empty());
}

TEST_F(ImportDialogTest, TrackFileListsTracksAndImportsOnOk) {
    dialog.Setup(&document, &undo, Fixture("import_track.gpx"));
    ASSERT_TRUE(dialog.cbTracks->isEnabled());
    ASSERT_EQ(dialog.cbTracks->count(), 4); // Morning, (untitled), Concat. 1 to 2, Concat. 2 to 1
    EXPECT_EQ(dialog.cbTracks->itemText(0).toStdString(), "Morning");
    EXPECT_EQ(dialog.cbTracks->itemText(3).toStdString(), "Concat. 2 to 1");
    EXPECT_FALSE(dialog.cbRoutes->isEnabled());
    EXPECT_EQ(dialog.ImportMode(), 0);
    // Start is embedded in the track; Lake and Hut become balises.
    EXPECT_EQ(Counts(), "3 points\n2 balises");
    dialog.chkEmbedWayPoints->click();
    EXPECT_EQ(Counts(), "3 points\n3 balises");
    dialog.cbTracks->setCurrentIndex(2);
    emit dialog.cbTracks->activated(2);
    EXPECT_EQ(Counts(), "5 points\n3 balises");
    EXPECT_EQ(dialog.Preview()->Name, "Morning + log 1");

    dialog.btOk->click();
    EXPECT_EQ(undo.Count(), 1u);
    EXPECT_EQ(document.Points.size(), 5u);
    EXPECT_EQ(document.Name, "Morning + log 1");
    EXPECT_TRUE(document.Modified);
    EXPECT_EQ(dialog.Preview(), nullptr); // closing drops the preview
    EXPECT_TRUE(dialog.GpsData()->IsEmpty());
}

// Files of one folder that differ only at the end of their names are told apart:
// a path wider than its field loses the start of its folder, never its name, and
// the whole path is in the field's tool tip and is what is read.
TEST_F(ImportDialogTest, TheFileFieldShowsTheFileNameOfALongPath) {
    std::string folder = testing_support::TempFolder();
    for (const char* part : {"trips", "summer holidays in the mountains", "material", "recorded on the way"})
        folder += std::string(part) + "/";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    const std::string track = testing_support::ReadBytes(Fixture("import_track.gpx"));
    dialog.resize(dialog.minimumSizeHint());
    dialog.show();
    QStringList shown;
    for (const char* name : {"hike.gpx", "hike_cut.gpx", "hike_ggafirst.gpx"}) {
        const std::string path = folder + name;
        testing_support::WriteBytes(path, track);
        dialog.Setup(&document, &undo, path);
        QCoreApplication::processEvents();
        const QString text = dialog.panFile->text();
        shown << text;
        EXPECT_TRUE(text.endsWith(QLatin1String(name))) << text.toStdString();
        EXPECT_LE(dialog.panFile->fontMetrics().horizontalAdvance(text),
                  dialog.panFile->contentsRect().width())
            << text.toStdString() << ": the field cuts what it shows";
        EXPECT_LT(text.size(), static_cast<qsizetype>(path.size())) << "a path wider than the field";
        EXPECT_EQ(dialog.panFile->toolTip().toStdString(), path);
        EXPECT_EQ(dialog.cbTracks->count(), 4) << "the whole path is read";
    }
    EXPECT_EQ(shown.removeDuplicates(), 0) << shown.join(QLatin1String(", ")).toStdString();
    dialog.reject();
}

TEST_F(ImportDialogTest, RouteFileSelectsRouteModeAndKeepsOtherWaypointsAsBalises) {
    dialog.Setup(&document, &undo, Fixture("import_route.gpx"));
    EXPECT_FALSE(dialog.cbTracks->isEnabled());
    ASSERT_TRUE(dialog.cbRoutes->isEnabled());
    EXPECT_EQ(dialog.cbRoutes->itemText(0).toStdString(), "Crossing");
    EXPECT_EQ(dialog.ImportMode(), 1);
    EXPECT_EQ(Counts(), "2 points\n1 balise");
    EXPECT_EQ(dialog.Preview()->Points.front().Name, "Bridge");
    // Track mode without a track: the waypoints all become balises.
    dialog.SetImportMode(0);
    dialog.RefreshPreview();
    EXPECT_EQ(Counts(), "0 point\n3 balises");
    dialog.btCancel->click();
    EXPECT_EQ(undo.Count(), 0u);
    EXPECT_EQ(document.Name, "Before");
    EXPECT_TRUE(document.Points.empty());
}

TEST_F(ImportDialogTest, RelevesModeTurnsRoutesIntoReleves) {
    dialog.Setup(&document, &undo, Fixture("import_releves.gpx"));
    EXPECT_EQ(dialog.ImportMode(), 0);
    dialog.grpImport->button(2)->click();
    EXPECT_EQ(dialog.ImportMode(), 2);
    ASSERT_EQ(dialog.Preview()->Releves.size(), 2u);
    EXPECT_EQ(dialog.Preview()->Releves[0].GetComment(), "Tower");
    EXPECT_EQ(dialog.Preview()->Points.size(), 2u);
    // Choosing a track goes back to the track mode.
    emit dialog.cbTracks->activated(0);
    EXPECT_EQ(dialog.ImportMode(), 0);
    EXPECT_TRUE(dialog.Preview()->Releves.empty());
    dialog.grpImport->button(2)->click();
    dialog.btOk->click();
    EXPECT_EQ(document.Releves.size(), 2u);
}

TEST_F(ImportDialogTest, DocumentReadAfterAGpsFileShowsTheDocument) {
    TRoute own;
    own.Clear();
    MakeUtmFrame(own.Scaler, 500000, 4985000, 5000);
    own.Name = "Saved walk";
    for (int i = 0; i < 4; ++i) {
        TWayPoint p = PointAt(500100 + 100 * i, 4984000);
        p.SectionStart = i == 0;
        own.Points.push_back(p);
    }
    const std::string path = testing_support::TempFolder() + "walk.gpx";
    ASSERT_TRUE(WriteGPXDocument(own, path).Ok());

    dialog.Setup(&document, &undo, Fixture("import_track.gpx"));
    ASSERT_FALSE(dialog.GpsData()->IsEmpty());
    dialog.OpenFile(path);
    EXPECT_TRUE(dialog.GpsData()->IsEmpty());
    ASSERT_EQ(dialog.cbTracks->count(), 1);
    EXPECT_EQ(dialog.cbTracks->itemText(0).toStdString(), "Saved walk");
    EXPECT_EQ(dialog.Preview()->Points.size(), 4u);
    EXPECT_EQ(Counts(), "4 points\n0 balise");
}

// A file that cannot be read after one that could: nothing of the first stays
// in the preview, its counts or OK, whatever the first was (GPS data or a
// document) and whatever keeps the second from being read.
TEST_F(ImportDialogTest, AFileThatCannotBeReadLeavesNothingOfTheFileBefore) {
    std::string plt = "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in Feet\r\n"
                      "Reserved 3\r\n0,2,255,Walk,0,0,2,8421376\r\n300\r\n";
    for (int i = 0; i < 300; ++i) {
        char line[100];
        std::snprintf(line, sizeof line, "  %.6f,   %.6f,0,  1000.0,41469.3958333, 14-Jul-13, 09:30:00\r\n",
                      45.0 + 1e-4 * i, 3.0 + 1e-4 * i);
        plt += line;
    }
    const std::string folder = testing_support::TempFolder();
    const std::string track = folder + "walk.plt";
    testing_support::WriteBytes(track, plt);
    TRoute own;
    own.Clear();
    MakeUtmFrame(own.Scaler, 500000, 4985000, 5000);
    for (int i = 0; i < 4; ++i)
        own.Points.push_back(PointAt(500100 + 100 * i, 4984000));
    const std::string saved = folder + "walk.gpx";
    ASSERT_TRUE(WriteGPXDocument(own, saved).Ok());
    for (const char* name : {"pipe.txt", "pipe.gpx"})
        ASSERT_EQ(mkfifo((folder + name).c_str(), 0600), 0);
    const struct {
        std::string first, second;
        std::size_t points;
    } cases[] = {{track, folder + "pipe.txt", 300},
                 {track, folder + "pipe.gpx", 300},
                 {track, folder + "missing.plt", 300},
                 {saved, folder + "pipe.gpx", 4},
                 {saved, folder + "missing.txt", 4}};
    for (const auto& c : cases) {
        document.Clear();
        document.Name = "Before";
        dialog.Setup(&document, &undo, c.first);
        ASSERT_EQ(dialog.Preview()->Points.size(), c.points) << c.first;
        ASSERT_TRUE(dialog.btOk->isEnabled());
        dialog.OpenFile(c.second);
        EXPECT_FALSE(dialog.ReadFailure().empty()) << c.second;
        EXPECT_TRUE(dialog.GpsData()->IsEmpty()) << c.second;
        EXPECT_TRUE(dialog.Preview()->Points.empty()) << c.second;
        EXPECT_EQ(Counts(), "0 point\n0 balise") << c.second;
        EXPECT_FALSE(dialog.cbTracks->isEnabled()) << c.second;
        EXPECT_FALSE(dialog.cbRoutes->isEnabled()) << c.second;
        EXPECT_FALSE(dialog.btOk->isEnabled()) << c.second;
        dialog.btOk->click();
        EXPECT_EQ(document.Name, "Before") << c.second;
        EXPECT_TRUE(document.Points.empty()) << c.second;
        EXPECT_EQ(undo.Count(), 0u) << c.second;
        dialog.reject();
    }
}

TEST_F(ImportDialogTest, PreviewPaintsWithoutHandlingEvents) {
    dialog.Setup(&document, &undo, Fixture("import_track.gpx"));
    dialog.resize(369, 373);
    // A timer due at once would run if the paint handled pending events.
    bool timerRan = false;
    // The timer goes with this scope: left pending, it would fire in a later
    // test's event loop and write into this test's finished stack.
    QObject scope;
    QTimer::singleShot(0, &scope, [&timerRan] { timerRan = true; });
    QImage image(dialog.ptbPreview->size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    dialog.ptbPreview->render(&image);
    EXPECT_FALSE(timerRan);
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) ++drawn;
    EXPECT_GT(drawn, 10); // the route is drawn over the white background
}

// A track long enough for its read and its conversion to report several times.
std::string LongTrack(int points) {
    std::string gpx = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
                      "<trk><name>Long walk</name><trkseg>\n";
    for (int i = 0; i < points; ++i) {
        char line[160];
        std::snprintf(
            line, sizeof line,
            "<trkpt lat=\"%.6f\" lon=\"%.6f\"><ele>%d</ele><time>2013-07-14T09:%02d:%02dZ</time></trkpt>\n",
            44.95 + 1e-5 * i, 2.95 + 1e-5 * i, 1000 + i % 50, i / 60 % 60, i % 60);
        gpx += line;
    }
    return gpx + "</trkseg></trk>\n</gpx>\n";
}

class ImportDialogStopTest : public ImportDialogTest {
protected:
    void SetUp() override {
        ImportDialogTest::SetUp();
        testing_support::WriteBytes(path, LongTrack(kPoints));
        dialog.show();
    }

    // What the user sees of the work at one report, and Stop pressed there when asked.
    struct TSeen {
        int reports = 0;
        bool gauge = false;
        bool stop = false;
        bool controlsOff = true;
    };
    void Watch(TSeen& seen, const std::function<void()>& atFirstReport) {
        dialog.progressReported = [this, &seen, atFirstReport](std::int64_t, std::int64_t) {
            seen.gauge = seen.gauge || dialog.cgProgress->isVisible();
            seen.stop = seen.stop || (dialog.btStop->isVisible() && dialog.btStop->isEnabled());
            for (QWidget* w : {static_cast<QWidget*>(dialog.btFile), static_cast<QWidget*>(dialog.btOk),
                               static_cast<QWidget*>(dialog.btCancel), static_cast<QWidget*>(dialog.chkCumul),
                               static_cast<QWidget*>(dialog.cbTracks)})
                seen.controlsOff = seen.controlsOff && !w->isEnabled();
            if (seen.reports++ == 0 && atFirstReport) atFirstReport();
        };
    }
    void ExpectIdle() {
        EXPECT_FALSE(dialog.cgProgress->isVisible()) << "the gauge is shown only while work runs";
        EXPECT_FALSE(dialog.btStop->isVisible());
        EXPECT_TRUE(dialog.btFile->isEnabled());
        EXPECT_TRUE(dialog.btCancel->isEnabled());
    }
    // After a Stop at the read's first report: as if no file had been chosen.
    void ExpectStoppedRead(const TSeen& seen) {
        EXPECT_EQ(seen.reports, 1) << "the read ends at the Stop";
        EXPECT_TRUE(seen.gauge);
        EXPECT_TRUE(seen.stop);
        EXPECT_TRUE(seen.controlsOff);
        ExpectIdle();
        EXPECT_EQ(dialog.ReadFailure(), LoadStr(strid::ImportReadStopped));
        EXPECT_TRUE(dialog.Preview()->Points.empty());
        EXPECT_TRUE(dialog.panFile->Path().isEmpty());
        EXPECT_FALSE(dialog.btOk->isEnabled());
    }
    void ExpectWholeTrack() {
        EXPECT_TRUE(dialog.ReadFailure().empty()) << dialog.ReadFailure();
        EXPECT_FALSE(dialog.PreviewStopped());
        ASSERT_EQ(dialog.cbTracks->count(), 1);
        EXPECT_EQ(dialog.cbTracks->itemText(0).toStdString(), "Long walk");
        EXPECT_EQ(dialog.Preview()->Points.size(), static_cast<std::size_t>(kPoints));
        EXPECT_EQ(Counts(), std::to_string(kPoints) + " points\n0 balise");
        EXPECT_TRUE(dialog.btOk->isEnabled());
    }

    static constexpr int kPoints = 4000;
    const std::string path = testing_support::TempFolder() + "long.gpx";
};

// Read whole, the file gives what it gave before the gauge, which showed while
// it was read and converted, the other controls off.
TEST_F(ImportDialogStopTest, AWholeReadShowsTheGaugeAndGivesTheWholeTrack) {
    TSeen seen;
    Watch(seen, {});
    ASSERT_TRUE(dialog.Setup(&document, &undo, path));
    EXPECT_GE(seen.reports, 4) << "the read and the conversion report as they go";
    EXPECT_TRUE(seen.gauge);
    EXPECT_TRUE(seen.stop);
    EXPECT_TRUE(seen.controlsOff);
    ExpectIdle();
    ExpectWholeTrack();
    dialog.btOk->click();
    EXPECT_EQ(document.Points.size(), static_cast<std::size_t>(kPoints));
    EXPECT_EQ(undo.Count(), 1u);
}

// Stop during the read: the dialog is as if no file had been chosen, even
// after a file read whole, and says the read was stopped.
TEST_F(ImportDialogStopTest, StopDuringTheReadLeavesNoFile) {
    ASSERT_TRUE(dialog.Setup(&document, &undo, Fixture("import_track.gpx")));
    ASSERT_TRUE(dialog.btOk->isEnabled());
    TSeen seen;
    Watch(seen, [this] { dialog.btStop->click(); });
    dialog.OpenFile(path);
    ExpectStoppedRead(seen);
    EXPECT_TRUE(dialog.GpsData()->IsEmpty());
    EXPECT_TRUE(dialog.Preview()->BaliseSets.empty() || dialog.Preview()->BaliseSets[0].Points.empty());
    EXPECT_TRUE(dialog.lbPoints->text().isEmpty()) << Counts();
    EXPECT_EQ(dialog.cbTracks->count(), 0);
    EXPECT_FALSE(dialog.cbTracks->isEnabled());
    EXPECT_FALSE(dialog.cbRoutes->isEnabled());
    dialog.btOk->click();
    EXPECT_EQ(undo.Count(), 0u);
    EXPECT_EQ(document.Name, "Before");

    // The same file read again, without Stop, is read whole.
    dialog.progressReported = nullptr;
    dialog.OpenFile(path);
    ExpectWholeTrack();
}

// A ".gpx" the program wrote is read as a document, with the same gauge and
// the same Stop as any other GPS file.
TEST_F(ImportDialogStopTest, ADocumentTheProgramWroteReadsWithTheGaugeAndStops) {
    ASSERT_TRUE(dialog.Setup(&document, &undo, path));
    const std::string own = testing_support::TempFolder() + "own.gpx";
    TRoute read = *dialog.Preview();
    ASSERT_TRUE(WriteGPXDocument(read, own));
    ASSERT_TRUE(IsOwnGPXDocument(testing_support::ReadBytes(own)));

    TSeen seen;
    Watch(seen, [this] { dialog.btStop->click(); });
    dialog.OpenFile(own);
    ExpectStoppedRead(seen);

    TSeen whole;
    Watch(whole, {});
    dialog.OpenFile(own);
    EXPECT_GE(whole.reports, 2);
    EXPECT_TRUE(whole.gauge);
    EXPECT_TRUE(dialog.ReadFailure().empty()) << dialog.ReadFailure();
    EXPECT_EQ(dialog.Preview()->Points.size(), static_cast<std::size_t>(kPoints));
    EXPECT_TRUE(dialog.btOk->isEnabled());
}

// Stop during the conversion for the preview: nothing half-converted is shown
// or taken by OK; choosing again converts the whole track.
TEST_F(ImportDialogStopTest, StopDuringTheConversionShowsNothing) {
    ASSERT_TRUE(dialog.Setup(&document, &undo, path));
    TSeen seen;
    Watch(seen, [this] { dialog.btStop->click(); });
    emit dialog.cbTracks->activated(0);
    EXPECT_EQ(seen.reports, 1);
    EXPECT_TRUE(seen.gauge);
    EXPECT_TRUE(seen.controlsOff);
    ExpectIdle();
    EXPECT_TRUE(dialog.PreviewStopped());
    EXPECT_TRUE(dialog.Preview()->Points.empty());
    EXPECT_TRUE(dialog.lbPoints->text().isEmpty()) << Counts();
    EXPECT_FALSE(dialog.btOk->isEnabled());
    EXPECT_FALSE(dialog.GpsData()->IsEmpty()) << "the file read stays, to be converted again";
    EXPECT_TRUE(dialog.cbTracks->isEnabled());

    dialog.progressReported = nullptr;
    emit dialog.cbTracks->activated(0);
    ExpectWholeTrack();
}

// Closing the dialog while its file is read stops the read first, then closes:
// the document is untouched and the dialog has nothing left to show.
TEST_F(ImportDialogStopTest, ClosingDuringTheReadStopsItFirst) {
    TSeen seen;
    Watch(seen, [this] { dialog.reject(); });
    EXPECT_FALSE(dialog.Setup(&document, &undo, path));
    EXPECT_EQ(seen.reports, 1) << "the read ends at the close";
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.Preview(), nullptr);
    EXPECT_EQ(undo.Count(), 0u);
    EXPECT_EQ(document.Name, "Before");
    EXPECT_TRUE(document.Points.empty());
}

} // namespace
