// The main window's undo stack, the map search through the catalogue, the
// import offered for a rejected file, the close order of satellite windows, the
// view with the map plug-in (its scroll bars and a document opened under it) and
// the window as the lower code reaches it.
#include "main_window_harness.h"

#include "calibration/map_catalogue.h"
#include "calibration/map_plugin.h"
#include "foundation/services/gps_services.h"
#include "foundation/services/main_window_services.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "plugin/affine_map_plugin_test_api.h"
#include "route/undo.h"
#include "ui/windows/calibration_page.h"
#include "ui/windows/window_progress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLibrary>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <optional>

using namespace mainWindowTest;

namespace {

struct MainWindowMaps : ::testing::Test, Harness {
    void UseRealDocumentFiles() {
        window->SetDocumentFiles(
            {[](TRoute& d, const std::string& f, platform::TProgress& pr) { return d.ReadDocument(f, pr); },
             [](TRoute& d, const std::string& f, platform::TProgress& pr) {
                 return d.WriteDocument(f, platform::TNameOrigin::User, pr);
             }});
    }
    // Real document files and an 800 x 600 window, as a user's desktop shows it.
    void ShowWindowed() {
        UseRealDocumentFiles();
        window->setWindowState(Qt::WindowNoState);
        window->resize(800, 600);
        window->show();
    }
    // Puts maps in the catalogue for one test; the catalogue is given back even if the test stops early.
    void Catalogue(std::initializer_list<std::string> maps) {
        TMapArchive& archive = GetMapArchive();
        if (!savedMaps) savedMaps = archive.maps;
        for (const std::string& map : maps)
            ASSERT_NE(archive.AddMap(map), nullptr) << map;
    }
    void TearDown() override {
        if (!savedMaps) return;
        GetMapArchive().maps = *savedMaps;
        GetMapArchive().dirty = false;
    }
    std::optional<std::vector<TMapInfo>> savedMaps;
};

} // namespace

TEST_F(MainWindowMaps, MapChangesAreUndoneAndOnlyRealChangesAreRecorded) {
    QAction* undoItem = Item("mnuUndo");
    EXPECT_FALSE(undoItem->isEnabled());
    EXPECT_EQ(undoItem->text().toStdString(), "Can not cancel");

    const std::string broken = folder + "broken.map";
    WriteBytes(broken, "not a calibration");
    ui->fileAnswers.push_back({broken});
    window->MapCommand(true);
    EXPECT_EQ(window->Undo().Count(), 0u) << "a map that cannot be read changes nothing";
    EXPECT_FALSE(window->Document().Modified);

    const std::string first = folder + "first.png";
    ASSERT_TRUE(PositionPicture(200, 100).save(QString::fromStdString(first)));
    ui->fileAnswers.push_back({first});
    window->MapCommand(false);
    EXPECT_EQ(window->Undo().Count(), 1u);
    EXPECT_TRUE(undoItem->isEnabled());
    EXPECT_EQ(undoItem->text().toStdString(), "&Cancel bitmap change");
    EXPECT_TRUE(window->Document().Modified);

    ui->fileAnswers.push_back({first});
    window->MapCommand(false);
    EXPECT_EQ(window->Undo().Count(), 1u) << "the same picture again is no change";

    const std::string calibrated = WriteMap(folder, "valley", 400, 500000, 4800000, 5);
    ui->fileAnswers.push_back({calibrated});
    window->MapCommand(true);
    EXPECT_EQ(window->Undo().Count(), 2u);
    EXPECT_EQ(window->Document().Scaler.picturePath, folder + "valley.png");

    undoItem->trigger();
    EXPECT_EQ(window->Document().Scaler.picturePath, first);
    EXPECT_EQ(window->Document().Scaler.picture->size(), QSize(200, 100)) << "the picture follows";
    undoItem->trigger();
    EXPECT_TRUE(window->Document().Scaler.picturePath.empty());
    EXPECT_FALSE(window->Document().Modified) << "the document is back as it was";
    EXPECT_FALSE(undoItem->isEnabled());
}

// A map whose picture changed on disk shows the new picture when it is opened
// again, by every way a map is opened; unchanged, it is not read again.
TEST_F(MainWindowMaps, AMapWhosePictureChangedOnDiskShowsTheNewPictureWhenOpenedAgain) {
    UseRealDocumentFiles();
    const std::string map = WriteMap(folder, "valley", 120, 500000, 4800000, 5);
    const std::string picture = folder + "valley.png";
    auto shown = [&]() -> const QImage& { return *window->Document().Scaler.picture; };
    auto repaint = [&](QRgb colour) {
        QImage changed(120, 120, QImage::Format_RGB32);
        changed.fill(colour);
        ASSERT_TRUE(changed.save(QString::fromStdString(picture)));
    };
    window->OpenDocument(map);
    ASSERT_EQ(shown().pixel(60, 60), qRgb(230, 225, 200));
    const qint64 first = shown().cacheKey();
    window->OpenDocument(map);
    EXPECT_EQ(shown().cacheKey(), first) << "the same file unchanged is not read again";

    const struct {
        const char* path;
        QRgb colour;
        std::function<void()> open;
    } cases[] = {
        {"File > Open", qRgb(20, 90, 160), [&] { window->OpenDocument(map); }},
        {"Open map", qRgb(200, 40, 40), [&] { MainWindowServices()->OpenMap(map); }},
        {"Map with calibration", qRgb(40, 160, 40),
         [&] {
             ui->fileAnswers.push_back({map});
             window->MapCommand(true);
         }},
        {"Map picture", qRgb(90, 90, 10),
         [&] {
             ui->fileAnswers.push_back({picture});
             window->MapCommand(false);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        repaint(c.colour);
        c.open();
        EXPECT_EQ(window->Document().Scaler.picturePath, picture);
        EXPECT_EQ(shown().pixel(60, 60), c.colour);
    }
    EXPECT_TRUE(ui->messages.empty());
}

// Undo after Save As brings the content back, not the file the user saved away
// from: the next Save writes the file saved as, and the document is modified.
TEST_F(MainWindowMaps, UndoAfterSaveAsKeepsTheNewFile) {
    const std::string original = NewDocumentFile("walk");
    window->OpenDocument(original);
    const std::string picture = folder + "scan.png";
    ASSERT_TRUE(PositionPicture(50, 50).save(QString::fromStdString(picture)));
    ui->fileAnswers.push_back({picture});
    window->MapCommand(false);
    ASSERT_EQ(window->Undo().Count(), 1u);
    const std::string copy = folder + "walk copy.vmr";
    ui->fileAnswers.push_back({copy});
    window->SaveAsCommand();
    ASSERT_FALSE(window->Document().Modified);

    Item("mnuUndo")->trigger();
    EXPECT_TRUE(window->Document().Scaler.picturePath.empty()) << "the content came back";
    EXPECT_EQ(window->Document().FileName, copy);
    EXPECT_EQ(window->Document().Name, "walk copy");
    EXPECT_TRUE(window->Document().Modified) << "the file holds the content before the undo";
    EXPECT_NE(window->windowTitle().toStdString().find(" - walk copy"), std::string::npos);
    window->SaveCommand();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1], copy) << "never the file saved away from";
}

