// Every window and dialog, opened as the user opens them (each command of the
// main window's menus, and the dialogs that open from its pages) with the main
// window at 1600 x 1000 and at 1280 x 800, shows texts a user can read: no
// multi-language key shown raw, no unfilled "%s" or "%d", no text decoded in the
// wrong code page, no "&" printed where the control shows no mnemonic, no
// caption, label, title, list column or chosen list entry cut, no page
// scrolling sideways, no tab hidden behind the tab bar's arrows, no button
// moving under the mouse. A picture of each window is left in the build folder.
#include "calibration_test_support.h"
#include "main_window_harness.h"
#include "menu_commands.h"
#include "peer_wait.h"
#include "window_shots.h"
#include "window_texts.h"
#include "window_wait.h"

#include "calibration/windows/auto_scale_dialog.h"
#include "calibration/windows/axis_frame_window.h"
#include "foundation/windows/list_columns.h"
#include "foundation/windows/path_label.h"
#include "geodesy/semicircle.h"
#include "gps/files/gps_data.h"
#include "gps/gps_simulator.h"
#include "gps/mobile_provider.h"
#include "gps/windows/mobiles_window.h"
#include "route/speed_computer.h"
#include "route/undo.h"
#include "ui/windows/paste_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QMenuBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <deque>
#include <set>

using namespace mainWindowTest;
using windowTexts::ButtonPlaces;
using windowTexts::CutTexts;
using windowTexts::FaultsOf;
using windowTexts::MovedButtons;
using windowTexts::TextFaults;

