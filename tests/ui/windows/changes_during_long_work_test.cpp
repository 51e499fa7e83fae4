// A change made while long work runs is never lost. Saving and opening a document
// let events through for Stop, and the document's other windows stay usable
// meanwhile: the route notes, the point notes and the live position, which
// records each fix as it comes. Each long work x each of those windows: a change
// made during a save keeps the document modified and goes into the next save; a
// change made to the open document while another file is read is asked about
// before that document is replaced, and the windows of a replaced document follow
// before the new one's map picture is read. The import, the handheld transfer, the GPS
// transfer and the exports work in modal dialogs, which leave only the live position
// going: a fix recorded while a file is imported or a handheld track converted is
// asked about before it replaces the document. (The GPS transfer cannot be opened
// while the live position runs; an export never marks the document saved.) Notes
// typed and left in their open window when the work ends count as a change: they
// are committed before the document is asked about or replaced, as they are before
// every command that replaces it.
#include "file_size_limit.h"
#include "import_offering_services.h"
#include "live_window_harness.h"
#include "status_watcher.h"

#include "calibration/map_catalogue.h"
#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "gps/windows/import_dialog.h"
#include "output/windows/export_dialog.h"
#include "output/windows/print_dialog.h"
#include "output/windows/transfer_window.h"
#include "output/wren_options.h"
#include "platform/hook.h"
#include "route/route.h"
#include "ui/windows/notes_window.h"
#include "ui/windows/point_notes_window.h"
#include "ui/windows/releve_dialog.h"
#include "ui/windows/window_progress.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace mainWindowTest;

namespace {

enum class TWindowKind { RouteNotes, PointNotes, LiveFix };
enum class TWork { Save, SaveAsGpx, Open };

const char* Name(TWindowKind kind) {
    switch (kind) {
    case TWindowKind::RouteNotes:
        return "route notes";
    case TWindowKind::PointNotes:
        return "point notes";
    default:
        return "live fix";
    }
}

const char* Name(TWork work) {
    switch (work) {
    case TWork::Save:
        return "save";
    case TWork::SaveAsGpx:
        return "save as GPX";
    default:
        return "open";
    }
}

constexpr int kLargeDocument = 300000;
const QString kTyped = QStringLiteral("typed meanwhile");

// The window's progress as on a slow disk: each report waits a moment while the
// change is awaited, so that the work outlasts the window's first letting events
// through on any machine (the large document reads in less than a tenth of a second
// on a fast one). The work, its reports and the events let through are the program's.
class TSlowDisk final : public platform::TProgress {
public:
    TSlowDisk(platform::TProgress& window, const bool& awaiting) : window_(window), awaiting_(awaiting) {}
    void Report(std::int64_t done, std::int64_t total) override {
        if (awaiting_) QThread::msleep(10);
        window_.Report(done, total);
    }
    bool Cancelled() const override { return window_.Cancelled(); }

private:
    platform::TProgress& window_;
    const bool& awaiting_;
};

struct ChangesDuringLongWork : MainWindowLive {
    void SetUp() override {
        // The program's own reader and writer: the document goes to disk and back.
        window->SetDocumentFiles(
            {[this](TRoute& doc, const std::string& path, platform::TProgress& progress) {
                 TSlowDisk disk(progress, awaitingChange);
                 return doc.ReadDocument(path, disk);
             },
             [this](TRoute& doc, const std::string& path, platform::TProgress& progress) {
                 TSlowDisk disk(progress, awaitingChange);
                 return doc.WriteDocument(path, platform::TNameOrigin::User, disk);
             }});
    }
    // While a command runs whose work the change is to come into.
    bool awaitingChange = false;
    TRoute& Doc() { return window->Document(); }

    // The document on the UTM map with `count` points along the bottom of the map, the
    // first one current.
    void FillDocument(int count) {
        // Appended as a reader appends them, distances computed once: AddPoint
        // computes them again at each point, quadratic in a large document.
        for (int i = 0; i < count; ++i) {
            TPos pos;
            pos.x = 100.0 + (i % 1800);
            pos.y = 1800.0 - (i / 1800) % 1600;
            Doc().Points.push_back(
                TWayPoint(pos, TAltitude(100.0f), false, Doc().Points.empty(), "", "", "", Doc().Scaler));
        }
        Doc().ComputeDistances();
        Doc().SetCurrent(Doc().Points.begin());
        Doc().Points.front().Name = "Base";
        window->RefreshPointPanel();
    }

    // The window of that kind opened from the main window before the work starts.
    TfrmRTPosition* live = nullptr;
    void OpenWindow(TWindowKind kind) {
        switch (kind) {
        case TWindowKind::RouteNotes:
            Item("mnuRouteNotes")->trigger();
            ASSERT_NE(RouteNotes(), nullptr);
            ASSERT_TRUE(RouteNotes()->isVisible());
            break;
        case TWindowKind::PointNotes:
            Item("mnuPointNotes")->trigger();
            ASSERT_NE(PointNotes(), nullptr);
            ASSERT_TRUE(PointNotes()->isVisible());
            break;
        case TWindowKind::LiveFix:
            live = OpenLiveOn(TrackEastward(505000, 4805000, 40.0, 40));
            ASSERT_NE(live, nullptr);
            live->timerRT->stop();
            for (int i = 0; i < 3; ++i)
                live->timerRTTimer();
            break;
        }
    }
    TfrmNotes* RouteNotes() { return window->findChild<TfrmNotes*>(QString(), Qt::FindDirectChildrenOnly); }
    TfrmPointNotes* PointNotes() {
        return window->findChild<TfrmPointNotes*>(QString(), Qt::FindDirectChildrenOnly);
    }

    // The change a user makes in that window (or a fix the receiver gives) while
    // the work lets events through; true when it was made while the work ran. Notes
    // left open stay in their window, the user still typing when the work ends.
    bool duringWork = false;
    bool leaveOpen = false;
    std::size_t pointsBeforeFix = 0;
    void Change(TWindowKind kind) {
        awaitingChange = false;
        duringWork = !TWindowProgress::StopButton(*window)->isHidden();
        switch (kind) {
        case TWindowKind::RouteNotes:
            QTest::keyClicks(RouteNotes()->memNotes, kTyped);
            if (!leaveOpen) QTest::keyClick(RouteNotes()->memNotes, Qt::Key_Escape);
            break;
        case TWindowKind::PointNotes:
            PointNotes()->memNotes->setFocus();
            QTest::keyClicks(PointNotes()->memNotes, kTyped);
            if (!leaveOpen) PointNotes()->close();
            break;
        case TWindowKind::LiveFix:
            pointsBeforeFix = Doc().Points.size();
            for (int i = 0; i < 6 && Doc().Points.size() == pointsBeforeFix; ++i)
                live->timerRTTimer();
            EXPECT_GT(Doc().Points.size(), pointsBeforeFix) << "a fix was recorded";
            break;
        }
    }

    // The notes windows closed without giving what they hold, for the next case.
    void CloseNotesWindows() {
        if (RouteNotes()) RouteNotes()->btCancelClick();
        if (PointNotes()) PointNotes()->hide();
    }

