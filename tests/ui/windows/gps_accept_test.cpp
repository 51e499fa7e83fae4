// GPS > Transfer data, Accept with the simulator through the main window: the
// Accept is refused only when, as chosen, it would bring nothing; waypoints on
// the map, or a track concatenated to the route, are brought. Its question
// about the document's releves is the program's own text.
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "gps/windows/gps_transfer_dialog.h"
#include "gps_simulator_window.h"
#include "route/undo.h"
#include "ui/windows/window_progress.h"

#include <QApplication>
#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace mainWindowTest;

namespace {

struct GpsAccept : ::testing::Test, SimulatorWindow {
    // Five points northward, 22 degrees north of the map.
    TGPSTrack FarTrack() {
        TGPSTrack track;
        track.name = "FAR";
        for (int i = 0; i < 5; ++i) {
            TSemicircle p = At(505000, 4803000 + 100.0 * i);
            p.lat += 1 << 22;
            track.points.push_back(p);
        }
        track.points.front().newSegment = true;
        return track;
    }
    TGPSWayPoint Waypoint(const std::string& name, double x, double y) {
        TGPSWayPoint w;
        w.name = name;
        w.position = At(x, y);
        return w;
    }
    // Opens GPS > Transfer data, reads the log and the waypoints, sets the boxes
    // and presses Accept; true when the dialog closed.
    bool Accept(bool concatenate, bool embed) {
        bool closed = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TfrmGPS*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->btGetTrack->click();
            dialog->btReadWaypoints->click();
            dialog->chkNoOut->setChecked(true);
            dialog->chkFiltre->setChecked(false);
            dialog->chkCumul->setChecked(concatenate);
            dialog->chkEmbed->setChecked(embed);
            dialog->btOk->click();
            closed = !dialog->isVisible();
            if (!closed) {
                ui->answers = {platform::Answer::No};
                dialog->btCancel->click();
            }
        });
        Item("mnuShowGPS")->trigger();
        return closed;
    }
    std::size_t Balises() { return window->Document().BaliseSets.front().Points.size(); }
};

// The track lies off the map, and "Remove points out of map" drops it whole.
TEST_F(GpsAccept, WhatTheAcceptWouldBringDecidesWhetherItIsRefused) {
    const struct {
        const char* what;
        std::vector<TGPSWayPoint> waypoints;
        bool concatenate;
        bool embed;
        bool refused;
        std::size_t points;  // the route's after it
        std::size_t balises; // added
    } cases[] = {
        {"nothing else", {}, false, true, true, 3, 0},
        {"nothing else, concatenated", {}, true, true, true, 3, 0},
        {"waypoints on the map",
         {Waypoint("W1", 506000, 4806000), Waypoint("W2", 507000, 4806000)},
         false,
         true,
         false,
         0,
         2},
        {"a waypoint on the route, concatenated", {Waypoint("ON", 504100, 4804000)}, true, true, false, 4, 0},
        {"a waypoint on the route, concatenated, kept as a balise",
         {Waypoint("ON", 504100, 4804000)},
         true,
         false,
         false,
         3,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshDocument();
        TGPSSimulator::Store() = {};
        TGPSSimulator::Store().tracks = {FarTrack()};
        TGPSSimulator::Store().waypoints = c.waypoints;
        const std::size_t balises = Balises();
        const std::size_t undos = window->Undo().Count();
        ui->messages.clear();
        const bool closed = Accept(c.concatenate, c.embed);
        EXPECT_EQ(closed, !c.refused);
        if (c.refused) {
            ASSERT_FALSE(ui->messages.empty());
            EXPECT_EQ(ui->messages.front().text, LoadStr(strid::GpsDataOffMap));
            EXPECT_EQ(window->Undo().Count(), undos);
        } else {
            EXPECT_EQ(window->Undo().Count(), undos + 1);
        }
        EXPECT_EQ(window->Document().Points.size(), c.points);
        EXPECT_EQ(Balises(), balises + c.balises);
    }
}

// A document with releves: Accept asks first, in the program's words; No leaves them.
TEST_F(GpsAccept, TheQuestionAboutTheRelevesIsTheProgramsText) {
    TReleve releve;
    TWayPoint start;
    start.Pos.x = 504000;
    start.Pos.y = 4804000;
    releve.AddPoint(start, window->Document().Scaler);
    window->Document().AddReleve(releve);
    TGPSSimulator::Store().waypoints = {Waypoint("W1", 506000, 4806000)};
    ui->answers = {platform::Answer::No};
    EXPECT_FALSE(Accept(false, true));
    ASSERT_FALSE(ui->messages.empty());
    EXPECT_TRUE(ui->messages.front().question);
    EXPECT_EQ(ui->messages.front().text, LoadStr(strid::AskReplaceRelevesByGpsData));
    EXPECT_EQ(window->Document().Releves.size(), 1u);
}

// Accept converts the data once, whether it brings them or a filter leaves nothing to
// bring and it says why: the gauge climbs once.
TEST_F(GpsAccept, TheDataAreConvertedOnce) {
    const struct {
        const char* what;
        bool offMap;
        bool dayFilter; // the points are undated: the day's filter drops every one
        int refusal;    // 0: brought
    } cases[] = {
        {"a track brought", false, false, 0},
        {"a track off the map", true, false, strid::GpsDataOffMap},
        {"a track before the day", false, true, strid::GpsDataBeforeFilterDate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshDocument();
        // 700 points a metre apart: the gauge moves at the 256th and the 512th.
        TGPSTrack track;
        track.name = "LONG";
        for (int i = 0; i < 700; ++i) {
            TSemicircle p = At(504000 + i, 4805000);
            if (c.offMap) p.lat += 1 << 22;
            track.points.push_back(p);
        }
        TGPSSimulator::Store() = {};
        TGPSSimulator::Store().tracks = {track};
        ui->messages.clear();
        std::vector<int> gauge;
        bool closed = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TfrmGPS*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->btGetTrack->click();
            dialog->chkNoOut->setChecked(true);
            dialog->chkFiltre->setChecked(c.dayFilter);
            dialog->chkCumul->setChecked(false);
            dialog->chkEmbed->setChecked(false);
            const QMetaObject::Connection watching = QObject::connect(
                dialog->cgProgress, &QProgressBar::valueChanged, [&](int v) { gauge.push_back(v); });
            dialog->btOk->click();
            QObject::disconnect(watching);
            closed = !dialog->isVisible();
            if (!closed) {
                ui->answers = {platform::Answer::No};
                dialog->btCancel->click();
            }
        });
        Item("mnuShowGPS")->trigger();
        int climbs = 0;
        int last = 0;
        for (int v : gauge) {
            if (v > 0 && (last == 0 || v < last)) ++climbs;
            last = v;
        }
        EXPECT_EQ(climbs, 1) << [&] {
            std::string values;
            for (int v : gauge)
                values += std::to_string(v) + " ";
            return values;
        }();
        EXPECT_EQ(closed, c.refusal == 0);
        if (c.refusal != 0) {
            ASSERT_FALSE(ui->messages.empty());
            EXPECT_EQ(ui->messages.front().text, LoadStr(c.refusal));
            EXPECT_EQ(window->Document().Points.size(), 3u);
        } else {
            EXPECT_EQ(window->Document().Points.size(), 700u);
        }
    }
}

} // namespace

