#pragma once
// The view-follows-changes test: a calibrated route with releves and balises,
// the options it relies on, and the steps that each change the document or its view.
#include "../../gps/scripted_mobiles.h"
#include "map_editing_harness.h"
#include "pages_afresh.h"

#include "calibration/map_catalogue.h"
#include "calibration/windows/axis_frame_window.h"
#include "calibration/windows/grid_overlay_dialog.h"
#include "foundation/c_format.h"
#include "geodesy/semicircle.h"
#include "gps/files/gps_data.h"
#include "gps/gps_simulator.h"
#include "gps/windows/aprs_settings_dialog.h"
#include "gps/windows/gps_transfer_dialog.h"
#include "gps/windows/import_dialog.h"
#include "gps/windows/live_position_window.h"
#include "gps/windows/mobiles_window.h"
#include "output/windows/transfer_window.h"
#include "output/wren_options.h"
#include "platform/string_false_alarms.h"
#include "route/range_palette.h"
#include "route/releve_palette.h"
#include "ui/windows/balise_page.h"
#include "ui/windows/deniv_opener.h"
#include "ui/windows/deniv_window.h"
#include "ui/windows/notes_window.h"
#include "ui/windows/option_windows_openers.h"
#include "ui/windows/options_page.h"
#include "ui/windows/palettes_dialog.h"
#include "ui/windows/paste_window.h"
#include "ui/windows/point_notes_window.h"
#include "ui/windows/releve_colors_dialog.h"
#include "ui/windows/releve_dialog.h"
#include "ui/windows/releve_page.h"
#include "ui/windows/trips_dialog.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <deque>
#include <functional>
#include <optional>

namespace mainWindowTest {

struct TStep;

struct ViewFollowsChanges : ::testing::Test, MapEditingHarness {
    void SetUp() override {
        ShowUtmGrid();
        TOptions& o = GetOptions();
        o.ShowAlt = true; // the points' altitudes are drawn beside them
        o.ShowRef = false;
        o.RoutePalette = pmNone;
        o.DistanceUnit = duMeters;
        o.Feet = false;
        o.DefaultGPSModel = 2; // the receiver simulator
        o.SendAPRSPosition = false;
        o.DefaultRTScroll = false;
        o.DefaultRTCenter = false;
        o.DefaultRTDist = true; // a position is recorded 60 m from the last one
        o.DefaultDistanceThreshold = 60.0;
        o.DefaultRTAngle = false;
        GetRelevePalette()->Rules = {{"fox", 0x0000FF}};
        TGPSSimulator::Store() = {};
        // Documents are read and written by the program's own reader and writer.
        window->SetDocumentFiles({[](TRoute& doc, const std::string& file, platform::TProgress& progress) {
                                      return doc.ReadDocument(file, progress);
                                  },
                                  [](TRoute& doc, const std::string& file, platform::TProgress& progress) {
                                      return doc.WriteDocument(file, platform::TNameOrigin::User, progress);
                                  }});
        Item("mnuShowAlt")->setChecked(true);
        ShowCalibratedRoute({kPoints[0], kPoints[1], kPoints[2], kPoints[3]});
        std::next(Doc().Points.begin(), 2)->Altitude = 1400.0f;
        std::next(Doc().Points.begin(), 3)->Altitude = 1300.0f;
        Doc().NewReleve(MapAt(QPoint(450, 300)), 60.0, 90.0, "c");
        Doc().NewReleve(MapAt(QPoint(450, 360)), 60.0, 90.0, "d");
        AddBalise(QPoint(500, 60), "b0");
        AddBalise(QPoint(560, 60), "b1");
        Doc().ComputeDistances();
        Doc().RecalcScreen();
        window->RefreshEditingPages();
        OptionsSet();
        QApplication::processEvents();
    }
    // Options set here show on the Options page as options read at start-up do.
    void OptionsSet() { Options().TransferOptions(true); }
    void TearDown() override {
        if (TfrmRTPosition* live = window->LivePositionWindow()) live->close();
        TGPSSimulator::Store() = {};
        GetWrenOptions().SetDefault();
        GetOptions() = saved;
        *GetRelevePalette() = releveColours;
        *GetSlopePalette() = slopes;
        if (maps) {
            GetMapArchive().maps = *maps;
            GetMapArchive().dirty = false;
        }
    }