    // Whether the document (as read back from a file) holds the change.
    bool Holds(const TRoute& doc, TWindowKind kind, std::size_t pointsWithoutFix) const {
        switch (kind) {
        case TWindowKind::RouteNotes:
            return doc.Notes == kTyped.toStdString();
        case TWindowKind::PointNotes:
            return !doc.Points.empty() && doc.Points.front().Notes == kTyped.toStdString();
        default:
            return doc.Points.size() > pointsWithoutFix;
        }
    }

    // Runs the command; the change is made as soon as the window lets events
    // through, from the event loop, as a user's would be.
    void RunChanging(TWindowKind kind, const std::function<void()>& command) {
        duringWork = false;
        TStatusWatcher watcher(*window,
                               [&] { QTimer::singleShot(0, window.get(), [&, kind] { Change(kind); }); });
        awaitingChange = true;
        command();
        awaitingChange = false;
        EXPECT_TRUE(watcher.Reported()) << "the work reported how far it was";
    }

    TRoute ReadBack(const std::string& path) {
        TRoute back;
        const platform::TOutcome read = back.ReadDocument(path);
        EXPECT_TRUE(read) << path << ": " << read.Message();
        return back;
    }

    // A small document on the UTM map with the live position recording, saved as mine.vmr.
    std::string SaveSmallDocumentRecording() {
        ShowOnUtmMap(*window);
        FillDocument(3);
        OpenWindow(TWindowKind::LiveFix);
        const std::string mine = folder + "mine.vmr";
        ui->fileAnswers.push_back({mine});
        Item("mnuSaveAs")->trigger();
        EXPECT_FALSE(Doc().Modified);
        return mine;
    }

    // Plain GPS data: a track of `count` points some ten metres apart.
    static std::string TrackGpx(const std::string& name, int count) {
        std::string gpx = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
                          "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><name>" +
                          name + "</name><trkseg>\n";
        for (int i = 0; i < count; ++i)
            gpx += qorUtil::FormatC("<trkpt lat=\"%.5f\" lon=\"%.5f\"><ele>900</ele></trkpt>\n",
                                    43.3 + 1e-4 * (i % 100), 3.0 + 1e-4 * i);
        return gpx + "</trkseg></trk></gpx>\n";
    }

    // The handheld's folder, as the handheld window reads it, holding one track of
    // `count` points; false when the options that name it could not be saved.
    bool HandheldHolds(const std::string& name, int count) {
        const std::string sync = folder + "sync/";
        const std::string trace = sync + "wrenGPS/Trace/";
        if (!QDir().mkpath(QString::fromStdString(trace))) return false;
        WriteBytes(trace + name + ".gpx", TrackGpx(name, count));
        TWrenOptions& options = GetWrenOptions();
        options.SetDefault();
        options.UserSyncDir = sync;
        options.UseUserSyncDir = true;
        return options.Save();
    }

    // A map picture that takes a while to read.
    static bool WriteSlowPicture(const std::string& path) {
        QImage large(8000, 6000, QImage::Format_RGB32);
        for (int y = 0; y < large.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(large.scanLine(y));
            for (int x = 0; x < large.width(); ++x)
                line[x] = qRgb((x * 7 + y) & 0xFF, (y * 3) & 0xFF, (x ^ y) & 0xFF);
        }
        return large.save(QString::fromStdString(path), "JPG", 90);
    }

    // The large document on the UTM map, saved as large.vmr.
    std::string SaveLargeDocument() {
        ShowOnUtmMap(*window);
        FillDocument(kLargeDocument);
        const std::string vmr = folder + "large.vmr";
        ui->fileAnswers.push_back({vmr});
        Item("mnuSaveAs")->trigger();
        EXPECT_FALSE(Doc().Modified);
        return vmr;
    }
};

} // namespace

TEST_F(ChangesDuringLongWork, AChangeMadeDuringASaveKeepsTheDocumentModifiedAndGoesIntoTheNextSave) {
    const std::string vmr = SaveLargeDocument();
    ASSERT_FALSE(Doc().Modified);
    ASSERT_EQ(Doc().FileName, vmr);
    for (const TWork work : {TWork::Save, TWork::SaveAsGpx}) {
        for (const TWindowKind kind :
             {TWindowKind::RouteNotes, TWindowKind::PointNotes, TWindowKind::LiveFix}) {
            SCOPED_TRACE(std::string(Name(work)) + " x " + Name(kind));
            // Each case starts from a saved document without the change.
            Doc().Notes.clear();
            Doc().Points.front().Notes.clear();
            if (kind == TWindowKind::RouteNotes || kind == TWindowKind::PointNotes) Doc().Modified = true;
            // On the first point: the fixes of a case before made the last one current.
            Doc().SetCurrent(Doc().Points.begin());
            window->RefreshPointPanel();
            OpenWindow(kind);
            const std::string target = work == TWork::SaveAsGpx ? folder + "large.gpx" : Doc().FileName;
            const std::size_t pointsWithoutFix = Doc().Points.size();
            RunChanging(kind, [&] {
                if (work == TWork::SaveAsGpx) {
                    ui->fileAnswers.push_back({target});
                    Item("mnuSaveAs")->trigger();
                } else {
                    Item("mnuSave")->trigger();
                }
            });
            ASSERT_TRUE(duringWork) << "the change came while the save ran";
            ASSERT_EQ(Doc().FileName, target);
            EXPECT_TRUE(Holds(Doc(), kind, pointsWithoutFix)) << "the document holds the change";
            // What the file holds, the change may miss: the document says it is not saved.
            EXPECT_TRUE(Doc().Modified);
            // So closing asks, and the next save writes it.
            Item("mnuSave")->trigger();
            EXPECT_FALSE(Doc().Modified);
            EXPECT_TRUE(Holds(ReadBack(target), kind, pointsWithoutFix));
            if (live) {
                live->close();
                live = nullptr;
            }
            EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
        }
    }
}