// Accept asks about the document's changes first. Saved with Yes, the save runs under the
// dialog, which keeps the main window's Stop out of reach: the dialog's Escape and close
// box are that Stop. The save stops, nothing is brought, the document stays modified, and
// the dialog stays with the data read, usable again, as after the window's own Stop.
TEST_F(GpsAccept, EscapeOrTheCloseBoxDuringTheSaveBeforeTheAcceptStopsTheSave) {
    // A slow disk: the save lets events through for Stop until the whole is written.
    int saved = 0;
    window->SetDocumentFiles(
        {ReadTestDocument, [&](TRoute& doc, const std::string& path, platform::TProgress& progress) {
             constexpr int kSteps = 300;
             for (int i = 0; i < kSteps; ++i) {
                 QThread::msleep(5);
                 progress.Report(i, kSteps);
                 if (progress.Cancelled()) return false;
             }
             ++saved;
             doc.FileName = path;
             doc.Modified = false;
             return true;
         }});
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "the close box" : "Escape");
        FreshDocument();
        window->Document().FileName = folder + "mine.vmr";
        window->Document().Modified = true;
        TGPSSimulator::Store() = {};
        TGPSSimulator::Store().waypoints = {Waypoint("W1", 506000, 4806000)};
        const std::size_t balises = Balises();
        const std::size_t undos = window->Undo().Count();
        bool stopAsked = false;
        bool stayed = false;
        bool usable = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TfrmGPS*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->btReadWaypoints->click();
            dialog->chkNoOut->setChecked(true);
            dialog->chkFiltre->setChecked(false);
            QTimer during;
            during.setInterval(10);
            QObject::connect(&during, &QTimer::timeout, [&] {
                if (stopAsked || TWindowProgress::StopButton(*window)->isHidden()) return;
                stopAsked = true;
                if (closeBox)
                    dialog->close();
                else
                    QTest::keyClick(dialog, Qt::Key_Escape);
            });
            during.start();
            ui->answers = {platform::Answer::Yes}; // save the changes first
            dialog->btOk->click();
            during.stop();
            stayed = dialog->isVisible();
            usable = dialog->isEnabled() && dialog->btOk->isEnabled();
            ui->answers = {platform::Answer::No};
            dialog->btCancel->click();
        });
        Item("mnuShowGPS")->trigger();
        ASSERT_TRUE(stopAsked) << "the save ran while the dialog showed";
        EXPECT_TRUE(stayed) << "the dialog went";
        EXPECT_TRUE(usable) << "the dialog stayed held";
        EXPECT_EQ(saved, 0);
        EXPECT_TRUE(window->Document().Modified);
        EXPECT_EQ(Balises(), balises) << "the Accept went on";
        EXPECT_EQ(window->Undo().Count(), undos);
    }
}
