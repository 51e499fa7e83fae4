// GPS data into the document through the main window: a track accepted from
// the receiver is measured at once (lengths, profile), a close while Accept
// converts it stops that and keeps the document, File > Import says why
// a file gave nothing or not all and offers nothing of one that gave nothing,
// asks about unsaved changes before the document goes, and the simulator's
// live position records a route whose speeds are the simulator's own.
#include "foundation/c_format.h"
#include "gps/document_bridge.h"
#include "gps/gps_simulator.h"
#include "gps/windows/gps_transfer_dialog.h"
#include "gps/windows/import_dialog.h"
#include "gps/windows/live_position_window.h"
#include "main_window_harness.h"
#include "peer_wait.h"
#include "route/undo.h"
#include "ui/windows/deniv_window.h"
#include "ui/windows/route_info_panel.h"
#include "utm_map_window.h"
#include "window_shown.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <iterator>
#include <string>

using namespace mainWindowTest;

namespace {

struct MainWindowGpsData : ::testing::Test, Harness {
    MainWindowGpsData() {
        GetOptions().DefaultGPSModel = 2; // the simulator
        GetOptions().SendAPRSPosition = false;
        GetOptions().Feet = false;
        GetOptions().DistanceUnit = duKilometers;
        TGPSSimulator::Store() = {};
        ShowOnUtmMap(*window);
    }
    ~MainWindowGpsData() override {
        TGPSSimulator::Store() = {};
        TGPSSimulator::Clock() = nullptr;
        GetOptions() = saved;
    }

    // A GPS point of the map at (east, north), with an altitude.
    TSemicircle At(double east, double north, float altitude) {
        TPos pos;
        pos.x = east;
        pos.y = north;
        TSemicircle p{};
        EXPECT_TRUE(pos.GetSemicircle(p, window->Document().Scaler));
        p.alt = altitude;
        return p;
    }
    // Northward from the middle of the map, `step` metres apart, climbing.
    TGPSTrack Walk(int points, double step) {
        TGPSTrack track;
        track.name = "Walk";
        for (int i = 0; i < points; ++i)
            track.points.push_back(At(505000, 4803000 + step * i, 100.0f + 2.0f * i));
        track.points.front().newSegment = true;
        return track;
    }
    // A track of 600 points in the simulator (its conversion tells its progress every
    // 256 points), and the document "mine" with one point of its own, unmodified.
    TGPSTrack LongTrackAndOwnPoint() {
        TGPSTrack track;
        track.name = "Long";
        for (int i = 0; i < 600; ++i)
            track.points.push_back(At(502000 + (i % 200), 4802000 + 2.0 * (i / 200), 100.0f + 0.01f * i));
        track.points.front().newSegment = true;
        TGPSSimulator::Store().tracks.push_back(track);
        TRoute& doc = window->Document();
        doc.Name = "mine";
        TPos mine;
        mine.x = 503000;
        mine.y = 4803000;
        doc.AddPoint(mine, TAltitude(10.0f), false, false, "", "");
        doc.Modified = false;
        return track;
    }
    // The simulator's clock, from 2026-12-15 23:58:35, `step` seconds on at each reading.
    void StepSimulatorClock(double step) {
        simulatorNow = 46371.0 + (23 * 3600 + 58 * 60 + 35) / 86400.0;
        TGPSSimulator::Clock() = [this, step] {
            const double t = simulatorNow;
            simulatorNow += step / 86400.0;
            return t;
        };
    }
    double simulatorNow = 0.0;
    std::string InfoRow(const char* start) {
        for (const std::string& line : window->RouteInfoPanel()->Lines())
            if (line.rfind(start, 0) == 0) return line;
        return {};
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = folder + name;
        WriteBytes(path, bytes);
        return path;
    }