    TRoute& Doc() { return window->Document(); }
    TPointPanel& Panel() { return window->PointPanel(); }
    TCalibrationPage& Calibration() { return window->CalibrationPage(); }
    TOptionsPage& Options() { return *window->findChild<TOptionsPage*>(QStringLiteral("optionsPage")); }
    TWayPoint& PointAt(int i) { return *std::next(Doc().Points.begin(), i); }
    template <class Widget = QWidget> Widget* Named(const char* name) {
        return window->findChild<Widget*>(QLatin1String(name));
    }
    void Open(const char* page) { window->ShowPage(page); }

    STRING_FALSE_ALARMS_OFF
    void AddBalise(QPoint at, const std::string& name) {
        TWayPoint b(MapAt(at), TAltitude(500.0f), false, false, name, "", "", Doc().Scaler);
        Doc().BaliseSets[0].Points.push_back(b);
    }
    STRING_FALSE_ALARMS_ON

    // A text typed into a field and the field left.
    static void Type(QLineEdit* field, const QString& text) {
        field->setText(text);
        field->setModified(true);
        emit field->textEdited(text);
        emit field->editingFinished();
    }
    static QString Number(double value) { return QString::number(value, 'f', 0); }

    // The GPS position of a picture pixel of the map.
    TSemicircle At(QPoint pixel, float altitude = 1000.0f) {
        TSemicircle p{};
        EXPECT_TRUE(MapAt(pixel).GetSemicircle(p, Doc().Scaler));
        p.alt = altitude;
        return p;
    }
    // A GPX file with one track through the pixels given and one waypoint.
    std::string GpxFile(const std::string& name, std::initializer_list<QPoint> track, QPoint waypoint) {
        std::string gpx = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
                          "xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
        const auto place = [&](const char* tag, QPoint pixel) {
            const TSemicircle p = At(pixel);
            return qorUtil::FormatC("<%s lat=\"%.8f\" lon=\"%.8f\"><ele>900</ele>", tag,
                                    SemicirclesToDegrees(p.lat), SemicirclesToDegrees(p.lon));
        };
        gpx += place("wpt", waypoint) + "<name>W</name></wpt>\n<trk><name>Walk</name><trkseg>\n";
        for (const QPoint pixel : track)
            gpx += place("trkpt", pixel) + "</trkpt>\n";
        gpx += "</trkseg></trk></gpx>\n";
        const std::string path = folder + name;
        WriteBytes(path, gpx);
        return path;
    }
    // Runs `answer` on the modal dialog of the command that `open` starts. A dialog
    // that handles events while it is made is looked for until it shows, and one
    // that works as it opens until it is idle.
    template <class Dialog>
    void WithDialog(const std::function<void(Dialog&)>& answer, std::function<void()> open) {
        bool seen = false;
        QTimer look;
        look.setInterval(0);
        QObject::connect(&look, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            auto* dialog = qobject_cast<Dialog*>(modal);
            if constexpr (requires { dialog->Busy(); })
                if (dialog && dialog->Busy()) return;
            look.stop();
            if (!dialog) {
                ADD_FAILURE() << "another window is open: " << modal->objectName().toStdString();
                modal->close();
                return;
            }
            seen = true;
            answer(*dialog);
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                dialog->close();
            }
        });
        look.start();
        open();
        EXPECT_TRUE(seen) << "the dialog opened";
    }

    // The view as shown, and the same state drawn without the kept pixels.
    QImage Shown() { return ShownView(); }
    QImage DrawnAnew() {
        window->InvalidateMap();
        return Shown();
    }
    // A button that waits for a map click, and the click.
    void ClickAfter(QAbstractButton* button, QPoint at) {
        button->click();
        Click(at);
    }

    static constexpr QPoint kPoints[] = {{100, 100}, {200, 100}, {300, 200}, {380, 120}};
    TOptions saved = GetOptions();
    TRelevePalette releveColours = *GetRelevePalette();
    TSlopePalette slopes = *GetSlopePalette();
    std::deque<TGPSWayPoint> mobiles;
    std::optional<std::vector<TMapInfo>> maps; // the catalogue, given back
    // The steps, in the order they run: the route page and the mouse, the menus
    // and the options page, the other pages, then receivers and the document replaced.
    static std::vector<TStep> RouteSteps();
    static std::vector<TStep> MenuSteps(const std::string& trip);
    static std::vector<TStep> PageSteps(const std::string& beacons);
    static std::vector<TStep> DocumentSteps(const std::string& saved, const std::string& other);
};

struct TStep {
    const char* name;
    std::function<void(ViewFollowsChanges&)> prepare; // what the step needs, drawn anew before it
    std::function<void(ViewFollowsChanges&)> run;
};

using T = ViewFollowsChanges;

} // namespace mainWindowTest