// A calibration that names a picture which is not there is said so; the
// document keeps its map.
TEST_F(MainWindowMaps, CalibrationWhosePictureIsMissingIsSaidSo) {
    const std::string map = folder + "lost.map";
    WriteBytes(map, "OziExplorer Map Data File Version 2.2\r\nlost\r\nC:\\Cartes\\lost.jpg\r\n"
                    "1 ,Map Code,\r\nWGS 84,WGS 84,   0.0000,   0.0000,WGS 84\r\n");
    for (const auto& command :
         std::vector<std::function<void()>>{[&] {
                                                ui->fileAnswers.push_back({map});
                                                window->MapCommand(true);
                                            },
                                            [&] { EXPECT_FALSE(MainWindowServices()->OpenMap(map)); }}) {
        ui->messages.clear();
        command();
        ASSERT_EQ(ui->messages.size(), 1u);
        // The message names the picture the calibration asks for.
        EXPECT_EQ(ui->messages[0].text, "Can not open 'C:/Cartes/lost.jpg'");
        EXPECT_EQ(window->Undo().Count(), 0u);
        EXPECT_TRUE(window->Document().Scaler.picturePath.empty());
    }
}

TEST_F(MainWindowMaps, NewAndOpenClearTheUndoStack) {
    const std::string picture = folder + "scan.png";
    ASSERT_TRUE(PositionPicture(50, 50).save(QString::fromStdString(picture)));
    struct Case {
        const char* command;
        std::function<void(Harness&)> run;
    } cases[] = {
        {"open", [](Harness& f) { f.window->OpenDocument(f.NewDocumentFile("other")); }},
        {"new", [](Harness& f) { f.window->NewDocument(); }},
        {"new with the same map", [](Harness& f) { f.window->NewKeepMap(); }},
    };
    for (const Case& c : cases) {
        Harness f;
        f.ui->fileAnswers.push_back({picture});
        f.window->MapCommand(false);
        ASSERT_EQ(f.window->Undo().Count(), 1u);
        f.ui->answers.push_back(platform::Answer::No);
        c.run(f);
        EXPECT_EQ(f.window->Undo().Count(), 0u) << c.command;
        EXPECT_FALSE(f.Item("mnuUndo")->isEnabled()) << c.command;
    }
}

namespace {

// GPS services whose import dialog is accepted or refused, recording what it was offered.
class ImportProbe : public TGpsServices {
public:
    platform::TOutcome ReadGPXDocument(TRoute&, const std::string&, bool, platform::TProgress&) override {
        return platform::TOutcome::Failure("");
    }
    bool IsAPRSAreaSymbol(int) const override { return false; }
    std::string GetAPRSSymbolCode(int) const override { return {}; }
    bool OfferImport(const std::string& fileName, TRoute& document) override {
        offered.push_back(fileName);
        if (whileOffered) whileOffered();
        if (!accept) return false;
        document.Name = "imported";
        document.Modified = true;
        return true;
    }
    std::vector<std::string> offered;
    bool accept = false;
    std::function<void()> whileOffered; // what the test looks at while the dialog is up
};

} // namespace

TEST_F(MainWindowMaps, RejectedFileIsOfferedToTheImportDialog) {
    ImportProbe probe;
    GpsServices().Install(&probe);
    window->Document().Name = "mine";
    const std::string track = folder + "track.txt";
    WriteBytes(track, "not a document");
    window->OpenDocument(track);
    ASSERT_EQ(probe.offered.size(), 1u);
    EXPECT_EQ(probe.offered[0], track);
    EXPECT_EQ(window->Document().Name, "mine") << "a refused import changes nothing";

    probe.accept = true;
    window->OpenDocument(track);
    EXPECT_EQ(window->Document().Name, "imported");
    EXPECT_NE(window->windowTitle().toStdString().find(" - imported"), std::string::npos);
    EXPECT_TRUE(VisibleRecentItems().empty()) << "the rejected file is no recent document";
    EXPECT_FALSE(window->IsBusy());
    GpsServices().Install(nullptr);
}