    TOptions saved = GetOptions();
};

// The GPS file fixtures, made by gpsbabel (their README says how).
std::string Fixture(const char* name) {
    // The folder of this program's fixtures need not exist: ".." is taken away first.
    const QString path = QString::fromUtf8(TERVOLEN_TEST_DATA) + QStringLiteral("/../gps/files/") + name;
    const std::string cleaned = QDir::cleanPath(path).toStdString();
    EXPECT_FALSE(ReadBytes(cleaned).empty()) << cleaned;
    return cleaned;
}

// What the import dialog showed for a file, and how it ended.
struct ImportSeen {
    bool okEnabled = false;
    std::string failure;
    std::string counts;
};

TEST_F(MainWindowGpsData, TrackAcceptedFromTheReceiverIsMeasuredAtOnce) {
    TGPSSimulator::Store().tracks.push_back(Walk(11, 100.0)); // 1 km
    Item("mnuDeniv")->trigger();
    auto* deniv = window->findChild<TfrmDeniv*>();
    ASSERT_NE(deniv, nullptr);
    // Under a window manager the profile is exposed, and first painted, some time after it shows.
    testing_support::WaitUntilShown(*deniv);
    QCoreApplication::processEvents();
    const int paints = deniv->PaintCount();

    bool accepted = false;
    QTimer::singleShot(0, [&] {
        auto* transfer = qobject_cast<TfrmGPS*>(QApplication::activeModalWidget());
        ASSERT_NE(transfer, nullptr);
        transfer->btGetTrack->click();
        ASSERT_TRUE(transfer->btOk->isEnabled());
        transfer->btOk->click();
        accepted = transfer->result() == QDialog::Accepted;
    });
    Item("mnuShowGPS")->trigger();
    ASSERT_TRUE(accepted);
    TRoute& doc = window->Document();
    ASSERT_EQ(doc.Points.size(), 11u);
    EXPECT_NEAR(doc.Points.back().Dist2D.Value, 1.0, 0.01); // kilometres
    EXPECT_NE(InfoRow("2D length").find("1 km 000"), std::string::npos) << InfoRow("2D length");
    EXPECT_NE(InfoRow("3D length").find("1 km 000"), std::string::npos) << InfoRow("3D length");

    // The open profile follows: the walk spreads across it, no longer a vertical line.
    EXPECT_TRUE(QTest::qWaitFor([&] { return deniv->PaintCount() > paints; }, testing_support::kPeerWaitMs));
    QWidget* box = deniv->findChild<QWidget*>(QStringLiteral("tpbDeniv"));
    doc.ComputeDenivTransform(TRect::FromQRect(box->rect()), nullptr);
    int firstX = 0, lastX = 0, y = 0;
    doc.Curve.CurvePosition(doc.Points.front(), firstX, y);
    doc.Curve.CurvePosition(doc.Points.back(), lastX, y);
    EXPECT_GT(lastX - firstX, box->width() / 2);
}

// Accept converts a long track with the gauge and Stop: a Stop, while the track is
// measured or while it is converted, leaves the document and its undo steps as they
// were and says so; an Accept let through gives the document that converting the
// data into it in place gives, with one undo step that brings the document back.
TEST_F(MainWindowGpsData, AcceptOfALongTrackShowsProgressAndStopLeavesTheDocument) {
    constexpr int kPoints = 600;
    const TGPSTrack track = LongTrackAndOwnPoint();
    TRoute& doc = window->Document();
    const TRoute before(doc);
    window->Undo().Push(doc, "earlier step");
    doc.Modified = false;
    const std::size_t undoSteps = window->Undo().Count();

    // The ticks of the window's events while the dialog works: the 2nd falls while the
    // track is measured, the 5th while it is converted (each part pumps once as it starts).
    for (const int stopAt : {2, 5, 0}) {
        int ticks = 0;
        int progressShown = 0;
        bool accepted = false;
        bool embed = false;
        bool noOut = false;
        std::string stillOpen;
        std::string said;
        QTimer::singleShot(0, [&] {
            auto* transfer = qobject_cast<TfrmGPS*>(QApplication::activeModalWidget());
            ASSERT_NE(transfer, nullptr);
            transfer->btGetTrack->click();
            ASSERT_TRUE(transfer->btOk->isEnabled());
            ASSERT_FALSE(transfer->chkCumul->isChecked());
            ASSERT_FALSE(transfer->chkFiltre->isChecked());
            embed = transfer->chkEmbed->isChecked();
            noOut = transfer->chkNoOut->isChecked();
            QTimer stopper;
            QObject::connect(&stopper, &QTimer::timeout, [&] {
                if (!transfer->btStop->isVisible()) return;
                ++ticks;
                if (transfer->cgProgress->isVisible()) ++progressShown;
                if (ticks == stopAt) transfer->btStop->click();
            });
            stopper.start(0);
            transfer->btOk->click();
            stopper.stop();
            accepted = transfer->result() == QDialog::Accepted && !transfer->isVisible();
            if (!accepted) {
                stillOpen = "open";
                said = ui->LastText();
                ui->answers.push_back(platform::Answer::No); // data not accepted on Close
                transfer->btCancelClick();
            }
        });
        Item("mnuShowGPS")->trigger();
        EXPECT_GT(progressShown, 0) << stopAt;
        if (stopAt != 0) {
            EXPECT_FALSE(accepted) << stopAt;
            EXPECT_EQ(stillOpen, "open");
            EXPECT_EQ(said, "Stopped: the document is as it was.") << stopAt;
            EXPECT_EQ(doc.Name, "mine");
            ASSERT_EQ(doc.Points.size(), 1u);
            EXPECT_FALSE(doc.Modified);
            EXPECT_EQ(window->Undo().Count(), undoSteps) << stopAt;
            continue;
        }
        ASSERT_TRUE(accepted);
        // What Accept did before it converted into a copy: the data into the document itself.
        TRoute expected(before);
        expected.Scaler.zoom = doc.Scaler.zoom;
        expected.Scaler.AssignBitmap(&doc.Scaler);
        TGPSFile data;
        data.tracks.push_back(track);
        ASSERT_TRUE(
            ImportIntoDocument(data, expected, 0, embed, noOut, false, GetOptions().LOGEpsilon, nullptr));
        EXPECT_EQ(doc.Name, expected.Name);
        EXPECT_TRUE(doc.Modified);
        ASSERT_EQ(doc.Points.size(), expected.Points.size());
        EXPECT_EQ(doc.Points.size(), static_cast<std::size_t>(kPoints));
        auto e = expected.Points.begin();
        std::size_t differ = 0;
        for (const TWayPoint& p : doc.Points) {
            differ += p.Pos.x != e->Pos.x || p.Pos.y != e->Pos.y || p.Altitude.Value != e->Altitude.Value ||
                      p.Dist2D.Value != e->Dist2D.Value || p.SectionStart != e->SectionStart;
            ++e;
        }
        EXPECT_EQ(differ, 0u);
        EXPECT_EQ(window->Undo().Count(), undoSteps + 1);
        window->UndoCommand();
        EXPECT_EQ(doc.Name, "mine");
        EXPECT_EQ(doc.Points.size(), 1u);
    }
}

// Escape and the close box while Accept converts a long track are Stop: the
// document and its undo steps stay as they were, the stop is said, and the
// dialog closes once the conversion has ended, asking about the data read as
// Close does; never with the data accepted.
TEST_F(MainWindowGpsData, ClosingWhileAcceptConvertsStopsItAndLeavesTheDocument) {
    LongTrackAndOwnPoint();
    TRoute& doc = window->Document();
    const std::size_t undoSteps = window->Undo().Count();
    const struct {
        const char* way;
        std::function<void(TfrmGPS&)> close;
    } ways[] = {
        {"Escape", [](TfrmGPS& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"the close box", [](TfrmGPS& d) { d.close(); }},
    };
    // The ticks of the window's events while the dialog works: the 2nd falls while
    // the track is measured, the 5th while it is converted.
    for (const auto& w : ways) {
        for (const int closeAt : {2, 5}) {
            SCOPED_TRACE(std::string(w.way) + " at tick " + std::to_string(closeAt));
            ui->messages.clear();
            ui->answers = {platform::Answer::No}; // the data read are not accepted on Close
            int ticks = 0;
            bool shownAfterClose = false, shownAfterAccept = true;
            QTimer::singleShot(0, [&] {
                auto* transfer = qobject_cast<TfrmGPS*>(QApplication::activeModalWidget());
                ASSERT_NE(transfer, nullptr);
                transfer->btGetTrack->click();
                ASSERT_TRUE(transfer->btOk->isEnabled());
                QTimer closer;
                QObject::connect(&closer, &QTimer::timeout, [&] {
                    if (!transfer->btStop->isVisible() || ++ticks != closeAt) return;
                    w.close(*transfer);
                    shownAfterClose = transfer->isVisible();
                });
                closer.start(0);
                transfer->btOk->click();
                closer.stop();
                shownAfterAccept = transfer->isVisible();
                if (transfer->isVisible()) static_cast<QDialog*>(transfer)->done(QDialog::Rejected);
            });
            Item("mnuShowGPS")->trigger();
            EXPECT_GE(ticks, closeAt) << "the conversion let events through";
            EXPECT_TRUE(shownAfterClose) << "the conversion stops first";
            EXPECT_FALSE(shownAfterAccept) << "then the dialog closes";
            EXPECT_EQ(ui->messages.empty() ? std::string() : ui->messages.front().text,
                      "Stopped: the document is as it was.");
            EXPECT_TRUE(ui->answers.empty()) << "the data read were asked about";
            EXPECT_EQ(doc.Name, "mine");
            EXPECT_EQ(doc.Points.size(), 1u);
            EXPECT_FALSE(doc.Modified);
            EXPECT_EQ(window->Undo().Count(), undoSteps);
        }
    }
}

TEST_F(MainWindowGpsData, ImportSaysWhyAFileGaveNothingOrNotAll) {
    std::string gpx = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
                      "xmlns=\"http://www.topografix.com/GPX/1/1\">\n<trk><name>Cut</name><trkseg>\n";
    for (int i = 0; i < 12; ++i)
        gpx +=
            qorUtil::FormatC("<trkpt lat=\"45.%03d\" lon=\"3.1\"><ele>%d</ele></trkpt>\n", 100 + i, 500 + i);
    gpx += "</trkseg></trk></gpx>\n";
    // Cut in the middle of the tenth point.
    const std::string cut = gpx.substr(0, gpx.find("<trkpt lat=\"45.109\"") + 14);
    const struct {
        const char* name;
        std::string bytes;
        bool ok;          // OK may replace the document
        const char* says; // in the message over the preview; empty: no message
        const char* counts;
    } cases[] = {
        {"noise.gpx", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\x01\x02\xff\xfe", 20), false,
         "This file is not a", "0 point\n0 balise"},
        {"cut.gpx", cut, true, "damaged at line 13", "9 points\n0 balise"},
        {"whole.gpx", gpx, true, "", "12 points\n0 balise"},
        // Bytes of no format, one line starting as a GPSTrack text track title.
        {"noise.txt", std::string("\x8b\x1f\xc3\r\nN-\xe8\xb1\x9c\xff,\x07\r\n\xde\xad\x00\r\n", 20), false,
         "This file is not a GPS file", "0 point\n0 balise"},
        // gpsbabel's default TrainingCenterDatabase output, a course, and its OziExplorer route.
        {"course.tcx", ReadBytes(Fixture("babel.course.tcx")), false, "holds a course of 6 track points",
         "0 point\n0 balise"},
        {"crossing.rte", ReadBytes(Fixture("babel.rte")), false, "This file is not a GPS file",
         "0 point\n0 balise"},
    };
    for (const auto& c : cases) {
        ImportSeen seen;
        QTimer::singleShot(0, [&] {
            auto* dialog = window->findChild<TfrmImport*>();
            ASSERT_NE(dialog, nullptr);
            seen.okEnabled = dialog->btOk->isEnabled();
            seen.failure = dialog->ReadFailure();
            seen.counts = dialog->lbPoints->text().toStdString();
            dialog->ptbPreview->grab().save(QCoreApplication::applicationDirPath() + "/import_" +
                                            QString::fromLatin1(c.name) + ".png");
            dialog->reject();
        });
        window->OpenImportDialog(Write(c.name, c.bytes));
        EXPECT_EQ(seen.okEnabled, c.ok) << c.name;
        EXPECT_EQ(seen.counts, c.counts) << c.name;
        if (*c.says)
            EXPECT_NE(seen.failure.find(c.says), std::string::npos) << c.name << ": " << seen.failure;
        else
            EXPECT_EQ(seen.failure, "") << c.name;
    }
    EXPECT_EQ(window->Undo().Count(), 0u);
}

// gpsbabel's NMEA log writes each fix as GPRMC (no altitude) then GPGGA (with it),
// many receivers too, others GPGGA first: either way File > Import keeps one point
// per fix with its altitude and time.
TEST_F(MainWindowGpsData, NmeaLogImportKeepsTheAltitudesWhateverTheSentenceOrder) {
    // Made by gpsbabel from reference.gpx (tests/data/gps/files/README.md):
    //   gpsbabel -i gpx -f reference.gpx -o nmea -F babel.nmea
    const std::string data = TERVOLEN_TEST_DATA; // tests/data/ui, which need not exist
    const std::string babel = ReadBytes(data.substr(0, data.rfind('/')) + "/gps/files/babel.nmea");
    ASSERT_NE(babel.find("$GPRMC,093000.000"), std::string::npos);
    ASSERT_LT(babel.find("$GPRMC,093000.000"), babel.find("$GPGGA,093000.000"));
    // The same log with each GPGGA moved before the GPRMC of its fix.
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < babel.size();) {
        const std::size_t end = std::min(babel.find('\n', at), babel.size() - 1) + 1;
        lines.push_back(babel.substr(at, end - at));
        at = end;
    }
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (lines[i].rfind("$GPGGA", 0) == 0 && lines[i - 1].rfind("$GPRMC", 0) == 0)
            std::swap(lines[i], lines[i - 1]);
    std::string ggaFirst;
    for (const std::string& line : lines)
        ggaFirst += line;
    ASSERT_LT(ggaFirst.find("$GPGGA,093000.000"), ggaFirst.find("$GPRMC,093000.000"));

    const std::vector<float> metres{1850.5f, 1990.2f, 2210.0f, 2480.7f, 2770.0f, 2650.3f};
    const struct {
        const char* order;
        std::string bytes;
    } logs[] = {{"GPRMC first", babel}, {"GPGGA first", ggaFirst}};
    for (const auto& log : logs) {
        QTimer::singleShot(0, [&] {
            auto* dialog = window->findChild<TfrmImport*>();
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(dialog->btOk->isEnabled());
            ui->answers.push_back(platform::Answer::No); // the first import is not saved
            dialog->btOk->click();
            if (dialog->isVisible()) dialog->reject();
        });
        ASSERT_TRUE(window->OpenImportDialog(Write("log.nmea", log.bytes))) << log.order;
        TRoute& doc = window->Document();
        ASSERT_EQ(doc.Points.size(), metres.size()) << log.order;
        std::size_t i = 0;
        for (const TWayPoint& p : doc.Points) {
            EXPECT_FALSE(p.Interp) << log.order << ", point " << i;
            EXPECT_NEAR(float(p.Altitude), metres[i], 0.01) << log.order << ", point " << i;
            EXPECT_NE(p.Date, 0.0) << log.order << ", point " << i;
            ++i;
        }
        EXPECT_NE(InfoRow("Lowest altitude").find("1850.5 m"), std::string::npos)
            << log.order << ": " << InfoRow("Lowest altitude");
    }
    for (const auto& m : ui->messages)
        EXPECT_TRUE(m.question) << m.text;
}

TEST_F(MainWindowGpsData, ImportAsksAboutUnsavedChangesBeforeTheDocumentGoes) {
    TRoute& doc = window->Document();
    doc.Name = "mine";
    doc.FileName = folder + "mine.vmr";
    TPos start;
    start.x = 505000;
    start.y = 4805000;
    doc.NewReleve(start, 500.0, 90.0, "kept");
    doc.Modified = true;
    const std::string path =
        Write("walk.gpx", "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
                          "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><name>Walk</name>"
                          "<trkseg><trkpt lat=\"45.1\" lon=\"3.1\"/><trkpt lat=\"45.11\" "
                          "lon=\"3.11\"/></trkseg></trk></gpx>\n");
    bool stillOpen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = window->findChild<TfrmImport*>();
        ASSERT_NE(dialog, nullptr);
        ui->answers.push_back(platform::Answer::Cancel);
        dialog->btOk->click(); // Cancel: the dialog stays, the document too
        stillOpen = dialog->isVisible();
        ui->answers.push_back(platform::Answer::Yes);
        dialog->btOk->click(); // Yes: saved first, then replaced
    });
    ASSERT_TRUE(window->OpenImportDialog(path));
    EXPECT_TRUE(stillOpen);
    std::vector<std::string> questions;
    for (const auto& m : ui->messages)
        if (m.question) questions.push_back(m.text);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_NE(questions[0].find("mine"), std::string::npos) << questions[0];
    ASSERT_EQ(written.size(), 1u) << "the changes were saved before the import";
    EXPECT_EQ(window->Document().Name, "Walk");
    EXPECT_EQ(window->Document().Points.size(), 2u);
    EXPECT_EQ(window->Undo().Count(), 1u);
}