// A change made to the open document while another file is read is asked about
// before the document is replaced: Cancel keeps it with the change, Yes saves it.
TEST_F(ChangesDuringLongWork, AChangeMadeWhileAnotherDocumentLoadsIsAskedAbout) {
    const std::string large = folder + "large.vmr";
    {
        TRoute doc;
        for (int i = 0; i < kLargeDocument; ++i) {
            TPos pos;
            pos.x = 100.0 + (i % 1800);
            pos.y = 1800.0 - (i / 1800) % 1600;
            doc.Points.push_back(
                TWayPoint(pos, TAltitude(100.0f), false, doc.Points.empty(), "", "", "", doc.Scaler));
        }
        doc.ComputeDistances();
        doc.Notes = "the large one";
        ASSERT_TRUE(doc.WriteDocument(large, platform::TNameOrigin::User));
    }
    ShowOnUtmMap(*window);
    const std::string mine = folder + "mine.vmr";
    const std::pair<TWindowKind, bool> rows[] = {{TWindowKind::RouteNotes, false},
                                                 {TWindowKind::PointNotes, false},
                                                 {TWindowKind::LiveFix, false},
                                                 {TWindowKind::RouteNotes, true},
                                                 {TWindowKind::PointNotes, true}};
    for (const auto& [kind, leftOpen] : rows) {
        SCOPED_TRACE(std::string(Name(kind)) + (leftOpen ? ", left open" : ""));
        leaveOpen = leftOpen;
        if (Doc().Points.empty()) FillDocument(3);
        Doc().Notes.clear();
        Doc().Points.front().Notes.clear();
        ui->fileAnswers.push_back({mine});
        Item("mnuSaveAs")->trigger();
        ASSERT_FALSE(Doc().Modified);
        for (const platform::Answer answer : {platform::Answer::Cancel, platform::Answer::Yes}) {
            OpenWindow(kind);
            // The live position records its first fixes as it opens: the open starts from them
            // saved, so that the question it asks is about the change made while it reads.
            if (Doc().Modified) Item("mnuSave")->trigger();
            ASSERT_FALSE(Doc().Modified);
            const std::size_t pointsWithoutFix = Doc().Points.size();
            ui->messages.clear();
            ui->answers.push_back(answer);
            ui->fileAnswers.push_back({large});
            RunChanging(kind, [&] { Item("mnuOpen")->trigger(); });
            ASSERT_TRUE(duringWork) << "the change came while the file was read";
            ASSERT_EQ(ui->messages.size(), 1u) << "the change is asked about";
            EXPECT_TRUE(ui->messages[0].question);
            EXPECT_EQ(ui->messages[0].text,
                      qorUtil::FormatC(LoadStr(strid::SaveChangesQuestion).c_str(), "mine"));
            if (answer == platform::Answer::Cancel) {
                EXPECT_EQ(Doc().FileName, mine) << "the open document stays";
                EXPECT_TRUE(Doc().Modified);
                EXPECT_TRUE(Holds(Doc(), kind, pointsWithoutFix));
                ui->answers.clear();
                Item("mnuNouveau")->trigger(); // asked again; the default answer keeps it
                EXPECT_EQ(Doc().FileName, mine);
                // Back to the saved state for the answer Yes.
                ui->answers.push_back(platform::Answer::No);
                ui->fileAnswers.push_back({mine});
                Item("mnuOpen")->trigger();
                ASSERT_EQ(Doc().FileName, mine);
                ASSERT_FALSE(Doc().Modified);
                if (live) {
                    live->close();
                    live = nullptr;
                }
                CloseNotesWindows();
                continue;
            }
            EXPECT_EQ(Doc().FileName, large) << "the file asked for is open";
            EXPECT_EQ(Doc().Notes, "the large one");
            EXPECT_TRUE(Holds(ReadBack(mine), kind, pointsWithoutFix)) << "the change was saved first";
            if (live) {
                live->close();
                live = nullptr;
            }
            CloseNotesWindows();
        }
        // The next window kind starts from its own small document.
        Item("mnuNouveau")->trigger();
        ShowOnUtmMap(*window);
    }
}

// File > Open of a GPS file that the document reader rejects offers it to the import
// dialog, the open command having asked about the document as it stood. The import
// dialog is modal: of the windows that change the document only the live position
// goes on, and a fix recorded while the file is read is asked about before the
// import replaces the document: Yes saves it first.
TEST_F(ChangesDuringLongWork, AFixRecordedWhileAFileIsImportedIsAskedAbout) {
    TOfferingServices offering(*window);
    const platform::TScopedHook<TGpsServices> hook(GpsServices(), &offering);
    const std::string mine = SaveSmallDocumentRecording();
    ASSERT_FALSE(Doc().Modified);
    // Plain GPS data, long enough to be read with progress.
    const std::string path = folder + "long.gpx";
    WriteBytes(path, TrackGpx("Long", 20000));
    auto* dialog = window->findChild<TfrmImport*>();
    if (!dialog) {
        QTimer::singleShot(0, window.get(), [&] { window->findChild<TfrmImport*>()->reject(); });
        ASSERT_FALSE(window->OpenImportDialog("", false)); // the dialog is made on first use
        dialog = window->findChild<TfrmImport*>();
    }
    ASSERT_NE(dialog, nullptr);
    const std::size_t pointsWithoutFix = Doc().Points.size();
    bool reported = false;
    dialog->progressReported = [&](std::int64_t, std::int64_t) {
        if (reported) return;
        reported = true;
        QTimer::singleShot(0, window.get(), [&] { Change(TWindowKind::LiveFix); });
    };
    // OK once the file is read and converted, as a user would press it.
    QTimer accept;
    QObject::connect(&accept, &QTimer::timeout, [&] {
        if (dialog->isVisible() && dialog->btOk->isEnabled() && Doc().Points.size() > pointsWithoutFix) {
            accept.stop();
            QTest::mouseClick(dialog->btOk, Qt::LeftButton);
        }
    });
    accept.start(10);
    ui->messages.clear();
    ui->answers.push_back(platform::Answer::Yes);
    ui->fileAnswers.push_back({path});
    Item("mnuOpen")->trigger();
    dialog->progressReported = nullptr;
    EXPECT_TRUE(reported) << "the import reported how far it was";
    ASSERT_EQ(ui->messages.size(), 1u) << "the fix is asked about";
    EXPECT_TRUE(ui->messages[0].question);
    EXPECT_EQ(ui->messages[0].text, qorUtil::FormatC(LoadStr(strid::SaveChangesQuestion).c_str(), "mine"));
    EXPECT_TRUE(Holds(ReadBack(mine), TWindowKind::LiveFix, pointsWithoutFix)) << "the fix was saved first";
    EXPECT_EQ(Doc().Name, "Long") << "the file was imported";
    live->close();
    live = nullptr;
}

// Quitting with Yes to the save question: notes typed while that save runs keep the
// document modified, so the program does not close over them: the window stays with
// the document, which the next save writes whole. (The live position stops before the
// question: no fix comes while quitting saves.)
TEST_F(ChangesDuringLongWork, NotesTypedWhileQuittingSavesKeepTheProgramOpen) {
    const std::string vmr = SaveLargeDocument();
    ASSERT_EQ(Doc().FileName, vmr);
    const std::pair<TWindowKind, bool> rows[] = {{TWindowKind::RouteNotes, false},
                                                 {TWindowKind::PointNotes, false},
                                                 {TWindowKind::RouteNotes, true},
                                                 {TWindowKind::PointNotes, true}};
    for (const auto& [kind, leftOpen] : rows) {
        SCOPED_TRACE(std::string(Name(kind)) + (leftOpen ? ", left open" : ""));
        leaveOpen = leftOpen;
        Doc().Notes.clear();
        Doc().Points.front().Notes.clear();
        Doc().Modified = true;
        Doc().SetCurrent(Doc().Points.begin());
        window->RefreshPointPanel();
        OpenWindow(kind);
        ui->messages.clear();
        ui->answers.push_back(platform::Answer::Yes);
        bool closed = true;
        RunChanging(kind, [&] { closed = window->close(); });
        ASSERT_TRUE(duringWork) << "the change came while the save ran";
        ASSERT_EQ(ui->messages.size(), 1u) << "the save question";
        EXPECT_FALSE(closed) << "the program closed over the change";
        ASSERT_TRUE(window->HasDocument());
        EXPECT_TRUE(Holds(Doc(), kind, 0));
        EXPECT_TRUE(Doc().Modified);
        Item("mnuSave")->trigger();
        EXPECT_FALSE(Doc().Modified);
        EXPECT_TRUE(Holds(ReadBack(vmr), kind, 0));
        CloseNotesWindows();
    }
}