namespace {

TEST(WindowTexts, FaultsAreFoundInTheTextsAsShown) {
    const struct {
        const char* text;
        bool mnemonics;
        const char* faults;
    } cases[] = {
        {"Synchronization folder", false, ""},
        {"_sync_dir_box", true, "raw key"},
        {"Folder '%s' does not exist !", true, "unfilled format"},
        {"Date :      \t%s", true, "unfilled format"},
        {"Course/next :\t%.1lf\u00B0", true, "unfilled format"},
        {"50 %", true, ""},
        {"n\u00C2\u00B0", false, "mojibake"},
        {"Relev\u00C3\u00A9", false, "mojibake"},
        {"n\u00B0", false, ""},
        {"&Symb. :", false, "\"&\" shown as text"},
        {"&Symb. :", true, ""},
        {"Send Route && Waypoints", false, ""},
        {"Tom & Jerry", false, ""},
    };
    for (const auto& c : cases) {
        const QStringList faults = FaultsOf({QString(), QString::fromUtf8(c.text), c.mnemonics});
        EXPECT_EQ(faults.join(QLatin1String(", ")).toStdString(), c.faults) << c.text;
    }
}

// The cuts are found on controls made for them: a column narrower than its
// dates, a drop-down list narrower than its chosen entry, a label narrower than
// its text; not on the same list fitted to its texts, nor on a path shown by its
// file's name. A button that moves is found too.
TEST(WindowTexts, CutTextsAndMovedButtonsAreFound) {
    QWidget window;
    window.setObjectName(QStringLiteral("window"));
    window.setWindowTitle(QStringLiteral("W"));
    window.resize(600, 400);
    auto* layout = new QVBoxLayout(&window);
    QTreeWidget* lists[2];
    for (QTreeWidget*& list : lists) {
        list = new QTreeWidget;
        list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Date"), QStringLiteral("Hour")});
        new QTreeWidgetItem(
            list, {QStringLiteral("ridge"), QStringLiteral("15 Dec 2024"), QStringLiteral("10:39:12")});
        layout->addWidget(list);
    }
    lists[0]->setObjectName(QStringLiteral("fixed"));
    lists[0]->setColumnWidth(1, 40);
    lists[1]->setObjectName(QStringLiteral("fitted"));
    FitColumnsToContents(*lists[1]);
    auto* combo = new QComboBox;
    combo->setObjectName(QStringLiteral("combo"));
    combo->addItem(QStringLiteral("Route thickness"));
    combo->setFixedWidth(60);
    auto* label = new QLabel(QStringLiteral("A label wider than its room"));
    label->setObjectName(QStringLiteral("label"));
    label->setFixedWidth(40);
    auto* path = new TPathLabel;
    path->setObjectName(QStringLiteral("path"));
    path->setFixedWidth(200);
    path->SetPath(
        QStringLiteral("/home/walker/trips/summer holidays in the mountains/material/hike_cut.gpx"));
    auto* button = new QPushButton(QStringLiteral("+ 5%"));
    button->setObjectName(QStringLiteral("button"));
    for (QWidget* w : std::initializer_list<QWidget*>{combo, label, path, button})
        layout->addWidget(w);
    window.show();
    windowShots::RunEvents();

    const QString cut = CutTexts(&window).join(QLatin1Char('\n'));
    EXPECT_TRUE(cut.contains(QLatin1String("window / fixed: \"column \"Date\"\""))) << cut.toStdString();
    EXPECT_FALSE(cut.contains(QLatin1String("fitted"))) << cut.toStdString();
    EXPECT_TRUE(cut.contains(QLatin1String("window / combo: \"Route thickness\""))) << cut.toStdString();
    EXPECT_TRUE(cut.contains(QLatin1String("window / label:"))) << cut.toStdString();
    EXPECT_FALSE(cut.contains(QLatin1String("window / path"))) << cut.toStdString();
    EXPECT_TRUE(path->text().endsWith(QLatin1String("/hike_cut.gpx"))) << path->text().toStdString();

    const auto before = ButtonPlaces(&window);
    EXPECT_TRUE(MovedButtons(before, &window).isEmpty());
    layout->setContentsMargins(40, 0, 0, 0);
    windowShots::RunEvents();
    const QStringList moved = MovedButtons(before, &window);
    ASSERT_EQ(moved.size(), 1) << moved.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(moved.front().startsWith(QLatin1String("window / button \"+ 5%\" moved from")))
        << moved.front().toStdString();
}

// A station heard by the mobiles window, with a comment.
class TOneStation : public TMobileProvider {
public:
    TOneStation() : TMobileProvider(false) {}
    bool GetPosition(TGPSWayPoint& record) override {
        if (reports.empty()) return false;
        record = reports.front();
        reports.pop_front();
        return true;
    }
    std::deque<TGPSWayPoint> reports;
};

struct AllWindows : ::testing::TestWithParam<QSize>, Harness {
    AllWindows() {
        GetOptions().DefaultGPSModel = 2; // the simulator: no receiver on a serial port
        GetOptions().MobileSource = 1;    // a replay file (none): no serial port either
        GetOptions().SendAPRSPosition = false;
        TRoute& doc = window->Document();
        TScaler& s = doc.Scaler;
        *s.picture = QImage(2000, 2000, QImage::Format_RGB32);
        s.picture->fill(Qt::white);
        s.frame[0] = TPixelPos{0, 2000};
        s.frame[1] = TPixelPos{2000, 2000};
        s.frame[2] = TPixelPos{0, 0};
        MakeUtmFrame(s, 500000, 4800000, 10000);
        const char* names[] = {"start", "", "top"};
        for (int i = 0; i < 3; ++i) {
            TPos pos;
            pos.x = 501000.0 + 1000.0 * i;
            pos.y = 4801000.0 + 500.0 * i;
            doc.AddPoint(pos, 100.0f * float(i + 1), false, false, names[i], "");
        }
        doc.Current = doc.Points.begin();
        doc.ComputeDistances();
        doc.NewReleve(doc.Points.front().Pos, 800.0, 45.0, "ridge");
        window->LayoutMapView();
        window->DocumentChangedByDialog();
        window->setWindowState(Qt::WindowNoState);
        window->setGeometry(QRect(QPoint(0, 0), GetParam()));
        window->show();
        windowShots::RunEvents();
    }
    ~AllWindows() override {
        TGPSSimulator::Store() = {};
        GetOptions() = saved;
    }