// Closed while the file it was opened with is read, the import dialog stops the
// read and does not come back: nothing is asked or imported.
TEST_F(MainWindowGpsData, ClosingTheImportDialogDuringTheReadOfItsFileImportsNothing) {
    QTimer::singleShot(0, [&] { window->findChild<TfrmImport*>()->reject(); });
    ASSERT_FALSE(window->OpenImportDialog("", false)); // the dialog is made on first use
    auto* dialog = window->findChild<TfrmImport*>();
    ASSERT_NE(dialog, nullptr);
    std::string gpx = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
                      "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><name>Long</name><trkseg>\n";
    for (int i = 0; i < 4000; ++i)
        gpx += qorUtil::FormatC("<trkpt lat=\"%.5f\" lon=\"%.5f\"><ele>900</ele></trkpt>\n", 45.1 + 1e-5 * i,
                                3.1 + 1e-5 * i);
    const std::string path = Write("long.gpx", gpx + "</trkseg></trk></gpx>\n");
    int reports = 0;
    dialog->progressReported = [&](std::int64_t, std::int64_t) {
        if (reports++ == 0) dialog->reject();
    };
    // Shown again after the close, the dialog would wait for a user: this closes it.
    bool shownAgain = false;
    QTimer closer;
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        shownAgain = dialog->isVisible();
        dialog->reject();
    });
    closer.start(0);
    const std::string before = window->Document().Name;
    EXPECT_FALSE(window->OpenImportDialog(path));
    dialog->progressReported = nullptr;
    EXPECT_FALSE(shownAgain) << "the dialog came back after it was closed";
    EXPECT_EQ(reports, 1) << "the read ends at the close";
    EXPECT_EQ(window->Document().Name, before);
    EXPECT_TRUE(window->Document().Points.empty());
    for (const auto& m : ui->messages)
        EXPECT_FALSE(m.question) << m.text;
}