// The handheld window reads the handheld's tracks, asks about the document on
// Import & close and then converts the track chosen, letting events through: a fix
// recorded during that conversion came after the question, and is asked about before
// the track replaces the document: Yes saves it first.
TEST_F(ChangesDuringLongWork, AFixRecordedWhileAHandheldTrackIsConvertedIsAskedAbout) {
    ASSERT_TRUE(HandheldHolds("long", 40000));
    TWrenOptions& options = GetWrenOptions();

    const std::string mine = SaveSmallDocumentRecording();
    ASSERT_FALSE(Doc().Modified);
    const std::size_t pointsWithoutFix = Doc().Points.size();
    // Import & close once the tracks are read; the fix as soon as the conversion lets
    // events through.
    bool importPressed = false;
    bool fixDuringConversion = false;
    QTimer fix;
    fix.setInterval(0);
    QObject::connect(&fix, &QTimer::timeout, [&] {
        fix.stop();
        auto* handheld = window->findChild<TfrmTransfert*>();
        fixDuringConversion = handheld && handheld->isVisible() && handheld->Busy();
        Change(TWindowKind::LiveFix);
    });
    QElapsedTimer waited;
    waited.start();
    QTimer look;
    look.setInterval(0);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* handheld = window->findChild<TfrmTransfert*>();
        if (!handheld || !handheld->isVisible() || handheld->Busy()) return;
        auto* importClose = handheld->findChild<QPushButton*>(QStringLiteral("btImportClose"));
        if (!importClose->isEnabled()) {
            if (waited.elapsed() < 10000) return;
            look.stop();
            handheld->reject();
            return;
        }
        look.stop();
        importPressed = true;
        fix.start();
        importClose->click();
    });
    look.start();
    ui->messages.clear();
    ui->answers.push_back(platform::Answer::Yes);
    Item("mnuWrenGPS")->trigger();
    look.stop();
    fix.stop();
    options.SetDefault();
    options.Save();
    ASSERT_TRUE(importPressed) << "the track was read";
    ASSERT_TRUE(fixDuringConversion) << "the fix came while the track was converted";
    ASSERT_EQ(ui->messages.size(), 1u) << "the fix is asked about";
    EXPECT_EQ(ui->messages[0].text, qorUtil::FormatC(LoadStr(strid::SaveChangesQuestion).c_str(), "mine"));
    EXPECT_TRUE(Holds(ReadBack(mine), TWindowKind::LiveFix, pointsWithoutFix)) << "the fix was saved first";
    EXPECT_GT(Doc().Points.size(), 1000u) << "the track replaced the document";
    live->close();
    live = nullptr;
}

// The windows of a document that an open replaces follow it before its map picture
// is read, which lets events through: notes typed meanwhile in the route notes window
// of the document that went never go into the document opened.
TEST_F(ChangesDuringLongWork, NotesTypedWhileTheOpenedDocumentsPictureLoadsStayOutOfIt) {
    const std::string picture = folder + "large.jpg";
    ASSERT_TRUE(WriteSlowPicture(picture));
    ShowOnUtmMap(*window);
    FillDocument(3);
    const std::string other = folder + "other.vmr";
    {
        TRoute doc;
        doc.Scaler.Assign(Doc().Scaler);
        doc.Scaler.picturePath = picture;
        doc.Points = Doc().Points;
        doc.Notes = "the other one";
        ASSERT_TRUE(doc.WriteDocument(other, platform::TNameOrigin::User));
    }
    Doc().Notes = "mine";
    ui->fileAnswers.push_back({folder + "mine.vmr"});
    Item("mnuSaveAs")->trigger();
    ASSERT_FALSE(Doc().Modified);
    OpenWindow(TWindowKind::RouteNotes);
    ui->messages.clear();
    ui->fileAnswers.push_back({other});
    RunChanging(TWindowKind::RouteNotes, [&] { Item("mnuOpen")->trigger(); });
    ASSERT_TRUE(duringWork) << "the notes were typed while the picture was read";
    ASSERT_EQ(Doc().FileName, other);
    EXPECT_EQ(Doc().Scaler.picturePath, picture);
    EXPECT_EQ(Doc().Notes, "the other one");
    EXPECT_FALSE(Doc().Modified);
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
}