    // The windows shown since the last look: their texts checked, a picture kept.
    // A window is looked at once it has settled: its show handlers and layouts run
    // (seen shown on an earlier look), then placed, framed and sized by the window
    // system as the user sees it, and no longer placed again by the program.
    // Returns whether a shown window waits to settle.
    bool InspectNew(const QString& via) {
        bool waiting = false;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = w->windowType();
            if (!w->isVisible() || w == window.get() || inspected.count(w) ||
                (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool))
                continue;
            if (seen.insert(w).second) {
                waiting = true;
                continue;
            }
            if (const ::testing::AssertionResult placed = testing_support::UntilPlaced(*w); !placed)
                faults << via + QLatin1String(": ") + w->objectName() + QLatin1Char(' ') +
                              QString::fromUtf8(placed.message());
            inspected.insert(w);
            opened.insert(w->objectName().toStdString());
            for (const QString& fault : SettledFaults(*w))
                faults << via + QLatin1String(": ") + fault;
            w->grab().save(QCoreApplication::applicationDirPath() + QLatin1String("/texts_") +
                           w->objectName() + QLatin1String(".png"));
        }
        return waiting;
    }

    // The faults of a placed window as the user sees it once the window manager has
    // done with it: a busy manager may answer the window's sizing with a passing size
    // of its own after the window stood placed. Faults still there at the deadline are
    // the window's, said with its sizes.
    static QStringList SettledFaults(QWidget& w) {
        const QDeadlineTimer deadline(testing_support::kPeerWaitMs);
        QStringList found = TextFaults(&w) + CutTexts(&w);
        while (!found.isEmpty() && !deadline.hasExpired()) {
            windowShots::RunEvents();
            QThread::msleep(10);
            found = TextFaults(&w) + CutTexts(&w);
        }
        if (!found.isEmpty()) {
            const auto text = [](QSize s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); };
            found << w.objectName() + QLatin1String(" holds ") + text(w.size()) + QLatin1String(" at (") +
                         QString::number(w.x()) + QLatin1String(", ") + QString::number(w.y()) +
                         QLatin1String("), its layout asks ") + text(w.sizeHint()) +
                         QLatin1String(", least ") + text(w.minimumSizeHint().expandedTo(w.minimumSize()));
        }
        return found;
    }

    // Lets shown windows settle and looks at them: until none waits, which a busy machine
    // may take long for, within the bound of every wait for a peer.
    void InspectSettled(const QString& via) {
        const QDeadlineTimer deadline(testing_support::kPeerWaitMs);
        while (InspectNew(via) && !deadline.hasExpired()) {
            windowShots::RunEvents();
            QThread::msleep(10);
        }
    }

    void Shot(QWidget* w, const QString& name) {
        w->grab().save(QCoreApplication::applicationDirPath() +
                       QStringLiteral("/windows_%1x%2_").arg(GetParam().width()).arg(GetParam().height()) +
                       name + QLatin1String(".png"));
    }

    // Runs a command that may show windows, modal or not, and closes them after a look.
    void Open(const QString& via, const std::function<void()>& command) {
        QTimer look;
        look.setInterval(10);
        bool looking = false; // the look lets events run, this timer's among them
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!modal || looking) return;
            looking = true;
            InspectSettled(via);
            looking = false;
            if (QApplication::activeModalWidget() == modal) modal->reject();
        });
        look.start();
        command();
        windowShots::RunEvents();
        look.stop();
        InspectSettled(via);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window.get() && w->isVisible() && w->isWindow()) w->close();
        windowShots::RunEvents();
    }

    // Runs a command that opens a modal dialog and acts once on the dialog while it
    // shows, then closes it; false when no dialog opened.
    bool WithModalDialog(QAction* command, const std::function<void(QDialog&)>& act) {
        bool looked = false;
        QTimer look;
        look.setInterval(10);
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || looked) return;
            looked = true;
            act(*dialog);
            dialog->reject();
        });
        look.start();
        command->trigger();
        look.stop();
        return looked;
    }

    TOptions saved = GetOptions();
    std::set<QWidget*> seen, inspected;
    std::set<std::string> opened;
    QStringList faults;
};