// File > Open of a file that is no document: its loading has ended, as every load
// ends, before the import dialog is offered and waits for the user, and after it.
// The window behind the dialog stays readable: the calibration state, for one, is
// not drawn disabled.
TEST_F(MainWindowMaps, TheLoadingHasEndedWhenTheImportIsOffered) {
    ImportProbe probe;
    GpsServices().Install(&probe);
    window->show();
    ui->fileAnswers.push_back({NewDocumentFile("mine")});
    Item("mnuOpen")->trigger();
    ASSERT_EQ(window->Document().Name, "mine");
    const std::string ended = StatusText(); // as a load that succeeded leaves it
    EXPECT_EQ(ended.find("Loading"), std::string::npos) << ended;
    const std::string track = folder + "track.txt";
    WriteBytes(track, "not a document");
    struct Seen {
        std::string status;
        bool busy, waitCursor, contentEnabled, stopShown, calibrationStateEnabled;
    };
    std::vector<Seen> seen;
    probe.whileOffered = [&] {
        seen.push_back({StatusText(), window->IsBusy(), ui->busyNow, window->centralWidget()->isEnabled(),
                        !TWindowProgress::StopButton(*window)->isHidden(),
                        window->CalibrationPage().lbIsGps->isEnabled()});
    };
    for (const bool accept : {false, true}) {
        probe.accept = accept;
        ui->fileAnswers.push_back({track});
        Item("mnuOpen")->trigger();
        EXPECT_EQ(StatusText(), ended) << "accepted: " << accept;
    }
    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& s : seen) {
        EXPECT_EQ(s.status, ended);
        EXPECT_FALSE(s.busy);
        EXPECT_FALSE(s.waitCursor);
        EXPECT_TRUE(s.contentEnabled);
        EXPECT_FALSE(s.stopShown);
        EXPECT_TRUE(s.calibrationStateEnabled);
    }
    EXPECT_EQ(window->Document().Name, "imported");
    GpsServices().Install(nullptr);
}

namespace {

// A path that loads a file, run in a window of its own.
struct PathCase {
    const char* path;
    std::function<void(Harness&)> prepare;
    std::function<void(Harness&)> run;
};

// What stands behind a message as it shows.
struct BehindMessage {
    std::string status;
    bool busy, waitCursor, contentEnabled, stopShown;
    std::string picture;
};

// Runs the path in the window of its own, which reads and writes documents as the
// program does, and records what stands behind each message it shows.
std::vector<BehindMessage> RunLookingBehindMessages(Harness& h, const PathCase& c) {
    h.window->SetDocumentFiles(
        {[](TRoute& d, const std::string& f, platform::TProgress& pr) { return d.ReadDocument(f, pr); },
         [](TRoute& d, const std::string& f, platform::TProgress& pr) {
             return d.WriteDocument(f, platform::TNameOrigin::User, pr);
         }});
    h.window->show();
    if (c.prepare) c.prepare(h);
    std::vector<BehindMessage> seen;
    h.ui->messages.clear();
    h.ui->whileShown = [&] {
        seen.push_back(
            {h.StatusText(), h.window->IsBusy(), h.ui->busyNow, h.window->centralWidget()->isEnabled(),
             !TWindowProgress::StopButton(*h.window)->isHidden(), h.window->Document().Scaler.picturePath});
    };
    c.run(h);
    h.ui->whileShown = nullptr;
    return seen;
}

// The load has ended: no loading status, busy state, wait cursor or Stop button,
// and the window takes input.
void ExpectTheLoadEnded(const BehindMessage& seen, const char* path) {
    EXPECT_EQ(seen.status.find("Loading"), std::string::npos) << path << ": " << seen.status;
    EXPECT_FALSE(seen.busy) << path;
    EXPECT_FALSE(seen.waitCursor) << path;
    EXPECT_TRUE(seen.contentEnabled) << path;
    EXPECT_FALSE(seen.stopShown) << path;
}

} // namespace

// A map picture that cannot be read is said so once its load has ended, on every
// path that loads one, a document's own load too: behind the message the window
// is enabled, with no wait cursor, Stop button, busy state or loading status.
TEST_F(MainWindowMaps, APictureThatCannotBeReadIsSaidOnceTheLoadHasEnded) {
    const std::string coarse = WriteMap(folder, "coarse", 1000, 500000, 4800000, 10, {{505000, 4805000}});
    const std::string fine = WriteMap(folder, "fine", 1000, 504000, 4804000, 2, {{505000, 4805000}});
    ASSERT_NO_FATAL_FAILURE(Catalogue({coarse, fine}));
    const std::string spoilt = folder + "fine.png";
    WriteBytes(spoilt, "not a picture"); // the fine map's scan, lost after it was catalogued
    const std::string good = folder + "good.png";
    ASSERT_TRUE(PositionPicture(40, 30).save(QString::fromStdString(good)));
    const PathCase cases[] = {
        {"File > Open",
         {},
         [&](Harness& h) {
             h.ui->fileAnswers.push_back({fine});
             h.Item("mnuOpen")->trigger();
         }},
        {"drop", {}, [&](Harness& h) { h.window->OpenDroppedFiles({fine}); }},
        {"recent file",
         [&](Harness& h) {
             h.window->OpenDocument(fine);
             h.ui->answers.push_back(platform::Answer::No);
             h.window->NewDocument();
         },
         [&](Harness& h) { h.VisibleRecentItems().at(0)->trigger(); }},
        {"File > Open a map",
         {},
         [&](Harness& h) {
             h.ui->fileAnswers.push_back({spoilt});
             h.Item("mnuFileOpenMap")->trigger();
         }},
        {"File > Open a map with calibration",
         {},
         [&](Harness& h) {
             h.ui->fileAnswers.push_back({fine});
             h.Item("mnuFileOpenCalMap")->trigger();
         }},
        {"catalogue", {}, [&](Harness&) { MainWindowServices()->OpenMap(fine); }},
        {"map search", [&](Harness& h) { h.window->OpenDocument(coarse); },
         [&](Harness& h) { h.Item("mnuMapPlus")->trigger(); }},
        {"Edit > Undo",
         [&](Harness& h) {
             h.ui->fileAnswers.push_back({spoilt});
             h.Item("mnuFileOpenMap")->trigger();
             h.ui->fileAnswers.push_back({good});
             h.Item("mnuFileOpenMap")->trigger();
         },
         [&](Harness& h) { h.Item("mnuUndo")->trigger(); }},
    };
    window.reset(); // each path runs in a window of its own
    for (const PathCase& c : cases) {
        Harness h;
        const std::vector<BehindMessage> seen = RunLookingBehindMessages(h, c);
        ASSERT_EQ(h.ui->messages.size(), 1u) << c.path << ": " << h.ui->LastText();
        EXPECT_EQ(h.ui->messages[0].text.rfind("Can not load '" + spoilt + "' picture file", 0), 0u)
            << c.path << ": " << h.ui->messages[0].text;
        ASSERT_EQ(seen.size(), 1u) << c.path;
        ExpectTheLoadEnded(seen[0], c.path);
        EXPECT_EQ(h.window->Document().Scaler.picturePath, spoilt)
            << c.path << ": the link to the picture stays";
    }
}