// The windows of the document follow a new content before its map picture is read,
// which lets events through: point notes typed meanwhile, the window left open, were
// typed for the point it shows, and stay for it, never dropped by the refresh that ends
// the load: the point notes window follows the point it still shows without showing it
// afresh, its memo left as typed, the cursor where the typing left it. Each path that replaces the document
// or its map with a picture to read: the open (its dialog, a recent file, a drop), a map with its calibration
// (its picture read before the map goes under the document) and its undo.
TEST_F(ChangesDuringLongWork, PointNotesTypedWhileANewContentsPictureLoadsStayForItsPoint) {
    // The map picture under two names.
    const std::string picture = folder + "large.jpg";
    const std::string picture2 = folder + "large2.jpg";
    ASSERT_TRUE(WriteSlowPicture(picture));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(picture), QString::fromStdString(picture2)));
    ShowOnUtmMap(*window);
    FillDocument(3);
    const std::string other = folder + "other.vmr";
    const std::string calibration = folder + "calibration.vmr";
    for (const auto& [path, pic] : {std::pair{other, picture}, std::pair{calibration, picture2}}) {
        TRoute doc;
        doc.Scaler.Assign(Doc().Scaler);
        doc.Scaler.picturePath = pic;
        if (path == other) doc.Points = Doc().Points;
        ASSERT_TRUE(doc.WriteDocument(path, platform::TNameOrigin::User));
    }
    const std::string mine = folder + "mine.vmr";
    ui->fileAnswers.push_back({mine});
    Item("mnuSaveAs")->trigger();
    ASSERT_FALSE(Doc().Modified);
    // Typed once the content was replaced, while the picture loads.
    std::function<bool()> replaced;
    bool typed = false;
    std::function<void()> typeOnceReplaced = [&] {
        const bool working = !TWindowProgress::StopButton(*window)->isHidden();
        if (!replaced()) {
            if (working) QTimer::singleShot(0, window.get(), typeOnceReplaced);
            return;
        }
        awaitingChange = false;
        typed = working;
        if (!working) return;
        PointNotes()->memNotes->setFocus();
        QTest::keyClicks(PointNotes()->memNotes, kTyped);
    };
    const auto fromMine = [&] {
        if (Doc().FileName == mine && !Doc().Modified) return;
        ui->answers.push_back(platform::Answer::No);
        ui->fileAnswers.push_back({mine});
        Item("mnuOpen")->trigger();
        ASSERT_EQ(Doc().FileName, mine);
    };
    const auto fromOther = [&] {
        if (Doc().FileName == other && Doc().Scaler.picturePath == picture && !Doc().Modified) return;
        ui->answers.push_back(platform::Answer::No);
        ui->fileAnswers.push_back({other});
        Item("mnuOpen")->trigger();
        ASSERT_EQ(Doc().FileName, other);
    };
    const struct {
        const char* path;
        std::function<void()> before;
        std::function<bool()> replaced;
        std::function<void()> command;
    } paths[] = {
        {"File > Open", fromMine, [&] { return Doc().FileName == other; },
         [&] {
             ui->fileAnswers.push_back({other});
             Item("mnuOpen")->trigger();
         }},
        {"recent file", fromMine, [&] { return Doc().FileName == other; },
         [&] {
             for (QAction* item : VisibleRecentItems())
                 if (item->text().contains(QStringLiteral("other"))) {
                     item->trigger();
                     return;
                 }
             ADD_FAILURE() << "no recent file";
         }},
        {"drop", fromMine, [&] { return Doc().FileName == other; },
         [&] { window->OpenDroppedFiles({other}); }},
        // The map's picture is read before the map goes under the document: typed while it is read.
        {"map with its calibration", fromOther,
         [&] {
             return Doc().Scaler.picturePath == picture2 ||
                    StatusText().find(qorUtil::FileNamePart(picture2)) != std::string::npos;
         },
         [&] {
             ui->fileAnswers.push_back({calibration});
             Item("mnuFileOpenCalMap")->trigger();
         }},
        {"undo of the map",
         [&] {
             fromOther();
             ui->fileAnswers.push_back({calibration});
             Item("mnuFileOpenCalMap")->trigger();
             ASSERT_EQ(Doc().Scaler.picturePath, picture2);
         },
         [&] { return Doc().Scaler.picturePath == picture; }, [&] { Item("mnuUndo")->trigger(); }},
    };
    window->UpdateRecentFiles(other);
    for (const auto& p : paths) {
        SCOPED_TRACE(p.path);
        p.before();
        if (!PointNotes() || !PointNotes()->isVisible()) OpenWindow(TWindowKind::PointNotes);
        PointNotes()->Refresh();
        ASSERT_FALSE(PointNotes()->HoldsTyped());
        replaced = p.replaced;
        typed = false;
        ui->messages.clear();
        TStatusWatcher watcher(*window, [&] { QTimer::singleShot(0, window.get(), typeOnceReplaced); });
        awaitingChange = true;
        p.command();
        awaitingChange = false;
        ASSERT_TRUE(p.replaced()) << ui->LastText();
        ASSERT_TRUE(typed) << "the notes were typed while the picture was read";
        EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
        // Still in the window, or given to its point already: given to it when it closes.
        ASSERT_NE(Doc().Current, Doc().Points.end());
        EXPECT_TRUE(PointNotes()->HoldsTyped() || Doc().Current->Notes == kTyped.toStdString())
            << "the notes typed were dropped";
        // The memo is as the typing left it, not shown afresh: the user goes on typing
        // after what was typed.
        QTest::keyClicks(PointNotes()->memNotes, QStringLiteral(", more"));
        PointNotes()->close();
        EXPECT_EQ(Doc().Current->Notes, kTyped.toStdString() + ", more");
        EXPECT_TRUE(Doc().Modified);
        EXPECT_TRUE(ReadBack(mine).Points.front().Notes.empty()) << "the document that went is as saved";
    }
}

// The live position opens the catalogue's map under a fix off the map, but not while
// the document is saved: the save writes the calibration first and the points after it,
// which a map change would move onto another map. The fixes are recorded meanwhile and
// keep the document modified; the first fix after the save opens the map.
TEST_F(ChangesDuringLongWork, AMapFoundForAFixWaitsUntilTheSaveHasEnded) {
    const std::string east = WriteMap(folder, "east", 1000, 510000, 4800000, 10);
    // The catalogue as it was once the test ends.
    const struct TCatalogueBack {
        std::vector<TMapInfo> maps = GetMapArchive().maps;
        ~TCatalogueBack() {
            GetMapArchive().maps = maps;
            GetMapArchive().dirty = false;
        }
    } catalogueBack;
    ASSERT_NE(GetMapArchive().AddMap(east), nullptr);
    const std::string vmr = SaveLargeDocument();
    GetOptions().DefaultRTAutoMap = true;
    // 500 m a fix from 509250: 510250 is off the map shown, on the catalogue's one.
    live = OpenLiveOn(TrackEastward(509250, 4805000, 500.0, 30));
    ASSERT_NE(live, nullptr);
    const std::string map = Doc().Scaler.picturePath;
    ASSERT_NE(map, folder + "east.png");
    ASSERT_TRUE(Doc().Modified);
    // Fixes as the receiver gives them while the save lets events through, until two are
    // off the map shown.
    bool duringSave = false;
    std::string mapDuringSave;
    double lastFix = 0.0;
    TStatusWatcher watcher(*window, [&] {
        QTimer::singleShot(0, window.get(), [&] {
            awaitingChange = false;
            duringSave = !TWindowProgress::StopButton(*window)->isHidden();
            for (int i = 0; i < 8 && Doc().Points.back().Pos.x < 510700.0; ++i)
                live->timerRTTimer();
            lastFix = Doc().Points.back().Pos.x;
            mapDuringSave = Doc().Scaler.picturePath;
            duringSave = duringSave && !TWindowProgress::StopButton(*window)->isHidden();
        });
    });
    awaitingChange = true;
    Item("mnuSave")->trigger();
    awaitingChange = false;
    ASSERT_TRUE(duringSave) << "the fixes came while the save ran";
    EXPECT_GT(lastFix, 510250.0) << "the fixes off the map are recorded";
    EXPECT_EQ(mapDuringSave, map) << "the map changed while the save ran";
    EXPECT_EQ(Doc().Scaler.picturePath, map);
    EXPECT_TRUE(Doc().Modified) << "the fixes meanwhile are to be saved";
    EXPECT_EQ(ReadBack(vmr).Scaler.picturePath, map);
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    live->timerRTTimer();
    EXPECT_EQ(Doc().Scaler.picturePath, folder + "east.png") << "opened at the next fix";
    live->close();
    live = nullptr;
}

