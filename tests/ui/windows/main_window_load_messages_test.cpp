// A file that is no document offered to the import, and what the readers say of
// a file shown once the load has ended, on every path that loads one.
#include "main_window_maps_fixture.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "platform/atomic_file.h"
#include "platform/older_copy.h"

#include "other_user.h"

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

using namespace mainWindowTest;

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

// A save of the document in place killed half-way (kill -9): opening the file
// says so, naming the copy of the older content, once.
TEST_F(MainWindowMaps, AnUnfinishedSaveIsSaidWhenTheFileIsOpened) {
    const std::string path = testing_support::OtherUsersFileInRefusingFolder("mine.vmr", "doc:mine");
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(testing_support::KillSaveAfterWriting(path, "doc:half"));
    const std::vector<platform::TUnfinishedSave> unfinished = platform::UnfinishedSavesOf(path);
    ASSERT_EQ(unfinished.size(), 1u);
    ui->messages.clear();
    ui->fileAnswers.push_back({path});
    Item("mnuOpen")->trigger();
    EXPECT_EQ(window->Document().Name, "half");
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, qorUtil::FormatC(LoadStr(strid::SaveUnfinished).c_str(), path.c_str(),
                                                     unfinished[0].copy.c_str()));
    EXPECT_EQ(ReadBytes(unfinished[0].copy), "doc:mine");
    ui->messages.clear();
    window->OpenDocument(path);
    EXPECT_TRUE(ui->messages.empty()) << "said once";
}