// What the readers themselves say of a file (here: a calibration without its
// "#VERSION" key) waits until the load has ended, for a document's own load and
// for the map search's: behind the message the window is not busy, with no wait
// cursor or loading status, and the map has been opened.
TEST_F(MainWindowMaps, WhatTheReadersSayWaitsUntilTheLoadHasEnded) {
    const std::string coarse = WriteMap(folder, "coarse", 1000, 500000, 4800000, 10, {{505000, 4805000}});
    const std::string fine = WriteMap(folder, "fine", 1000, 504000, 4804000, 2, {{505000, 4805000}});
    ASSERT_NO_FATAL_FAILURE(Catalogue({coarse, fine}));
    {
        QFile file(QString::fromStdString(fine));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        const qsizetype key = text.indexOf("#VERSION");
        ASSERT_GE(key, 0);
        const qsizetype next = text.indexOf('#', key + 1);
        ASSERT_GT(next, key);
        text.remove(key, next - key);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    const PathCase cases[] = {
        {"File > Open",
         {},
         [&](Harness& h) {
             h.ui->fileAnswers.push_back({fine});
             h.Item("mnuOpen")->trigger();
         }},
        {"map search", [&](Harness& h) { h.window->OpenDocument(coarse); },
         [&](Harness& h) { h.Item("mnuMapPlus")->trigger(); }},
    };
    window.reset(); // each path runs in a window of its own
    for (const PathCase& c : cases) {
        Harness h;
        const std::vector<BehindMessage> seen = RunLookingBehindMessages(h, c);
        ASSERT_EQ(h.ui->messages.size(), 1u) << c.path << ": " << h.ui->LastText();
        EXPECT_NE(h.ui->messages[0].text.find("#VERSION"), std::string::npos) << c.path;
        ASSERT_EQ(seen.size(), 1u) << c.path;
        ExpectTheLoadEnded(seen[0], c.path);
        EXPECT_EQ(seen[0].picture, folder + "fine.png") << c.path << ": the map is open behind the message";
    }
}

// The question on an unapplied calibration comes only once the search has found
// a map, and is asked with the search's busy state and wait cursor gone; Cancel
// keeps the map and the edit, No opens the found map.
TEST_F(MainWindowMaps, TheMapSearchAsksOfAnUnappliedCalibrationOutsideItsBusyState) {
    const std::string coarse = WriteMap(folder, "coarse", 1000, 500000, 4800000, 10, {{505000, 4805000}});
    const std::string fine = WriteMap(folder, "fine", 1000, 504000, 4804000, 2);
    ASSERT_NO_FATAL_FAILURE(Catalogue({coarse, fine}));
    ShowWindowed();
    window->OpenDocument(coarse);
    struct Seen {
        bool busy, waitCursor;
    };
    std::vector<Seen> asked;
    ui->whileAsked = [&] { asked.push_back({window->IsBusy(), ui->busyNow}); };
    TCalibrationPage& page = window->CalibrationPage();
    const auto startEdit = [&] {
        page.AutoReferential(25000, 150);
        ASSERT_TRUE(window->Document().Scaler.editing);
    };
    ASSERT_NO_FATAL_FAILURE(startEdit());
    ui->messages.clear();
    ui->answers.push_back(platform::Answer::Cancel);
    Item("mnuMapPlus")->trigger();
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->LastText(), LoadStr(strid::AskApplyScaleChanges));
    EXPECT_EQ(window->Document().Scaler.picturePath, folder + "coarse.png") << "Cancel keeps the map";
    EXPECT_TRUE(window->Document().Scaler.editing) << "and the edit";

    ui->answers.push_back(platform::Answer::No);
    Item("mnuMapPlus")->trigger();
    EXPECT_EQ(window->Document().Scaler.picturePath, folder + "fine.png");
    EXPECT_FALSE(window->Document().Scaler.editing);
    EXPECT_FALSE(window->IsBusy());
    ASSERT_EQ(asked.size(), 2u);
    for (const Seen& s : asked) {
        EXPECT_FALSE(s.busy);
        EXPECT_FALSE(s.waitCursor);
    }

    // Nothing finer than the fine map: no map, and no question.
    ASSERT_NO_FATAL_FAILURE(startEdit());
    ui->messages.clear();
    Item("mnuMapPlus")->trigger();
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    EXPECT_TRUE(window->Document().Scaler.editing);
    ui->whileAsked = nullptr;
}