// Add Record with "save after each record" checked: the dialog goes before the save it
// asks for, which lets events through, so that its Ok cannot add a releve and start a
// save inside the one running, and the main window's Stop is within reach (the dialog
// is modal to it). The user acts while the save runs, through what is shown.
TEST_F(ChangesDuringLongWork, AddRecordsSaveNeverRunsInsideAnotherSave) {
    const std::string vmr = SaveLargeDocument();
    int depth = 0;
    int deepest = 0;
    window->SetDocumentFiles({[this](TRoute& doc, const std::string& path, platform::TProgress& progress) {
                                  TSlowDisk disk(progress, awaitingChange);
                                  return doc.ReadDocument(path, disk);
                              },
                              [&](TRoute& doc, const std::string& path, platform::TProgress& progress) {
                                  deepest = std::max(deepest, ++depth);
                                  TSlowDisk disk(progress, awaitingChange);
                                  const bool written =
                                      doc.WriteDocument(path, platform::TNameOrigin::User, disk);
                                  --depth;
                                  return written;
                              }});
    Item("mnuReleveManuel")->trigger();
    auto* dialog = window->findChild<TfrmReleve*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    dialog->txX->setText(QStringLiteral("500100"));
    dialog->txY->setText(QStringLiteral("4800200"));
    dialog->txReleve->setText(QStringLiteral("1.5"));
    dialog->txAzimut->setText(QStringLiteral("90"));
    dialog->cbPointFormat->setCurrentIndex(-1); // the document's own grid
    dialog->chkAutoSave->setChecked(true);
    auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("btOk"));
    ASSERT_NE(ok, nullptr);
    bool duringSave = false;
    bool dialogShown = false;
    bool stopWithinReach = false;
    TStatusWatcher watcher(*window, [&] {
        QTimer::singleShot(0, window.get(), [&] {
            awaitingChange = false;
            duringSave = !TWindowProgress::StopButton(*window)->isHidden();
            dialogShown = dialog->isVisible();
            stopWithinReach = !QApplication::activeModalWidget();
            // Ok again, where the dialog still shows.
            if (dialogShown && ok->isEnabled()) QTest::mouseClick(ok, Qt::LeftButton);
        });
    });
    awaitingChange = true;
    QTest::mouseClick(ok, Qt::LeftButton);
    awaitingChange = false;
    ASSERT_TRUE(duringSave) << "the user acted while the save ran";
    EXPECT_FALSE(dialogShown) << "the dialog stayed over its save";
    EXPECT_TRUE(stopWithinReach) << "a modal window kept Stop out of reach";
    EXPECT_EQ(deepest, 1) << "a save ran inside the save";
    ASSERT_EQ(Doc().Releves.size(), 1u);
    EXPECT_FALSE(Doc().Modified);
    EXPECT_EQ(ReadBack(vmr).Releves.size(), 1u) << "the releve was saved";
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();

    // A save command that another window makes while a save runs (as the dialog's did)
    // waits for it, and is made once the file is written: what changed meanwhile is saved.
    deepest = 0;
    duringSave = false;
    Doc().Modified = true;
    TStatusWatcher again(*window, [&] {
        QTimer::singleShot(0, window.get(), [&] {
            awaitingChange = false;
            duringSave = !TWindowProgress::StopButton(*window)->isHidden();
            Doc().Notes = "changed meanwhile";
            Doc().Modified = true;
            window->SaveCommand();
        });
    });
    awaitingChange = true;
    Item("mnuSave")->trigger();
    awaitingChange = false;
    ASSERT_TRUE(duringSave) << "the save command came while the save ran";
    EXPECT_EQ(deepest, 1) << "a save ran inside the save";
    EXPECT_FALSE(Doc().Modified);
    EXPECT_EQ(ReadBack(vmr).Notes, "changed meanwhile");
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
}

// A save asked for while a save runs (another window's, as Add Record's was) waits for
// it only while it runs. However that save ends without writing the file (its writer
// throws, fails on a full disk, or the user stops it), the waiting one goes with it: the
// failure said once, the document left modified and the file as it was. It never runs
// later, behind another save, nor writes twice then.
TEST_F(ChangesDuringLongWork, ASaveWaitingBehindASaveThatWroteNothingGoesWithIt) {
    const std::string vmr = SaveLargeDocument();
    const qint64 fileSize = QFileInfo(QString::fromStdString(vmr)).size();
    ASSERT_GT(fileSize, 1000000);
    enum class TEnd { Throws, DiskFull, Stopped };
    bool asked = false;
    TEnd end = TEnd::Throws;
    int writes = 0;
    // The program's writer, on a disk that breaks down once the waiting save is asked.
    class TBreakingDisk final : public platform::TProgress {
    public:
        TBreakingDisk(platform::TProgress& disk, const bool& broken) : disk_(disk), broken_(broken) {}
        void Report(std::int64_t done, std::int64_t total) override {
            if (broken_) throw std::runtime_error("Input/output error");
            disk_.Report(done, total);
        }
        bool Cancelled() const override { return disk_.Cancelled(); }

    private:
        platform::TProgress& disk_;
        const bool& broken_;
    };
    bool broken = false;
    window->SetDocumentFiles({[this](TRoute& doc, const std::string& path, platform::TProgress& progress) {
                                  TSlowDisk disk(progress, awaitingChange);
                                  return doc.ReadDocument(path, disk);
                              },
                              [&](TRoute& doc, const std::string& path, platform::TProgress& progress) {
                                  ++writes;
                                  TSlowDisk disk(progress, awaitingChange);
                                  TBreakingDisk breaking(disk, broken);
                                  return doc.WriteDocument(path, platform::TNameOrigin::User, breaking);
                              }});
    const struct {
        const char* how;
        TEnd end;
        std::size_t said;
    } ends[] = {{"its writer throws", TEnd::Throws, 1},
                {"the disk is full", TEnd::DiskFull, 1},
                {"Stop is pressed", TEnd::Stopped, 0}};
    for (const auto& e : ends) {
        SCOPED_TRACE(e.how);
        end = e.end;
        Doc().Notes = e.how;
        Doc().Modified = true;
        writes = 0;
        asked = false;
        const std::string saved = ReadBack(vmr).Notes;
        ui->messages.clear();
        TStatusWatcher watcher(*window, [&] {
            QTimer::singleShot(0, window.get(), [&] {
                if (asked || TWindowProgress::StopButton(*window)->isHidden()) return;
                awaitingChange = false;
                asked = true;
                Doc().Notes += ", then more";
                window->SaveCommand();
                if (end == TEnd::Throws) broken = true;
                if (end == TEnd::Stopped) TWindowProgress::StopButton(*window)->click();
            });
        });
        awaitingChange = true;
        {
            std::optional<testing_support::ScopedFileSizeLimit> full;
            if (end == TEnd::DiskFull) full.emplace(rlim_t(fileSize / 2));
            Item("mnuSave")->trigger();
        }
        awaitingChange = false;
        broken = false;
        ASSERT_TRUE(asked) << "the second save was asked while the first ran";
        EXPECT_EQ(writes, 1) << "the waiting save ran behind a save that wrote nothing";
        EXPECT_EQ(ui->messages.size(), e.said) << ui->LastText();
        EXPECT_TRUE(Doc().Modified);
        EXPECT_EQ(ReadBack(vmr).Notes, saved) << "the file is as it was";

        // The next save writes the document once, as it stands: nothing waits behind it.
        ui->messages.clear();
        Item("mnuSave")->trigger();
        EXPECT_EQ(writes, 2) << "a save that waited behind the one that wrote nothing ran now";
        EXPECT_FALSE(Doc().Modified);
        EXPECT_EQ(ReadBack(vmr).Notes, Doc().Notes);
        EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    }
}

