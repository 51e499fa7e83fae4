// Every way the user changes the document or how it is shown ends with the map
// view showing it, pixel for pixel as a drawing made anew, the grid on, and with
// every page and open window showing what the same page filled afresh shows: the menu
// commands, the dialogs closed with OK, the pages' controls, the mouse on the
// map, undo, import, the transfer's Accept and the live recording. The view keeps
// what it painted between repaints, so a change that the view is not told of
// shows the old drawing.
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

using namespace mainWindowTest;

namespace {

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
};

struct TStep {
    const char* name;
    std::function<void(ViewFollowsChanges&)> prepare; // what the step needs, drawn anew before it
    std::function<void(ViewFollowsChanges&)> run;
};

using T = ViewFollowsChanges;

} // namespace

// The steps run in turn on one window, each on what the steps before it left.
TEST_F(ViewFollowsChanges, EveryChangeShowsAsADrawingMadeAnew) {
    const std::string saved = folder + "saved.vmr";
    const std::string other = folder + "other.png";
    const std::string beacons = folder + "beacons.gpx";
    const std::string trip = folder + "trip.vmr";
    const auto none = [](T&) {};
    const TStep steps[] = {
        // ---- The route page and the mouse on the map ----
        {"Page Down", none, [](T& t) { t.window->FormKeyDown(Qt::Key_PageDown, Qt::NoModifier); }},
        {"> button", none, [](T& t) { t.Panel().btRight->click(); }},
        {"< button", none, [](T& t) { t.Panel().btLeft->click(); }},
        {"x typed", none, [](T& t) { T::Type(t.Panel().txX, T::Number(MapAt(QPoint(230, 130)).x)); }},
        {"y typed", none, [](T& t) { T::Type(t.Panel().txY, T::Number(MapAt(QPoint(230, 150)).y)); }},
        {"altitude typed", none, [](T& t) { T::Type(t.Panel().txZ, QStringLiteral("1500")); }},
        {"Interpol. ticked", none, [](T& t) { t.Panel().chkInter->click(); }},
        {"name typed", none, [](T& t) { T::Type(t.Panel().txNom, QStringLiteral("Col")); }},
        {"symbol chosen", none,
         [](T& t) {
             t.Panel().cbPointSymbols->setCurrentIndex(1);
             emit t.Panel().cbPointSymbols->activated(1);
         }},
        {"colour chosen", none,
         [](T& t) {
             t.ui->colourAnswers.push_back(0x00FF00);
             t.Panel().panPointColor->ChooseAndNotify();
         }},
        {"Default col. ticked", none, [](T& t) { t.Panel().chkDefaultColor->click(); }},
        {"New section ticked", none, [](T& t) { t.Panel().chkStart->click(); }},
        {"altitude typed on a route coloured by altitude",
         [](T& t) {
             GetOptions().RoutePalette = pmRelativeAltitudes;
             t.OptionsSet();
             t.window->SetCurrentPoint(std::next(t.Doc().Points.begin(), 3));
         },
         [](T& t) { T::Type(t.Panel().txZ, QStringLiteral("2500")); }},
        {"interpolation on a route coloured by altitude", none, [](T& t) { t.Panel().chkInter->click(); }},
        {"point dragged",
         [](T& t) {
             GetOptions().RoutePalette = pmNone;
             t.OptionsSet();
             t.window->SetCurrentPoint(t.Doc().Points.begin());
         },
         [](T& t) {
             t.Press(kPoints[0]);
             t.MoveHeld(kPoints[0] + QPoint(20, 30));
             t.Release(kPoints[0] + QPoint(20, 30));
         }},
        {"Shift-drag selection", none,
         [](T& t) {
             t.Press(QPoint(190, 60), Qt::LeftButton, Qt::ShiftModifier);
             t.MoveHeld(QPoint(260, 120), Qt::LeftButton, Qt::ShiftModifier);
             t.MoveHeld(QPoint(420, 260), Qt::LeftButton, Qt::ShiftModifier);
             t.Release(QPoint(420, 260), Qt::LeftButton, Qt::ShiftModifier);
         }},
        {"click on a point", none, [](T& t) { t.Click(kPoints[0] + QPoint(20, 30)); }},
        {"New button and a map click", none, [](T& t) { t.ClickAfter(t.Panel().btAdd, QPoint(520, 300)); }},
        {"Insert button and a map click", none,
         [](T& t) {
             t.window->CancelCaptureMode();
             t.ClickAfter(t.Panel().btInsert, QPoint(250, 330));
         }},
        {"Click button and a map click", none,
         [](T& t) {
             t.window->CancelCaptureMode();
             t.ClickAfter(t.Panel().btPointClic, QPoint(150, 350));
         }},
        {"Delete button",
         [](T& t) {
             t.window->CancelCaptureMode();
             t.window->SetCurrentPoint(std::next(t.Doc().Points.begin(), 2));
         },
         [](T& t) { t.Panel().btSuppr->click(); }},
        {"brightness up", none, [](T& t) { t.Named<QToolButton>("tbtBrightPlus")->click(); }},
        {"zoom in", none, [](T& t) { t.Named<QPushButton>("btPlus")->click(); }},
        {"zoom 100 %", none, [](T& t) { t.Named<QPushButton>("btNoZoom")->click(); }},
        // ---- The Edit menu and undo ----
        {"Select all", none, [](T& t) { t.Item("mnuSelectAll")->trigger(); }},
        {"Reverse route", none, [](T& t) { t.Item("mnuReverseRoute")->trigger(); }},
        {"Define current position as start point",
         [](T& t) { t.window->SetCurrentPoint(std::next(t.Doc().Points.begin(), 2)); },
         [](T& t) { t.Item("mnuChangeStartPoint")->trigger(); }},
        {"Merge all sections",
         [](T& t) {
             std::next(t.Doc().Points.begin(), 3)->SectionStart = true;
             t.window->DocumentChangedByDialog();
         },
         [](T& t) { t.Item("mnuRemoveSections")->trigger(); }},
        {"Delete point names",
         [](T& t) {
             t.PointAt(1).Name = "Col";
             t.window->DocumentChangedByDialog();
         },
         [](T& t) { t.Item("mnuDeletePointNames")->trigger(); }},
        {"Altitudes smoothing",
         [](T& t) {
             for (int i = 0; i < int(t.Doc().Points.size()); ++i) {
                 t.PointAt(i).Interp = false;
                 t.PointAt(i).Altitude = i % 2 ? 2000.0f : 1000.0f;
             }
             t.window->DocumentChangedByDialog();
         },
         [](T& t) { t.Item("mnuSmooth1")->trigger(); }},
        {"Delete all points", none,
         [](T& t) {
             t.ui->answers.push_back(platform::Answer::Yes);
             t.Item("mnuDeleteAll")->trigger();
         }},
        {"Undo", none, [](T& t) { t.Item("mnuUndo")->trigger(); }},
        // ---- The Display and Options menus ----
        {"Show un-named points with altitude (off)", none, [](T& t) { t.Item("mnuShowAlt")->trigger(); }},
        {"Show un-named points with altitude (on)", none, [](T& t) { t.Item("mnuShowAlt")->trigger(); }},
        {"Grid overlay, OK", none,
         [](T& t) {
             t.WithDialog<TfrmSpecialGrid>(
                 [](TfrmSpecialGrid& dialog) {
                     dialog.cbStep->setCurrentIndex(dialog.cbStep->findText(QStringLiteral("0.25")));
                     dialog.btOk->click();
                 },
                 [&t] { t.Item("mnuSpecialGrid")->trigger(); });
         }},
        {"Palettes, OK",
         [](T& t) {
             GetOptions().RoutePalette = pmSlopes;
             GetSlopePalette()->Intervals = {{-100, 100, 0x00FF00}};
             t.OptionsSet();
         },
         [](T& t) {
             t.WithDialog<TfrmPalettes>(
                 [](TfrmPalettes& dialog) {
                     dialog.btDefaultClick();
                     dialog.btOkClick();
                 },
                 [&t] { t.Item("mnuPalettes")->trigger(); });
         }},
        {"Overlay with other routes, OK",
         [trip](T& t) {
             GetOptions().RoutePalette = pmNone;
             t.OptionsSet();
             TRoute other;
             other.Scaler.Assign(t.Doc().Scaler);
             other.AddPoint(MapAt(QPoint(60, 300)), TAltitude(800.0f), false, false, "", "");
             other.AddPoint(MapAt(QPoint(300, 380)), TAltitude(800.0f), false, false, "", "");
             ASSERT_TRUE(other.WriteDocument(trip, platform::TNameOrigin::User));
         },
         [trip](T& t) {
             t.WithDialog<TfrmTrips>(
                 [trip](TfrmTrips& dialog) {
                     dialog.AddFiles({trip});
                     dialog.accept();
                 },
                 [&t] { t.Item("mnuTrips")->trigger(); });
         }},
        {"point notes typed", none,
         [](T& t) {
             t.Item("mnuPointNotes")->trigger();
             auto* notes = t.window->findChild<TfrmPointNotes*>();
             ASSERT_NE(notes, nullptr);
             notes->memNotes->setPlainText(QStringLiteral("a spring"));
             notes->memNotes->document()->setModified(true);
             notes->CommitNotes();
             notes->close();
         }},
        {"Hide tabs", none, [](T& t) { t.Item("mnuHideTabs")->trigger(); }},
        {"Show tabs", none, [](T& t) { t.Item("mnuHideTabs")->trigger(); }},
        // ---- The options page ----
        {"route colour chosen", [](T& t) { t.Open("tabOptions"); },
         [](T& t) {
             TOptionsPage& page = t.Options();
             page.cbColors->setCurrentIndex(0);
             page.cbColorsClick();
             page.panColors->SetColour(page.panColors->Colour() ^ 0xFFFFFF);
             page.OnChangeOption(page.panColors);
         }},
        {"pen width chosen", none,
         [](T& t) {
             TOptionsPage& page = t.Options();
             page.cbSizes->setCurrentIndex(0);
             page.cbColorsClick();
             page.udSize->setValue(page.udSize->value() + 3);
         }},
        {"route palette chosen", none,
         [](T& t) {
             TOptionsPage& page = t.Options();
             page.cbRoutePalette->setCurrentIndex(pmRelativeAltitudes);
             page.OnChangeOption(page.cbRoutePalette);
         }},
        {"transparency ticked", none,
         [](T& t) {
             TOptionsPage& page = t.Options();
             page.chkTransparent->setChecked(!page.chkTransparent->isChecked());
             page.OnChangeOption(page.chkTransparent);
         }},
        {"referential shown", none,
         [](T& t) {
             TOptionsPage& page = t.Options();
             page.chkRepere->setChecked(!page.chkRepere->isChecked());
             page.OnChangeOption(page.chkRepere);
         }},
        {"options Undo", none, [](T& t) { t.Options().btRestoreOptions->click(); }},
        // ---- The releves page and the releve dialogs ----
        {"releve chosen in the list", [](T& t) { t.Open("tabReleve"); },
         [](T& t) {
             QTreeWidget* list = t.window->RelevePage()->List();
             list->setCurrentItem(list->topLevelItem(0));
         }},
        {"releve renamed", none,
         [](T& t) { t.window->RelevePage()->List()->topLevelItem(0)->setText(0, QStringLiteral("Ridge")); }},
        {"releve comment typed", none,
         [](T& t) { T::Type(t.Named<QLineEdit>("txReleveComment"), QStringLiteral("fox den")); }},
        {"releve azimuth typed", none, [](T& t) { T::Type(t.window->RelevePage()->AzimuthEdit(), "180"); }},
        {"releve distance typed", none, [](T& t) { T::Type(t.window->RelevePage()->DistanceEdit(), "90"); }},
        {"Add Record, OK", none,
         [](T& t) {
             t.Item("mnuReleveManuel")->trigger();
             auto* dialog = t.window->findChild<TfrmReleve*>();
             ASSERT_NE(dialog, nullptr);
             dialog->opClic->setChecked(true);
             dialog->cbPointFormat->setCurrentIndex(-1); // the document's own grid
             dialog->txX->setText(T::Number(MapAt(QPoint(300, 300)).x));
             dialog->txY->setText(T::Number(MapAt(QPoint(300, 300)).y));
             dialog->txReleve->setText(QStringLiteral("70"));
             dialog->txAzimut->setText(QStringLiteral("45"));
             dialog->chkAutoSave->setChecked(false);
             dialog->findChild<QPushButton*>(QStringLiteral("btOk"))->click();
             ASSERT_EQ(t.Doc().Releves.size(), 3u);
         }},
        {"Record colors, OK", none,
         [](T& t) {
             t.WithDialog<TfrmReleveColors>(
                 [](TfrmReleveColors& dialog) {
                     dialog.btAddClick();
                     dialog.txFrom->setText(QStringLiteral("d"));
                     dialog.txFrom->setModified(true);
                     emit dialog.txFrom->editingFinished();
                     dialog.btOkClick();
                 },
                 [&t] { t.Item("mnuReleveColors")->trigger(); });
         }},
        {"releve deleted", none, [](T& t) { t.Named<QPushButton>("btReleveDelete")->click(); }},
        // ---- The balises page ----
        {"balise chosen in the tree", [](T& t) { t.Open("tabBalises"); },
         [](T& t) {
             QTreeWidget* tree = t.window->BalisePage()->Tree();
             tree->setCurrentItem(tree->topLevelItem(0)->child(0));
         }},
        {"balise x typed", none,
         [](T& t) { T::Type(t.Named<QLineEdit>("txBaliseX"), T::Number(MapAt(QPoint(470, 90)).x)); }},
        {"balise symbol chosen", none,
         [](T& t) {
             auto* symbols = t.Named<QComboBox>("cbSymbols");
             symbols->setCurrentIndex(2);
             emit symbols->activated(2);
         }},
        {"balise renamed in the tree", none,
         [](T& t) {
             QTreeWidget* tree = t.window->BalisePage()->Tree();
             ASSERT_NE(tree->currentItem(), nullptr);
             tree->currentItem()->setText(0, QStringLiteral("Spring"));
         }},
        {"New balise and a map click", none,
         [](T& t) { t.ClickAfter(t.Named<QPushButton>("btAddBalise"), QPoint(540, 180)); }},
        {"balise deleted", none, [](T& t) { t.Named<QPushButton>("btDelBalise")->click(); }},
        {"balise names hidden",
         [](T& t) {
             QTreeWidget* tree = t.window->BalisePage()->Tree();
             tree->setCurrentItem(tree->topLevelItem(0));
         },
         [](T& t) { t.Named<QToolButton>("tbtBaliseSetShowNames")->click(); }},
        {"balises hidden", none, [](T& t) { t.Named<QToolButton>("tbtBaliseSetVisible")->click(); }},
        {"balises shown", none, [](T& t) { t.Named<QToolButton>("tbtBaliseSetVisible")->click(); }},
        {"beacon file included", [](T& t) { t.GpxFile("beacons.gpx", {}, QPoint(420, 30)); },
         [beacons](T& t) {
             t.ui->fileAnswers.push_back({beacons});
             t.Named<QToolButton>("tbtIncludeBaliseFile")->click();
             ASSERT_EQ(t.Doc().BaliseSets.size(), 2u);
         }},
        {"beacon file reloaded",
         [](T& t) {
             t.GpxFile("beacons.gpx", {}, QPoint(330, 40));
             QTreeWidget* tree = t.window->BalisePage()->Tree();
             tree->setCurrentItem(tree->topLevelItem(1));
         },
         [](T& t) { t.Named<QToolButton>("tbtRefreshBaliseFile")->click(); }},
        {"beacon file removed", none, [](T& t) { t.Named<QToolButton>("tbtRemoveBaliseFile")->click(); }},
        // ---- The calibration page ----
        {"grid checking shown", [](T& t) { t.Open("tabScale"); },
         [](T& t) { t.Calibration().chkShowGrid->click(); }},
        {"grid checking hidden", none, [](T& t) { t.Calibration().chkShowGrid->click(); }},
        // The step of the check grid is that of an N-point calibration's own grid.
        {"grid checking step",
         [](T& t) {
             TScaler& s = t.Doc().Scaler;
             s.fit.points.clear();
             for (const QPoint corner : {QPoint(0, 400), QPoint(600, 400), QPoint(0, 0), QPoint(600, 0)}) {
                 TGridPos grid;
                 grid.gridType = GridUTM;
                 grid.x = MapAt(corner).x;
                 grid.y = MapAt(corner).y;
                 s.fit.points.push_back({TPixelPos{double(corner.x()), double(corner.y())}, grid});
             }
             s.fitted = true;
             s.frameAdjusting = true;
             s.Recalculate();
             t.window->RefreshScalerPage();
         },
         [](T& t) {
             QComboBox* step = t.Calibration().cbStep;
             const QString other = step->currentText() == QStringLiteral("0.05") ? QStringLiteral("0.10")
                                                                                 : QStringLiteral("0.05");
             step->setCurrentIndex(step->findText(other));
         }},
        {"axis frame nudged",
         [](T& t) {
             TScaler& s = t.Doc().Scaler;
             s.fitted = s.frameAdjusting = false;
             s.Recalculate();
             t.window->RefreshScalerPage();
         },
         [](T& t) {
             t.Calibration().btCal->click();
             auto* frame = t.window->findChild<TfrmCal*>();
             ASSERT_NE(frame, nullptr);
             for (int i = 0; i < 8; ++i)
                 frame->btMoveClick(frame->btLeft);
         }},
        {"calibration cancelled", none, [](T& t) { t.Calibration().btCancel->click(); }},
        {"frame origin clicked on the map", none,
         [](T& t) { t.ClickAfter(t.Calibration().btPoint1, QPoint(30, 370)); }},
        {"calibration applied, screen coordinates", none,
         [](T& t) {
             t.Calibration().rdgApresScreen->setChecked(true);
             t.Calibration().btApply->click();
         }},
        {"Undo of the calibration", none, [](T& t) { t.Item("mnuUndo")->trigger(); }},
        // ---- Receivers and stations ----
        {"GPS transfer, Accept",
         [](T& t) {
             TGPSTrack track;
             track.name = "Walk";
             for (const QPoint p : {QPoint(80, 250), QPoint(180, 280), QPoint(260, 330)})
                 track.points.push_back(t.At(p));
             track.points.front().newSegment = true;
             TGPSSimulator::Store().tracks.push_back(track);
             t.Doc().Modified = false; // Accept asks nothing of the changes before
         },
         [](T& t) {
             t.WithDialog<TfrmGPS>(
                 [&t](TfrmGPS& transfer) {
                     transfer.btGetTrack->click();
                     t.ui->answers.push_back(platform::Answer::Yes); // the releves are replaced
                     transfer.btOk->click();
                 },
                 [&t] { t.Item("mnuShowGPS")->trigger(); });
         }},
        {"live position shown",
         [](T& t) {
             TGPSTrack track;
             for (int i = 0; i < 6; ++i)
                 track.points.push_back(t.At(QPoint(120 + 40 * i, 370)));
             TGPSSimulator::Store() = {};
             TGPSSimulator::Store().tracks.push_back(track);
         },
         [](T& t) {
             t.Item("mnuRTPosition")->trigger();
             ASSERT_NE(t.window->LivePositionWindow(), nullptr);
             t.window->LivePositionWindow()->timerRT->stop();
             if (!t.window->LivePositionWindow()->GetCurrentPosition())
                 t.window->LivePositionWindow()->timerRTTimer();
         }},
        // 40 m a fix: the second is shown, the third recorded too.
        {"live recording step", none,
         [](T& t) {
             t.window->LivePositionWindow()->timerRTTimer();
             const std::size_t points = t.Doc().Points.size();
             t.window->LivePositionWindow()->timerRTTimer();
             EXPECT_EQ(t.Doc().Points.size(), points + 1);
         }},
        {"live position moved", none, [](T& t) { t.window->LivePositionWindow()->timerRTTimer(); }},
        {"live point added", none, [](T& t) { t.window->LivePositionWindow()->btAdd->click(); }},
        {"live window closed", none, [](T& t) { t.window->LivePositionWindow()->close(); }},
        {"mobile heard",
         [](T& t) {
             auto* stations = new TfrmMobiles(t.window.get());
             stations->SourceFactory = [&t] { return std::make_unique<TScriptedMobiles>(&t.mobiles); };
             TGPSWayPoint report;
             report.name = "F4ABC";
             report.position = t.At(QPoint(350, 260));
             report.position.date = 46000.5;
             t.mobiles.push_back(report);
         },
         [](T& t) {
             t.Item("mnuAPRS")->trigger();
             auto* stations = t.window->findChild<TfrmMobiles*>();
             stations->PollTimer()->stop();
             stations->tmMobilePollTimer();
             stations->close();
         }},
        {"Mobiles configuration, labels hidden, OK", none,
         [](T& t) {
             t.WithDialog<TfrmAPRSConfig>(
                 [](TfrmAPRSConfig& dialog) {
                     dialog.chkMobileLabel->setChecked(!dialog.chkMobileLabel->isChecked());
                     dialog.btOkClick();
                 },
                 [&t] { t.Item("mnuAPRSConfig")->trigger(); });
         }},
        // The route goes to the handheld's folder and its track comes back as the document.
        {"handheld transfer, Import and close",
         [](T& t) {
             ASSERT_TRUE(QDir().mkpath(QString::fromStdString(t.folder + "sync/wrenGPS/Trace")));
             t.Doc().Modified = false; // the import asks nothing of the changes before
         },
         [](T& t) {
             t.WithDialog<TfrmTransfert>(
                 [&t](TfrmTransfert& transfer) {
                     transfer.findChild<QRadioButton*>(QStringLiteral("opSyncDirUser"))->setChecked(true);
                     transfer.opSyncDirDeviceClick();
                     auto* sync = transfer.findChild<QLineEdit*>(QStringLiteral("txUserSyncDir"));
                     sync->setText(QString::fromStdString(t.folder + "sync"));
                     sync->setModified(true);
                     transfer.txUserSyncDirExit();
                     transfer.btRouteClick();
                     transfer.btImportRouteClick(transfer.findChild<QPushButton*>(QStringLiteral("btImportRoute")));
                     EXPECT_FALSE(transfer.StatusIsError()) << transfer.StatusText();
                     transfer.btImportCloseClick();
                 },
                 [&t] { t.Item("mnuWrenGPS")->trigger(); });
             EXPECT_TRUE(t.Doc().Mobiles.empty()) << "the document is the track read back";
         }},
        // ---- The document replaced or joined ----
        {"Copy and Paste", [](T& t) { t.Open("tabRoute"); },
         [](T& t) {
             t.Item("mnuSelectAll")->trigger();
             t.Item("mnuCopy")->trigger();
             t.window->SetCurrentPoint(t.Doc().Points.begin());
             t.WithDialog<TfrmPaste>([](TfrmPaste& paste) { paste.accept(); },
                                     [&t] { t.Item("mnuPaste")->trigger(); });
         }},
        // The changes made so far are not to be saved: nothing is asked.
        {"Import, OK",
         [](T& t) {
             t.GpxFile("walk.gpx", {QPoint(50, 50), QPoint(550, 350)}, QPoint(300, 60));
             t.Doc().Modified = false;
         },
         [](T& t) {
             t.WithDialog<TfrmImport>(
                 [](TfrmImport& dialog) { dialog.btOk->click(); },
                 [&t] { ASSERT_TRUE(t.window->OpenImportDialog(t.folder + "walk.gpx")); });
         }},
        {"Open",
         [saved](T& t) {
             ASSERT_TRUE(t.Doc().WriteDocument(saved, platform::TNameOrigin::User));
             t.Item("mnuNewKeepMap")->trigger();
         },
         [saved](T& t) {
             t.ui->fileAnswers.push_back({saved});
             t.Item("mnuOpen")->trigger();
         }},
        {"New with same map", none, [](T& t) { t.Item("mnuNewKeepMap")->trigger(); }},
        {"recent file", none, [](T& t) { t.VisibleRecentItems().front()->trigger(); }},
        {"file dropped", [](T& t) { t.Item("mnuNewKeepMap")->trigger(); },
         [saved](T& t) { t.window->OpenDroppedFiles({saved}); }},
        {"Open map",
         [other](T& t) {
             QImage picture(500, 300, QImage::Format_RGB32);
             picture.fill(qRgb(200, 225, 230));
             ASSERT_TRUE(picture.save(QString::fromStdString(other)));
         },
         [other](T& t) {
             t.ui->fileAnswers.push_back({other});
             t.Item("mnuFileOpenMap")->trigger();
         }},
        {"Undo of the map", none, [](T& t) { t.Item("mnuUndo")->trigger(); }},
        {"Open map with calibration", none,
         [](T& t) {
             t.ui->fileAnswers.push_back({WriteMap(t.folder, "shifted", 500, 439950, 4829950, 1.0)});
             t.Item("mnuFileOpenCalMap")->trigger();
         }},
        {"Undo of the calibrated map", none, [](T& t) { t.Item("mnuUndo")->trigger(); }},
        {"Find a more precise map",
         [](T& t) {
             t.Open("tabRoute");
             t.window->SetCurrentPoint(t.Doc().Points.begin());
             t.maps = GetMapArchive().maps;
             ASSERT_NE(GetMapArchive().AddMap(WriteMap(t.folder, "finer", 2000, 439500, 4829500, 0.5)), nullptr);
         },
         [](T& t) {
             t.Item("mnuMapPlus")->trigger();
             EXPECT_EQ(t.Doc().Scaler.picturePath, t.folder + "finer.png") << t.StatusText();
         }},
        {"New", [](T& t) { t.Doc().Modified = false; }, [](T& t) { t.Item("mnuNouveau")->trigger(); }},
    };
    // The windows that show the document are open while it changes.
    Item("mnuRouteNotes")->trigger();
    Item("mnuPointNotes")->trigger();
    Item("mnuDeniv")->trigger();
    window->activateWindow();
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.name);
        // A question or window that waits for an answer fails the step instead of the test hanging.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&step] {
            QWidget* modal = QApplication::activeModalWidget();
            ADD_FAILURE() << step.name << ": waits in " << (modal ? modal->objectName().toStdString() : "?");
            if (modal) modal->close();
        });
        watchdog.start(20000);
        step.prepare(*this);
        const QImage before = DrawnAnew();
        ASSERT_EQ(Shown(), before);
        ASSERT_FALSE(window->MapViewFrame().DrewLastTime()) << "the view shows what it kept";
        step.run(*this);
        const QImage after = Shown();
        EXPECT_NE(after, before) << "the step shows on the map";
        EXPECT_EQ(after, DrawnAnew()) << "the view shows the step as a drawing made anew";
        EXPECT_EQ(PagesNotFollowing(*window), "") << "the pages and windows show the step as filled afresh";
        EXPECT_TRUE(ui->messages.empty() || ui->messages.back().question) << ui->LastText();
        ui->messages.clear();
    }
}