// A coarse map (10 m per pixel) holds a finer one (2 m per pixel) around the
// current point: the search opens the finer, then finds nothing finer, then
// goes back to the coarser, keeping the current point in the middle.
TEST_F(MainWindowMaps, MapSearchOpensTheCataloguesFinerAndCoarserMaps) {
    const std::string coarse = WriteMap(folder, "coarse", 1000, 500000, 4800000, 10, {{505000, 4805000}});
    const std::string fine = WriteMap(folder, "fine", 1000, 504000, 4804000, 2);
    ASSERT_NO_FATAL_FAILURE(Catalogue({coarse, fine}));
    ShowWindowed();
    window->OpenDocument(coarse);
    ASSERT_EQ(window->Document().Scaler.picturePath, folder + "coarse.png");

    EXPECT_FALSE(Item("mnuMapPlus")->autoRepeat()) << "a held shortcut searches once";
    Item("mnuMapPlus")->trigger();
    EXPECT_EQ(window->Document().Scaler.picturePath, folder + "fine.png");
    EXPECT_FALSE(window->IsBusy()) << "busy is restored after the search";
    const TWayPoint& point = *window->Document().Current;
    EXPECT_NEAR(point.Screen.x, 500, 1);
    EXPECT_NEAR(point.Screen.y, 500, 1);
    auto* view = window->findChild<TMapView*>(QStringLiteral("scrollMain"));
    const int halfW = (view->width() - view->BarExtent()) / 2;
    EXPECT_NEAR(view->horizontalScrollBar()->value(), 500 - halfW, 19) << "centred on the point";

    Item("mnuMapPlus")->trigger();
    EXPECT_EQ(StatusText(), " No map found");
    EXPECT_EQ(window->Document().Scaler.picturePath, folder + "fine.png");

    Item("mnuMapMinus")->trigger();
    EXPECT_EQ(window->Document().Scaler.picturePath, folder + "coarse.png");
    EXPECT_FALSE(window->IsBusy());
}

// A big map (10 m a pixel) and a finer one (5 m a pixel) over part of it: the search
// compares metres per picture pixel, so the zoom the map is shown at changes nothing.
TEST_F(MainWindowMaps, MapSearchFindsTheFinerAndCoarserMapAtEveryZoom) {
    const std::string big = WriteMap(folder, "big", 1000, 500000, 4800000, 10, {{505000, 4805000}});
    const std::string finer = WriteMap(folder, "finer", 1000, 503000, 4803000, 5);
    ASSERT_NO_FATAL_FAILURE(Catalogue({big, finer}));
    ShowWindowed();
    auto* cbZoom = window->findChild<QComboBox*>(QStringLiteral("cbZoom"));
    for (const char* zoom : {"5 %", "50 %", "200 %"}) {
        window->OpenDocument(big);
        ASSERT_EQ(window->Document().Scaler.picturePath, folder + "big.png");
        window->SetZoomStep(cbZoom->findText(QString::fromLatin1(zoom)));
        ASSERT_EQ(cbZoom->currentText().toStdString(), zoom);
        Item("mnuMapPlus")->trigger();
        EXPECT_EQ(window->Document().Scaler.picturePath, folder + "finer.png") << "finer at " << zoom;
        Item("mnuMapMinus")->trigger();
        EXPECT_EQ(window->Document().Scaler.picturePath, folder + "big.png") << "coarser at " << zoom;
    }
}

// The search looks under what the page shows: the selected balise on the balises
// page, the current releve on the releves page, else the current point.
TEST_F(MainWindowMaps, MapSearchLooksUnderTheBaliseOrReleveOfThePageShown) {
    // The route's point lies outside the finer map; the balise and the releve inside it.
    const std::string big = WriteMap(folder, "big", 1000, 500000, 4800000, 10, {{501000, 4801000}});
    const std::string finer = WriteMap(folder, "finer", 1000, 503000, 4803000, 5);
    ASSERT_NO_FATAL_FAILURE(Catalogue({big, finer}));
    ShowWindowed();
    const auto inFiner = [](double x, double y) {
        TPos pos;
        pos.x = x;
        pos.y = y;
        return pos;
    };
    const auto showPage = [&](const char* name) {
        window->Pages()->setCurrentWidget(window->findChild<QWidget*>(QLatin1String(name)));
    };
    window->OpenDocument(big);
    TRoute& doc = window->Document();
    showPage("tabRoute");
    Item("mnuMapPlus")->trigger();
    EXPECT_EQ(StatusText(), " No map found") << "the current point has no finer map";
    EXPECT_EQ(&*doc.Current, window->GetReferencePosition());

    if (doc.BaliseSets.empty()) doc.BaliseSets.resize(1);
    TWayPoint balise(inFiner(506000, 4806000), TAltitude(0.0f), true, false, "B", "", "", doc.Scaler);
    doc.BaliseSets[0].AddPoint(balise, doc.Scaler)->Selected = true;
    window->RefreshEditingPages();
    showPage("tabBalises");
    EXPECT_EQ(window->GetReferencePosition(), &doc.BaliseSets[0].Points[0]);
    Item("mnuMapPlus")->trigger();
    EXPECT_EQ(doc.Scaler.picturePath, folder + "finer.png");

    doc.Modified = false;
    window->OpenDocument(big);
    doc.NewReleve(inFiner(504000, 4804000), 100.0, 90.0, "");
    window->RefreshEditingPages();
    showPage("tabReleve");
    EXPECT_EQ(window->GetReferencePosition(), doc.Releves[0].GetFirstPoint());
    Item("mnuMapPlus")->trigger();
    EXPECT_EQ(doc.Scaler.picturePath, folder + "finer.png");
}

// An empty document searches under the middle of the view.
TEST_F(MainWindowMaps, ReferenceOfAnEmptyDocumentIsTheMiddleOfTheView) {
    const std::string big = WriteMap(folder, "big", 1000, 500000, 4800000, 10);
    ShowWindowed();
    window->OpenDocument(big);
    window->MapView()->horizontalScrollBar()->setValue(300);
    window->MapView()->verticalScrollBar()->setValue(200);
    const TRect visible = window->GetVisibleRect();
    const TWayPoint* reference = window->GetReferencePosition();
    ASSERT_NE(reference, nullptr);
    EXPECT_NEAR(reference->Pos.x, 500000 + 10.0 * (visible.left + visible.right) / 2, 10);
    EXPECT_NEAR(reference->Pos.y, 4810000 - 10.0 * (visible.top + visible.bottom) / 2, 10);
}