// Exports and prints read the document while they let events through: the print
// window sizes its picture by the document before its file is chosen, and an export
// asks before it replaces a file. A fix the live position gets meanwhile waits until
// the work has ended: what is written is the document as it stood when the work
// began, the fix is in the document afterwards, and the document is modified, so
// that the next save holds it. Each export or print of the main window's File menu
// that lets events through before it has read the document.
TEST_F(ChangesDuringLongWork, AFixDuringAnExportOrAPrintWaitsUntilItHasEnded) {
    const std::string mine = SaveSmallDocumentRecording();
    ASSERT_NE(live, nullptr);
    // A fix as the live position's timer gives it, while a question or a file dialog
    // shows; whether the document changed there and then.
    bool fixAsked = false;
    bool changedMeanwhile = false;
    std::size_t pointsMeanwhile = 0;
    const auto fix = [&] {
        if (!fixAsked) return;
        fixAsked = false;
        pointsMeanwhile = Doc().Points.size();
        const std::uint64_t stamp = Doc().Modified.Stamp();
        for (int i = 0; i < 6; ++i)
            live->timerRTTimer();
        changedMeanwhile = Doc().Points.size() != pointsMeanwhile || Doc().Modified.Stamp() != stamp;
    };
    ui->whileChoosing = fix;
    ui->whileAsked = fix;
    const auto printExport = [&](int page, const std::string& file) {
        InModalOf("mnuPrint", [&](QWidget& modal) {
            auto* print = qobject_cast<TfrmPrint*>(&modal);
            ASSERT_NE(print, nullptr);
            print->findChild<QTabWidget*>(QStringLiteral("tabPrint"))->setCurrentIndex(page);
            ui->fileAnswers.push_back({file});
            print->btExportClick();
        });
    };
    const struct {
        const char* work;
        // Writes the file with the fix asked for (meanwhile) or not, and tells whether
        // the file written holds the document as it stood.
        std::function<void(const std::string& file, bool meanwhile)> write;
        const char* extension;
    } works[] = {
        {"File > Print > Export of the profile", [&](const std::string& file, bool) { printExport(1, file); },
         "bmp"},
        {"File > Export > Data over a file, asked about",
         [&](const std::string& file, bool meanwhile) {
             // The file exists: the export asks before it replaces it.
             if (meanwhile) WriteBytes(file, "another file\n");
             ui->answers.push_back(platform::Answer::Yes);
             InModalOf("mnuExport", [&](QWidget& modal) {
                 auto* exporter = qobject_cast<TfrmExport*>(&modal);
                 ASSERT_NE(exporter, nullptr);
                 exporter->ShowKind(ekData);
                 exporter->txFile->setText(QString::fromStdString(file));
                 exporter->txFileChange();
                 exporter->btExportClick();
             });
         },
         "txt"},
        {"File > Print into a PDF file",
         [&](const std::string& file, bool) {
             InModalOf("mnuPrint", [&](QWidget& modal) {
                 auto* print = qobject_cast<TfrmPrint*>(&modal);
                 ASSERT_NE(print, nullptr);
                 ASSERT_EQ(print->Printer().outputFormat(), QPrinter::PdfFormat) << "a printer is installed";
                 print->findChild<QTabWidget*>(QStringLiteral("tabPrint"))->setCurrentIndex(0);
                 ui->fileAnswers.push_back({file});
                 print->btOkClick();
             });
         },
         ""},
    };
    int n = 0;
    for (const auto& work : works) {
        SCOPED_TRACE(work.work);
        ++n;
        // The work once without a fix: what the document as it stands gives.
        const std::string ext = work.extension;
        const std::string before = folder + "before" + std::to_string(n) + "." + (ext.empty() ? "pdf" : ext);
        const std::string during = folder + "during" + std::to_string(n) + "." + (ext.empty() ? "pdf" : ext);
        if (Doc().Modified) Item("mnuSave")->trigger();
        ASSERT_FALSE(Doc().Modified);
        ui->messages.clear();
        work.write(before, false);
        ASSERT_TRUE(QFile::exists(QString::fromStdString(before))) << ui->LastText();
        const std::size_t pointsAsItStood = Doc().Points.size();
        ASSERT_FALSE(Doc().Modified);

        // Again, with a fix meanwhile.
        fixAsked = true;
        changedMeanwhile = false;
        work.write(during, true);
        ASSERT_FALSE(fixAsked) << "the work let events through";
        EXPECT_EQ(pointsMeanwhile, pointsAsItStood);
        EXPECT_FALSE(changedMeanwhile) << "the document changed while it was read";
        ASSERT_TRUE(QFile::exists(QString::fromStdString(during))) << ui->LastText();
        if (ext == "bmp") {
            const QImage a(QString::fromStdString(before));
            const QImage b(QString::fromStdString(during));
            ASSERT_FALSE(a.isNull());
            EXPECT_TRUE(a == b) << "the picture is not the document as it stood";
        } else if (ext == "txt") {
            EXPECT_EQ(ReadBytes(during), ReadBytes(before)) << "the data are not the document as it stood";
        }
        // The fix came into the document once the work ended: kept, and to be saved.
        EXPECT_GT(Doc().Points.size(), pointsAsItStood) << "the fix was lost";
        EXPECT_TRUE(Doc().Modified);
        Item("mnuSave")->trigger();
        EXPECT_FALSE(Doc().Modified);
        EXPECT_TRUE(Holds(ReadBack(mine), TWindowKind::LiveFix, pointsAsItStood));
        for (const auto& m : ui->messages)
            EXPECT_TRUE(m.question) << m.text;
    }
    ui->whileChoosing = nullptr;
    ui->whileAsked = nullptr;
    live->close();
    live = nullptr;
}

// Every command that replaces the document or ends the program first commits the notes
// typed and left in their open window, then asks about them: Cancel keeps the document
// with them, modified. The route notes window holds its text until OK; the point notes
// window gives it to the current point before any current object changes.
TEST_F(ChangesDuringLongWork, NotesLeftOpenAreAskedAboutBeforeTheDocumentGoes) {
    ShowOnUtmMap(*window);
    FillDocument(3);
    const std::string mine = folder + "mine.vmr";
    const std::string other = folder + "other.vmr";
    {
        TRoute doc;
        doc.Notes = "the other one";
        ASSERT_TRUE(doc.WriteDocument(other, platform::TNameOrigin::User));
    }
    ui->fileAnswers.push_back({mine});
    Item("mnuSaveAs")->trigger();
    ASSERT_FALSE(Doc().Modified);
    window->UpdateRecentFiles(other);
    const std::pair<const char*, std::function<void()>> paths[] = {
        {"quit", [&] { EXPECT_FALSE(window->close()); }},
        {"new", [&] { Item("mnuNouveau")->trigger(); }},
        {"open", [&] { Item("mnuOpen")->trigger(); }},
        {"recent file",
         [&] {
             const std::vector<QAction*> recent = VisibleRecentItems();
             ASSERT_FALSE(recent.empty());
             recent.front()->trigger();
         }},
        {"drop", [&] { window->OpenDroppedFiles({other}); }}};
    for (const auto& [path, command] : paths) {
        for (const TWindowKind kind : {TWindowKind::RouteNotes, TWindowKind::PointNotes}) {
            SCOPED_TRACE(std::string(path) + " x " + Name(kind));
            OpenWindow(kind);
            QPlainTextEdit* memo = kind == TWindowKind::RouteNotes
                                       ? static_cast<QPlainTextEdit*>(RouteNotes()->memNotes)
                                       : static_cast<QPlainTextEdit*>(PointNotes()->memNotes);
            memo->setFocus();
            QTest::keyClicks(memo, kTyped);
            ui->messages.clear();
            ui->answers.clear();
            ui->answers.push_back(platform::Answer::Cancel);
            command();
            ASSERT_EQ(ui->messages.size(), 1u) << "the notes are asked about";
            EXPECT_EQ(ui->messages[0].text,
                      qorUtil::FormatC(LoadStr(strid::SaveChangesQuestion).c_str(), "mine"));
            ASSERT_TRUE(window->HasDocument());
            EXPECT_EQ(Doc().FileName, mine) << "the document stays";
            EXPECT_TRUE(Holds(Doc(), kind, 0));
            EXPECT_TRUE(Doc().Modified);
            // The next case starts from the saved document without notes.
            CloseNotesWindows();
            Doc().Notes.clear();
            Doc().Points.front().Notes.clear();
            window->RefreshPointPanel();
            Item("mnuSave")->trigger();
            ASSERT_FALSE(Doc().Modified);
        }
    }
    EXPECT_TRUE(ui->fileAnswers.empty()) << "no file was chosen";
}