TEST_F(MainWindowGpsData, RecordedSpeedsAreTheSimulatorsOwn) {
    // A 2-mile walk of points 15 m apart, which the simulator replays ten seconds apart: 5.4 km/h.
    TGPSSimulator::Store().tracks.push_back(Walk(216, 15.0));
    StepSimulatorClock(10.0);
    GetOptions().DefaultRTDist = false;
    GetOptions().DefaultRTAngle = false; // every position is recorded
    Item("mnuRTPosition")->trigger();
    TfrmRTPosition* live = window->LivePositionWindow();
    ASSERT_NE(live, nullptr);
    live->timerRT->stop();
    for (int i = 0; i < 300; ++i) // once round the walk and back to its start
        live->timerRTTimer();
    // The walk's own speed, 5.4 km/h, within what its rounded steps allow.
    EXPECT_NEAR(live->txSpeed->text().section(' ', 0, 0).toDouble(), 5.40, 0.05)
        << live->txSpeed->text().toStdString();
    live->close();

    TRoute& doc = window->Document();
    ASSERT_GT(doc.Points.size(), 290u);
    // Each leg 15 m across and 2 m up in ten seconds.
    EXPECT_NEAR(doc.MaxSpeed(), 3.6 * std::hypot(15.0, 2.0) / 10.0, 0.02);
    // Back at the start the route opens a section: the jump is no move.
    const auto restart = std::next(doc.Points.begin(), 216);
    EXPECT_TRUE(restart->SectionStart);
    EXPECT_NEAR(restart->Dist2D.Value, std::prev(restart)->Dist2D.Value, 1e-9);
    EXPECT_NEAR((restart->Date - doc.Points.front().Date) * 86400.0, 2160.0, 0.01);
    EXPECT_NE(InfoRow("Max speed").find("5.45 km/h"), std::string::npos) << InfoRow("Max speed");
}