// Two maps side by side, the eastern one overlapping the western by 400 m: a
// Ctrl+click 40 pixels inside the western map's right edge opens the eastern map
// with the clicked place in view; 70 pixels inside it does nothing.
TEST_F(MainWindowMaps, CtrlClickNearAnEdgeOpensTheNeighbouringMap) {
    const std::string west = WriteMap(folder, "west", 1000, 500000, 4800000, 10, {{505000, 4805000}});
    const std::string east = WriteMap(folder, "east", 1000, 509600, 4800000, 10);
    ASSERT_NO_FATAL_FAILURE(Catalogue({west, east}));
    ShowWindowed();
    window->OpenDocument(west);
    ASSERT_EQ(window->Document().Scaler.picturePath, folder + "west.png");
    ASSERT_DOUBLE_EQ(window->Document().Scaler.zoom, 1.0);
    QWidget* box = window->MapView()->PaintBox();
    const auto ctrlClick = [&](QPoint at) {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(at), QPointF(box->mapToGlobal(at)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::ControlModifier);
            QCoreApplication::sendEvent(box, &event);
        }
    };
    ctrlClick(QPoint(930, 500));
    EXPECT_EQ(window->Document().Scaler.picturePath, folder + "west.png") << "70 pixels inside: no edge";
    ctrlClick(QPoint(960, 500));
    ASSERT_EQ(window->Document().Scaler.picturePath, folder + "east.png");
    EXPECT_EQ(window->Document().Points.size(), 1u) << "the route stays";
    // The clicked place (509600 E) is the eastern map's left edge, at mid-height.
    const TRect visible = window->GetVisibleRect();
    EXPECT_EQ(visible.left, 0);
    EXPECT_NEAR((visible.top + visible.bottom) / 2.0, 500, window->MapView()->BarExtent() + 10);
}

namespace {

// A satellite window that notes, when it closes, whether the document still exists.
class Satellite : public QWidget {
public:
    explicit Satellite(TfrmMain* main) : main_(main), timer(this) {}
    TfrmMain* main_;
    QTimer timer;
    bool closed = false;
    bool documentThere = false;

protected:
    void closeEvent(QCloseEvent* event) override {
        closed = true;
        documentThere = main_->HasDocument();
        QWidget::closeEvent(event);
    }
};

} // namespace

TEST_F(MainWindowMaps, SatelliteWindowsStopBeforeTheDocumentGoes) {
    Satellite satellite(window.get());
    satellite.timer.start(1000);
    satellite.show();
    window->RegisterSatellite(&satellite);
    {
        auto gone = std::make_unique<QWidget>();
        window->RegisterSatellite(gone.get()); // destroyed before the close: forgotten
    }
    ASSERT_TRUE(window->close());
    EXPECT_TRUE(satellite.closed);
    EXPECT_TRUE(satellite.documentThere);
    EXPECT_FALSE(satellite.timer.isActive());
    EXPECT_FALSE(window->HasDocument());
}

#ifdef TERVOLEN_TEST_PLUGIN
namespace {

TAffinePluginState& PluginState() {
    QLibrary library(QStringLiteral(TERVOLEN_TEST_PLUGIN));
    EXPECT_TRUE(library.load()) << library.errorString().toStdString();
    auto get = reinterpret_cast<TAffinePluginStateFunction>(library.resolve("AffinePluginState"));
    TAffinePluginState& state = *get();
    state = TAffinePluginState{};
    return state;
}

struct PluginWindow : ::testing::Test {
    TAffinePluginState& state = PluginState();
    Harness f{TERVOLEN_TEST_PLUGIN};
};

// A kilometre of UTM zone 32 on a picture of 1000 pixels.
void SetPictureCalibration(TScaler& s) {
    s.frame[0] = TPixelPos{0, 1000};
    s.frame[1] = TPixelPos{1000, 1000};
    s.frame[2] = TPixelPos{0, 0};
    s.origin.gridType = GridUTM;
    s.origin.x = 500000;
    s.origin.y = 5000000;
    s.zone = 32;
    s.datum = DatumWGS84;
    s.axisLength.angular = false;
    s.axisLength.distance = TDistance(1000, duMeters);
    s.Recalculate();
}

} // namespace

namespace {

// A plug-in built without one function: the one the window loads is dropped,
// and the library unloaded again, so that the tests after use their own.
struct LackingPluginWindow : ::testing::Test {
    LackingPluginWindow() { mapPlugin::Unload(); }
    ~LackingPluginWindow() override {
        mapPlugin::Unload();
        GetOptions().UseMapPlugin = false;
    }
    static std::string Plugin(const char* name) { return std::string(TERVOLEN_TEST_PLUGIN_DIR) + name; }
};

} // namespace

// The window hands the zoom to the plug-in at start-up: a plug-in without
// ZoomMap is reported and dropped there, and the program starts with picture maps.
TEST_F(LackingPluginWindow, PluginWithoutZoomMapIsDroppedAtStartUp) {
    const std::string plugin = Plugin("zoomless_map_plugin.so");
    Harness f{plugin};
    ASSERT_EQ(f.ui->messages.size(), 1u);
    EXPECT_EQ(f.ui->messages[0].text, "Function 'ZoomMap' not found in plugin:\n" + plugin);
    EXPECT_FALSE(GetOptions().UseMapPlugin);
    EXPECT_FALSE(f.window->Document().Scaler.PluginInUse());
    EXPECT_TRUE(f.Item("mnuFileOpenMap")->isEnabled());
    EXPECT_FALSE(f.window->findChild<QPushButton*>(QStringLiteral("btBitmap"))->isHidden());
    f.window->SetZoomStep(11);
    EXPECT_DOUBLE_EQ(f.window->Document().Scaler.zoom, 2.0);
    f.window->show();
    QApplication::processEvents();
    EXPECT_EQ(f.ui->messages.size(), 1u) << "said once";
}