// A modal dialog whose OK has the document saved first (the import's "save changes?")
// resumes its OK once the save ends: a second OK during the save ends nothing (it
// emptied the dialog under its running OK, which then crashed).
TEST_F(ChangesDuringLongWork, ADialogWhoseOkSavesFirstIsHeldUntilTheSaveHasEnded) {
    const std::string vmr = SaveLargeDocument();
    Doc().Notes = "changed";
    Doc().Modified = true;
    const std::string path = folder + "short.gpx";
    WriteBytes(path, TrackGpx("Short", 50));
    bool tried = false;
    bool heldDuringSave = false;
    TfrmImport* dialog = nullptr;
    TStatusWatcher watcher(*window, [&] {
        QTimer::singleShot(0, window.get(), [&] {
            if (tried || !dialog || TWindowProgress::StopButton(*window)->isHidden()) return;
            tried = true;
            QTest::mouseClick(dialog->btOk, Qt::LeftButton);
            heldDuringSave = dialog->isVisible();
        });
    });
    QTimer ok;
    QObject::connect(&ok, &QTimer::timeout, [&] {
        dialog = window->findChild<TfrmImport*>();
        if (dialog && dialog->isVisible() && dialog->btOk->isEnabled()) {
            ok.stop();
            awaitingChange = true;
            QTest::mouseClick(dialog->btOk, Qt::LeftButton);
        }
    });
    ok.start(10);
    ui->messages.clear();
    // Save changes? Yes. A second OK that reached the dialog would ask again, and its
    // No would have it import under the running OK.
    ui->answers = {platform::Answer::Yes, platform::Answer::No};
    const bool imported = window->OpenImportDialog(path, true);
    awaitingChange = false;
    ASSERT_TRUE(tried) << "no save ran while the dialog showed";
    EXPECT_TRUE(heldDuringSave);
    EXPECT_EQ(std::count_if(ui->messages.begin(), ui->messages.end(),
                            [](const testing_support::ShownMessage& m) { return m.question; }),
              1)
        << "the second OK reached nothing";
    EXPECT_TRUE(imported);
    EXPECT_EQ(Doc().Points.size(), 50u);
    TRoute saved;
    ASSERT_TRUE(saved.ReadDocument(vmr));
    EXPECT_EQ(saved.Notes, "changed");
}

// The main window's Stop lies under a modal dialog whose OK has the document saved
// first: the dialog's Escape and close box are that Stop while the save runs. The save
// stops, the file and the document stay as they were (modified), the dialog's command
// does not go on, and the dialog stays with what it holds, usable again, as after the
// window's own Stop. Each dialog that saves before its OK x Escape and the close box.
TEST_F(ChangesDuringLongWork, EscapeOrTheCloseBoxOfADialogWaitingForItsSaveStopsIt) {
    const std::string vmr = SaveLargeDocument();
    const std::string gpx = folder + "short.gpx";
    WriteBytes(gpx, TrackGpx("Short", 50));
    ASSERT_TRUE(HandheldHolds("short", 50));
    TWrenOptions& options = GetWrenOptions();
    const struct {
        const char* dialog;
        std::function<void()> open;
        // The dialog's OK once it shows, ready for it.
        std::function<QPushButton*()> ok;
    } dialogs[] = {
        {"Import", [&] { EXPECT_FALSE(window->OpenImportDialog(gpx, true)); },
         [&]() -> QPushButton* {
             auto* dialog = window->findChild<TfrmImport*>();
             return dialog && dialog->isVisible() && dialog->btOk->isEnabled() ? dialog->btOk : nullptr;
         }},
        {"the handheld's Import and close", [&] { Item("mnuWrenGPS")->trigger(); },
         [&]() -> QPushButton* {
             auto* dialog = window->findChild<TfrmTransfert*>();
             if (!dialog || !dialog->isVisible() || dialog->Busy()) return nullptr;
             auto* importClose = dialog->findChild<QPushButton*>(QStringLiteral("btImportClose"));
             return importClose && importClose->isEnabled() ? importClose : nullptr;
         }},
    };
    for (const auto& d : dialogs) {
        for (const bool closeBox : {false, true}) {
            SCOPED_TRACE(std::string(d.dialog) + (closeBox ? ", its close box" : ", Escape"));
            Doc().Notes = "changed";
            Doc().Modified = true;
            QWidget* dialog = nullptr;
            bool stopAsked = false;
            bool stayed = false;
            bool usable = false;
            QString title;
            QString heldTitle;
            TStatusWatcher watcher(*window, [&] {
                QTimer::singleShot(0, window.get(), [&] {
                    if (stopAsked || !dialog || TWindowProgress::StopButton(*window)->isHidden()) return;
                    stopAsked = true;
                    heldTitle = dialog->windowTitle();
                    if (closeBox)
                        dialog->close();
                    else
                        QTest::keyClick(dialog, Qt::Key_Escape);
                });
            });
            QTimer ok;
            QObject::connect(&ok, &QTimer::timeout, [&] {
                QPushButton* button = d.ok();
                if (!button) return;
                ok.stop();
                dialog = button->window();
                title = dialog->windowTitle();
                awaitingChange = true;
                QTest::mouseClick(button, Qt::LeftButton);
                awaitingChange = false;
                // The OK has returned: what the dialog shows now, the user sees.
                stayed = dialog->isVisible();
                usable = dialog->isEnabled() && button->isEnabled() && dialog->windowTitle() == title;
                if (stayed) static_cast<QDialog*>(dialog)->reject();
            });
            ok.start(10);
            ui->messages.clear();
            ui->answers.push_back(platform::Answer::Yes); // save changes? Yes
            d.open();
            ok.stop();
            ASSERT_TRUE(stopAsked) << "the save ran while the dialog showed";
            EXPECT_TRUE(stayed) << "the dialog went";
            EXPECT_TRUE(usable) << "the dialog stayed held";
            EXPECT_EQ(heldTitle, title + " (Escape: Stop)") << "held, its caption says what Escape does";
            EXPECT_EQ(Doc().Points.size(), std::size_t(kLargeDocument)) << "the dialog's command went on";
            EXPECT_EQ(Doc().Notes, "changed");
            EXPECT_TRUE(Doc().Modified);
            EXPECT_TRUE(ReadBack(vmr).Notes.empty()) << "the save was not stopped";
            ASSERT_EQ(ui->messages.size(), 1u) << ui->LastText();
            EXPECT_TRUE(ui->messages[0].question);
        }
    }
    options.SetDefault();
    options.Save();
}