TEST_P(AllWindows, EveryWindowShowsReadableUncutTexts) {
    for (const QString& fault : TextFaults(window.get()))
        faults << QLatin1String("main window: ") + fault;
    QTabWidget* pages = window->Pages();
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        windowShots::RunEvents();
        for (const QString& fault : CutTexts(window.get()))
            faults << QLatin1String("main window, page ") + pages->tabText(i) + QLatin1String(": ") + fault;
        Shot(window.get(), pages->widget(i)->objectName());
    }
    pages->setCurrentIndex(0);

    // Commands that open no window, or end the session or the document, stay out.
    const std::set<std::string> skipped = {"mnuQuit",       "mnuRegister",  "mnuNouveau",
                                           "mnuNewKeepMap", "mnuDeleteAll", "mnuHideTabs"};
    std::vector<QAction*> commands;
    testing_support::MenuCommands(window->menuBar()->actions(), commands);
    for (QAction* command : commands) {
        if (skipped.count(command->objectName().toStdString()) || !command->isEnabled()) continue;
        Open(command->objectName(), [command] { command->trigger(); });
        ASSERT_TRUE(window->HasDocument());
    }

    // A file whose path is wider than the import dialog's field.
    std::string deep = folder;
    for (const char* part : {"trips", "summer holidays in the mountains", "material", "recorded on the way"})
        deep += std::string(part) + "/";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(deep)));
    WriteBytes(deep + "hike_cut.gpx",
               "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
               "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><name>Walk</name><trkseg>"
               "<trkpt lat=\"43.37\" lon=\"-3.0\"/><trkpt lat=\"43.372\" lon=\"-2.999\"/>"
               "</trkseg></trk></gpx>\n");
    Open(QStringLiteral("import"), [&] { window->OpenImportDialog(deep + "hike_cut.gpx", false); });

    // The dialogs that open from the pages and from a paste.
    TfrmPaste paste(window.get());
    Open(QStringLiteral("paste"), [&] { paste.exec(); });
    TfrmCal axisFrame(window.get());
    Open(QStringLiteral("calibration page"), [&] { axisFrame.show(); });
    TfrmAutoScale autoScale(window.get());
    Open(QStringLiteral("calibration page"), [&] { autoScale.exec(); });

    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    // Each of these opened (a command that stops opening its window is seen here).
    for (const char* name :
         {"frmReleve",  "frmAbout",       "frmNotes",        "frmDeniv",      "frmLoupe",     "frmShortCuts",
          "frmPrint",   "frmExport",      "frmGPS",          "frmRTPosition", "frmTransfert", "frmAPRSConfig",
          "frmMobiles", "frmSlopeSpeeds", "frmSpecialGrid",  "frmMapArchive", "frmMapPlugin", "frmPaste",
          "frmCal",     "frmAutoScale",   "frmReleveColors", "frmPointNotes", "frmImport"})
        EXPECT_TRUE(opened.count(name)) << name;
}

// The print window opens with a preview large enough for the page's title block,
// whose texts keep a readable size on a small sheet: the block ends inside the preview.
TEST_P(AllWindows, PrintPreviewShowsTheWholeTitle) {
    window->Document().Name = "Col de la Croix";
    QAction* print = window->findChild<QAction*>(QStringLiteral("mnuPrint"));
    ASSERT_NE(print, nullptr);
    int previewWidth = 0, titleRight = -1;
    const bool looked = WithModalDialog(print, [&](QDialog& dialog) {
        QWidget* preview = dialog.findChild<QWidget*>(QStringLiteral("ptbPreview"));
        auto* title = dialog.findChild<QCheckBox*>(QStringLiteral("chkTitle"));
        if (!preview || !title) return;
        if (!title->isChecked()) title->click();
        const QImage with = preview->grab().toImage();
        title->click();
        const QImage without = preview->grab().toImage();
        title->click();
        Shot(&dialog, QStringLiteral("frmPrint"));
        // The title block is what differs between the two pictures.
        previewWidth = with.width();
        for (int y = 0; y < with.height(); ++y)
            for (int x = titleRight + 1; x < with.width(); ++x)
                if (with.pixel(x, y) != without.pixel(x, y)) titleRight = x;
    });
    ASSERT_TRUE(looked) << "File > Print opens its window";
    ASSERT_GT(titleRight, 0) << "the preview shows the title block";
    EXPECT_LT(titleRight, previewWidth - 2)
        << "the title block is cut at the preview's right edge (preview " << previewWidth << " pixels wide)";
}