// A plug-in function first called by a command: the command stops, the failure
// is said once, and the window goes on showing picture maps.
TEST_F(LackingPluginWindow, PluginFailingInACommandLeavesTheWindowWithPictureMaps) {
    const std::string plugin = Plugin("immobile_map_plugin.so");
    Harness f{plugin};
    ASSERT_TRUE(f.ui->messages.empty()) << f.ui->LastText();
    f.window->setWindowState(Qt::WindowNoState);
    f.window->resize(800, 600);
    f.window->show();
    QApplication::processEvents();
    ASSERT_TRUE(f.window->Document().Scaler.PluginInUse());
    ASSERT_FALSE(f.Item("mnuFileOpenMap")->isEnabled());
    ASSERT_TRUE(f.window->findChild<QWidget*>(QStringLiteral("panApply"))->isHidden());
    auto* hor = f.window->findChild<QScrollBar*>(QStringLiteral("scrollHor"));
    hor->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_EQ(f.ui->messages.size(), 1u);
    EXPECT_EQ(f.ui->messages[0].text, "Function 'MoveMap' not found in plugin:\n" + plugin);
    EXPECT_TRUE(f.Item("mnuFileOpenMap")->isEnabled());
    EXPECT_TRUE(f.Item("mnuMapList")->isEnabled());
    EXPECT_FALSE(f.window->findChild<QWidget*>(QStringLiteral("panApply"))->isHidden());
    EXPECT_TRUE(f.window->findChild<QWidget*>(QStringLiteral("panScrollHor"))->isHidden());
    EXPECT_FALSE(f.window->findChild<QPushButton*>(QStringLiteral("btBitmap"))->isHidden());
    f.window->SetZoomStep(9);
    QApplication::processEvents();
    EXPECT_EQ(f.ui->messages.size(), 1u);
}

TEST_F(PluginWindow, ScrollBarsMoveThePluginsMapLikeAJoystick) {
    f.window->setWindowState(Qt::WindowNoState);
    f.window->resize(1084, 724);
    f.window->show();
    QApplication::processEvents();
    EXPECT_EQ(state.initialised, 1);
    EXPECT_FALSE(f.Item("mnuFileOpenMap")->isEnabled());
    EXPECT_TRUE(f.window->findChild<QPushButton*>(QStringLiteral("btBitmap"))->isHidden());
    auto* hor = f.window->findChild<QScrollBar*>(QStringLiteral("scrollHor"));
    auto* ver = f.window->findChild<QScrollBar*>(QStringLiteral("scrollVer"));
    ASSERT_NE(hor, nullptr);
    EXPECT_FALSE(f.window->findChild<QWidget*>(QStringLiteral("panScrollHor"))->isHidden());
    EXPECT_FALSE(f.window->findChild<QWidget*>(QStringLiteral("panScrollVer"))->isHidden());
    auto* box = f.window->findChild<TMapView*>(QStringLiteral("scrollMain"))->PaintBox();
    EXPECT_EQ(hor->maximum(), 2 * box->width());
    EXPECT_EQ(ver->maximum(), 2 * box->height());
    EXPECT_EQ(hor->pageStep(), 400);
    const int middle = hor->maximum() / 2;
    ASSERT_EQ(hor->value(), middle);

    hor->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(state.movedX, 50);
    EXPECT_EQ(hor->value(), middle) << "a step leaves the thumb in the middle";
    ver->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(state.movedY, -400);

    hor->setSliderDown(true);
    hor->setSliderPosition(middle + 10); // dragging
    EXPECT_EQ(state.movedX, 50 + 40) << "a drag moves four times as far";
    EXPECT_EQ(hor->value(), middle + 10);
    hor->setSliderDown(false); // released
    EXPECT_EQ(hor->value(), middle);
    EXPECT_EQ(state.movedX, 90);
}

// A document calibrated in zone 32 opens under the plug-in's zone 31 map: its
// points keep their place on the ground, and the view centres on the current one.
TEST_F(PluginWindow, DocumentOpensUnderThePluginsCalibration) {
    state.westEasting = 300000;
    state.northNorthing = 5300000;
    const std::string path = f.folder + "walk.vmr";
    TSemicircle written{};
    {
        GetOptions().UseMapPlugin = false;
        TRoute doc;
        TScaler& s = doc.Scaler;
        SetPictureCalibration(s);
        TPos pos;
        pos.x = 500500;
        pos.y = 5000500;
        ASSERT_TRUE(pos.GetSemicircle(written, s));
        doc.AddPoint(pos, TAltitude(500.0f), false, false, "", "");
        ASSERT_TRUE(doc.WriteDocument(path, platform::TNameOrigin::User));
        GetOptions().UseMapPlugin = true;
    }
    f.window->SetDocumentFiles(
        {[](TRoute& d, const std::string& p, platform::TProgress& pr) { return d.ReadDocument(p, pr); }, {}});
    f.window->SetZoomStep(11); // 200 %
    ASSERT_DOUBLE_EQ(state.zoom, 2.0);
    f.window->OpenDocument(path);
    ASSERT_TRUE(f.ui->messages.empty()) << f.ui->LastText();
    TRoute& doc = f.window->Document();
    ASSERT_EQ(doc.Points.size(), 1u);
    EXPECT_TRUE(doc.Scaler.PluginInUse());
    EXPECT_EQ(doc.Scaler.zone, 31) << "the plug-in's grid";
    EXPECT_DOUBLE_EQ(doc.Scaler.zoom, 2.0) << "the zoom stays";
    EXPECT_DOUBLE_EQ(state.zoom, 2.0);
    TSemicircle now{};
    ASSERT_TRUE(doc.Points.front().Pos.GetSemicircle(now, doc.Scaler));
    EXPECT_NEAR(now.lat, written.lat, 100);
    EXPECT_NEAR(now.lon, written.lon, 100);
    EXPECT_GT(doc.Points.front().Pos.x, 600000) << "re-projected into zone 31";
    EXPECT_NEAR(state.centerX, doc.Points.front().Pos.x, 10) << "the view centres on the current point";
    EXPECT_NEAR(state.centerY, doc.Points.front().Pos.y, 10);

    state.zone = 32; // the plug-in's grid changes: the point keeps its place on the ground
    ASSERT_TRUE(QMetaObject::invokeMethod(f.window.get(), "pluginGridChanged"));
    EXPECT_EQ(doc.Scaler.zone, 32);
    ASSERT_TRUE(doc.Points.front().Pos.GetSemicircle(now, doc.Scaler));
    EXPECT_NEAR(now.lat, written.lat, 100);
    EXPECT_NEAR(doc.Points.front().Pos.x, 500500, 1);
}
// OK in the plug-in settings moves the document onto the plug-in's calibration and,
// when the plug-in is switched off again, back onto the picture's own one.
// The plug-in calibrates its own map: the map list, the calibration method, the
// grid system, the applying of an edited calibration and the calibration marks
// belong to picture maps and go while the plug-in is in use.
TEST_F(PluginWindow, ThePictureOnlyControlsFollowThePlugin) {
    const auto expect = [&](bool picture, const char* when) {
        TfrmMain& w = *f.window;
        EXPECT_EQ(f.Item("mnuMapList")->isEnabled(), picture) << when;
        for (const char* name : {"panMethod", "rdgApres", "panApply", "chkRepere"})
            EXPECT_EQ(w.findChild<QWidget*>(QLatin1String(name))->isHidden(), !picture)
                << name << " " << when;
        EXPECT_EQ(w.findChild<QWidget*>(QStringLiteral("grpSystem"))->isEnabled(), picture) << when;
    };
    ASSERT_TRUE(f.window->Document().Scaler.PluginInUse());
    expect(false, "with the plug-in");
    GetOptions().UseMapPlugin = false;
    f.window->SwitchMapCalibration();
    ASSERT_FALSE(f.window->Document().Scaler.PluginInUse());
    expect(true, "back on the picture");
    GetOptions().UseMapPlugin = true;
    f.window->SwitchMapCalibration();
    ASSERT_TRUE(f.window->Document().Scaler.PluginInUse());
    expect(false, "with the plug-in again");
}

