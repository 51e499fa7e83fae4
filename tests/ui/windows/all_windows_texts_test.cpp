// Every window and dialog, opened as the user opens them (each command of the
// main window's menus, and the dialogs that open from its pages) with the main
// window at 1600 x 1000 and at 1280 x 800, shows texts a user can read: no
// multi-language key shown raw, no unfilled "%s" or "%d", no text decoded in the
// wrong code page, no "&" printed where the control shows no mnemonic, no
// caption or title cut, no page scrolling sideways, no tab hidden behind the
// tab bar's arrows. A picture of each window is left in the build folder.
#include "calibration_test_support.h"
#include "main_window_harness.h"
#include "window_shots.h"
#include "window_texts.h"

#include "calibration/windows/auto_scale_dialog.h"
#include "calibration/windows/axis_frame_window.h"
#include "gps/gps_simulator.h"
#include "route/undo.h"
#include "ui/windows/paste_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QMenuBar>
#include <QTimer>

#include <set>

using namespace mainWindowTest;
using windowTexts::CutTexts;
using windowTexts::FaultsOf;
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
    void InspectNew(const QString& via) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = w->windowType();
            if (!w->isVisible() || w == window.get() || inspected.count(w) ||
                (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool))
                continue;
            inspected.insert(w);
            opened.insert(w->objectName().toStdString());
            for (const QString& fault : TextFaults(w))
                faults << via + QLatin1String(": ") + fault;
            if (checkedForCuts.count(w->objectName().toStdString()))
                for (const QString& fault : CutTexts(w))
                    faults << via + QLatin1String(": ") + fault;
            w->grab().save(QCoreApplication::applicationDirPath() + QLatin1String("/texts_") +
                           w->objectName() + QLatin1String(".png"));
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
        QObject::connect(&look, &QTimer::timeout, [&] {
            InspectNew(via);
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) modal->reject();
        });
        look.start();
        command();
        windowShots::RunEvents();
        look.stop();
        InspectNew(via);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window.get() && w->isVisible() && w->isWindow()) w->close();
        windowShots::RunEvents();
    }

    TOptions saved = GetOptions();
    // Windows whose captions, tabs and lists are also checked for cuts as they open.
    const std::set<std::string> checkedForCuts = {"frmExport"};
    std::set<QWidget*> inspected;
    std::set<std::string> opened;
    QStringList faults;
};

// The commands of the menus, submenus included, in menu order.
void Commands(const QList<QAction*>& actions, std::vector<QAction*>& out) {
    for (QAction* a : actions) {
        if (a->menu())
            Commands(a->menu()->actions(), out);
        else if (!a->isSeparator() && !a->objectName().isEmpty())
            out.push_back(a);
    }
}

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
    Commands(window->menuBar()->actions(), commands);
    for (QAction* command : commands) {
        if (skipped.count(command->objectName().toStdString()) || !command->isEnabled()) continue;
        Open(command->objectName(), [command] { command->trigger(); });
        ASSERT_TRUE(window->HasDocument());
    }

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
          "frmCal",     "frmAutoScale",   "frmReleveColors", "frmPointNotes"})
        EXPECT_TRUE(opened.count(name)) << name;
}

// The print window opens with a preview large enough for the page's title block,
// whose texts keep a readable size on a small sheet: the block ends inside the preview.
TEST_P(AllWindows, PrintPreviewShowsTheWholeTitle) {
    window->Document().Name = "Col de la Croix";
    QAction* print = window->findChild<QAction*>(QStringLiteral("mnuPrint"));
    ASSERT_NE(print, nullptr);
    bool looked = false;
    int previewWidth = 0, titleRight = -1;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || looked) return;
        looked = true;
        QWidget* preview = dialog->findChild<QWidget*>(QStringLiteral("ptbPreview"));
        auto* title = dialog->findChild<QCheckBox*>(QStringLiteral("chkTitle"));
        if (preview && title) {
            if (!title->isChecked()) title->click();
            const QImage with = preview->grab().toImage();
            title->click();
            const QImage without = preview->grab().toImage();
            title->click();
            Shot(dialog, QStringLiteral("frmPrint"));
            // The title block is what differs between the two pictures.
            previewWidth = with.width();
            for (int y = 0; y < with.height(); ++y)
                for (int x = titleRight + 1; x < with.width(); ++x)
                    if (with.pixel(x, y) != without.pixel(x, y)) titleRight = x;
        }
        dialog->reject();
    });
    look.start();
    print->trigger();
    look.stop();
    ASSERT_TRUE(looked) << "File > Print opens its window";
    ASSERT_GT(titleRight, 0) << "the preview shows the title block";
    EXPECT_LT(titleRight, previewWidth - 2)
        << "the title block is cut at the preview's right edge (preview " << previewWidth << " pixels wide)";
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, AllWindows, ::testing::Values(QSize(1600, 1000), QSize(1280, 800)),
                         [](const ::testing::TestParamInfo<QSize>& size) {
                             return std::to_string(size.param.width()) + "x" +
                                    std::to_string(size.param.height());
                         });

} // namespace