// The mobiles window lists the stations it hears with their times and comments whole.
TEST_P(AllWindows, MobilesListShowsItsColumnsWhole) {
    TfrmMobiles mobiles(window.get());
    TOneStation* station = nullptr;
    mobiles.SourceFactory = [&station] {
        auto source = std::make_unique<TOneStation>();
        station = source.get();
        return source;
    };
    mobiles.SetDocument(&window->Document());
    mobiles.show();
    windowShots::RunEvents();
    ASSERT_NE(station, nullptr);
    for (const auto& [name, comment] : {std::pair{"F4ABC-9", "On the way to the ridge with three walkers"},
                                        std::pair{"EA2XYZ-7", "QRV 145.500 MHz"}}) {
        TGPSWayPoint report;
        report.name = name;
        report.position.lat = DegreesToSemicircles(43.37);
        report.position.lon = DegreesToSemicircles(-2.99);
        report.position.date = 46000.0 + (10 * 3600 + 39 * 60 + 12) / 86400.0; // 10:39:12
        report.comment = comment;
        station->reports.push_back(report);
    }
    for (int i = 0; i < 3; ++i)
        mobiles.tmMobilePollTimer();
    windowShots::RunEvents();
    ASSERT_EQ(mobiles.List()->topLevelItemCount(), 2);
    const QStringList cut = CutTexts(&mobiles);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    Shot(&mobiles, QStringLiteral("frmMobiles"));
    mobiles.close();
}

// The duration computer's speed buttons stay under the mouse, click after click,
// while the durations beside them change their lengths.
TEST_P(AllWindows, DurationComputerButtonsStayUnderTheMouse) {
    const std::vector<TSlopeSpeeds> profiles = GetSpeedComputer()->Profiles;
    QAction* command = Item("mnuSlopeSpeeds");
    ASSERT_NE(command, nullptr);
    QStringList moved;
    const bool looked = WithModalDialog(command, [&](QDialog& dialog) {
        if (!GetSpeedComputer()->CurrentProfile())
            dialog.findChild<QPushButton*>(QStringLiteral("btAddProfile"))->click();
        windowShots::RunEvents();
        auto* faster = dialog.findChild<QPushButton*>(QStringLiteral("btSpeedUp"));
        auto* slower = dialog.findChild<QPushButton*>(QStringLiteral("btSpeedDown"));
        ASSERT_TRUE(faster && slower);
        // Measured once the window system has placed the dialog as it was sized: a busy
        // window manager answers the dialog's own sizing after it shows.
        ASSERT_TRUE(testing_support::UntilPlaced(dialog));
        const auto before = ButtonPlaces(&dialog);
        // Slower, then faster: the durations pass from hours to minutes and seconds.
        for (int i = 0; i < 45 && moved.isEmpty(); ++i) {
            (i < 15 ? slower : faster)->click();
            windowShots::RunEvents();
            moved = MovedButtons(before, &dialog);
        }
        Shot(&dialog, QStringLiteral("frmSlopeSpeeds_after_clicks"));
    });
    GetSpeedComputer()->Profiles = profiles;
    ASSERT_TRUE(looked) << "Options > speeds opens its dialog";
    EXPECT_TRUE(moved.isEmpty()) << moved.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, AllWindows, ::testing::Values(QSize(1600, 1000), QSize(1280, 800)),
                         [](const ::testing::TestParamInfo<QSize>& size) {
                             return std::to_string(size.param.width()) + "x" +
                                    std::to_string(size.param.height());
                         });

} // namespace