// Ten positions a second for a minute from 23:58:35: the caption and the recorded
// points say the time of the clock (not 00:58 the next day), and the speed shown is
// what the replay moves per second, as the recorded route's own speeds say.
TEST_F(MainWindowGpsData, TheSimulatorDatesItsPositionsByTheClock) {
    TGPSSimulator::Store().tracks.push_back(Walk(700, 1.5)); // 1.5 m a tenth of a second: 54 km/h
    GetOptions().DefaultRTDist = false;
    GetOptions().DefaultRTAngle = false; // every position is recorded
    StepSimulatorClock(0.1);
    Item("mnuRTPosition")->trigger();
    TfrmRTPosition* live = window->LivePositionWindow();
    ASSERT_NE(live, nullptr);
    live->timerRT->stop();
    while ((simulatorNow - 46371.0) * 86400.0 < 23 * 3600 + 59 * 60 + 35)
        live->timerRTTimer();
    const std::string caption = live->windowTitle().toStdString();
    EXPECT_NE(caption.find("23:59:3"), std::string::npos) << caption;
    const double kmh = live->txSpeed->text().section(' ', 0, 0).toDouble();
    EXPECT_NEAR(kmh, 54.0, 0.5) << live->txSpeed->text().toStdString();
    live->close();

    TRoute& doc = window->Document();
    ASSERT_GT(doc.Points.size(), 590u);
    EXPECT_NEAR((doc.Points.back().Date - doc.Points.front().Date) * 86400.0, 0.1 * (doc.Points.size() - 1),
                0.01);
    EXPECT_LT(doc.Points.back().Date, 46372.0) << "still the 15th";
    EXPECT_NEAR(doc.MaxSpeed(), 3.6 * std::hypot(1.5, 2.0) / 0.1, 0.5);
}

} // namespace