TEST_F(PluginWindow, SwitchingThePluginMovesTheDocumentAndBack) {
    state.westEasting = 300000;
    state.northNorthing = 5300000;
    TRoute& doc = f.window->Document();
    GetOptions().UseMapPlugin = false;
    doc.Scaler.Reset();
    SetPictureCalibration(doc.Scaler);
    ASSERT_FALSE(doc.Scaler.PluginInUse());
    TPos pos;
    pos.x = 500500;
    pos.y = 5000500;
    doc.AddPoint(pos, TAltitude(500.0f), false, false, "", "");
    TSemicircle before{};
    ASSERT_TRUE(doc.Points.front().Pos.GetSemicircle(before, doc.Scaler));

    GetOptions().UseMapPlugin = true;
    f.window->SwitchMapCalibration();
    ASSERT_TRUE(doc.Scaler.PluginInUse());
    EXPECT_EQ(doc.Scaler.zone, 31) << "the plug-in's grid";
    TSemicircle now{};
    ASSERT_TRUE(doc.Points.front().Pos.GetSemicircle(now, doc.Scaler));
    EXPECT_NEAR(now.lat, before.lat, 100);
    EXPECT_NEAR(now.lon, before.lon, 100);

    GetOptions().UseMapPlugin = false;
    f.window->SwitchMapCalibration();
    EXPECT_FALSE(doc.Scaler.PluginInUse());
    EXPECT_EQ(doc.Scaler.zone, 32) << "the picture's calibration comes back";
    EXPECT_DOUBLE_EQ(doc.Scaler.origin.x, 500000);
    EXPECT_NEAR(doc.Points.front().Pos.x, 500500, 1);
    EXPECT_NEAR(doc.Points.front().Pos.y, 5000500, 1);
}
#endif

TEST_F(MainWindowMaps, LowerCodeReachesTheWindowThroughItsServices) {
    TMainWindowServices* services = MainWindowServices();
    ASSERT_NE(services, nullptr);
    EXPECT_EQ(services->Document(), &window->Document());
    const std::string map =
        WriteMap(folder, "hills", 300, 500000, 4800000, 4, {{500100, 4800100}, {500900, 4800900}});
    UseRealDocumentFiles();
    services->OpenDocument(map);
    ASSERT_EQ(window->Document().Points.size(), 2u);
    services->SetCurrentPoint(0);
    EXPECT_EQ(window->Document().Current, window->Document().Points.begin());
    services->SetCurrentPoint(5); // no such point
    EXPECT_EQ(window->Document().Current, window->Document().Points.begin());
    EXPECT_FALSE(services->OpenMap(folder + "missing.map"));
    ASSERT_TRUE(window->close());
    EXPECT_EQ(services->Document(), nullptr) << "the document is gone once the window closed";
    window.reset();
    EXPECT_EQ(MainWindowServices(), nullptr);
}

namespace {

int pluginCommandCalls = 0;
void PluginCommand() {
    ++pluginCommandCalls;
}

} // namespace

TEST_F(MainWindowMaps, PluginNoticesReachTheWindowByName) {
    ASSERT_TRUE(
        QMetaObject::invokeMethod(window.get(), "pluginStatus", Q_ARG(QString, QStringLiteral("Relief"))));
    EXPECT_EQ(StatusText(), " Relief");
    ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "pluginMenu",
                                          Q_ARG(QString, QStringLiteral("Shade\tCtrl+M")),
                                          Q_ARG(TMapPluginMenuCommand, &PluginCommand)));
    auto* item = window->findChild<QAction*>(QStringLiteral("pluginMenuItem"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text().toStdString(), "Shade");
    item->trigger();
    EXPECT_EQ(pluginCommandCalls, 1);
    ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "pluginMenu", Q_ARG(QString, QStringLiteral("None")),
                                          Q_ARG(TMapPluginMenuCommand, nullptr)));
    EXPECT_EQ(window->findChild<QAction*>(QStringLiteral("pluginMenuItem"))->text().toStdString(), "Shade")
        << "a notice without a command adds nothing";
}
