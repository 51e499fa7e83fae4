// The main window offscreen: its components, the recent-files menu, the close
// sequence, opening (dialog, drop, missing or failing files), saving, the map
// picture and the view.
#include "main_window_harness.h"

#include "calibration/map_catalogue.h"
#include "foundation/picture_file.h"
#include "foundation/settings_save.h"
#include "foundation/string_ids.h"
#include "platform/string_false_alarms.h"
#include "ui/icon_font.h"
#include "ui/window_layout_settings.h"
#include "window_shown.h"

#include <cstdlib>
#include <functional>
#include <stdexcept>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>

using namespace mainWindowTest;

// The table holds expectations for three things at once: an action's object name, the number kept
// as its component tag, and its English text. A tag of -1 marks entries that have no strid number,
// such as mnuOptions, so a change of menu numbering shows up here as well as a change of wording.
TEST_F(MainWindow, ComponentsCarryTheirNamesNumbersAndEnglishTexts) {
    struct Case {
        const char* name;
        int tag;
        const char* text;
    } items[] = {
        {"mnuFichier", strid::MenuFile, "&File"},
        {"mnuOpen", strid::MenuOpen, "&Open..."},
        {"mnuSaveAs", strid::MenuSaveAs, "Save &As..."},
        {"mnuQuit", strid::MenuQuit, "&Quit"},
        {"mnuFileOpenMap", strid::MenuOpenMap, "Open &map..."},
        {"mnuRegister", strid::MenuRegisterExtension, "Register File E&xtension for Explorer"},
        {"mnuMaps", strid::MenuMaps, "&Maps"},
        {"mnuAbout", strid::MenuAbout, "&About..."},
        {"mnuOptions", -1, "&Options"},
        {"mnuGPS", -1, "&GPS"},
        {"mnuWrenGPS", -1, "wrenGPS"},
    };
    // ASSERT_NE ends the whole test at a missing action, because the two checks after it
    // dereference the pointer. A wrong tag or text is merely noted, and the loop goes on to the
    // remaining names.
    for (const Case& c : items) {
        QAction* a = Item(c.name);
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_EQ(ComponentTag(a), c.tag) << c.name;
        EXPECT_EQ(a->text().toStdString(), c.text) << c.name;
    }
    const auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabMain"));
    ASSERT_EQ(tabs->count(), 5);
    const char* pages[] = {"Route", "Records", "Beacons", "Scale", "Options"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tabs->tabText(i).toStdString(), pages[i]);
    EXPECT_EQ(window->findChild<QPushButton*>(QStringLiteral("btBitmap"))->text().toStdString(), "&Map...");
    // Every command is built and enabled.
    EXPECT_TRUE(Item("mnuOpen")->isEnabled());
    for (const char* ready : {"mnuImport", "mnuExport", "mnuPrint", "mnuDeniv", "mnuMapList",
                              "mnuSpecialGrid", "mnuMapPlugin", "mnuShowGPS"})
        EXPECT_TRUE(Item(ready)->isEnabled()) << ready;
    // The 23 entries are the zoom steps 0 to 22. ZoomStepsStopAtBothEnds relies on the same count
    // when it takes step 22 as the last one, so a new step has to be entered in both tests.
    EXPECT_EQ(window->findChild<QComboBox*>(QStringLiteral("cbZoom"))->count(), 23);
    // The symbol pictures are reached through free functions, not through the window: constructing
    // the window has to have installed them before anything draws a symbol.
    EXPECT_EQ(GarminSymbolImages()->Count(), 148) << "the window installs its symbol pictures";
    EXPECT_NE(AprsSymbolImages(), nullptr);
}

TEST_F(MainWindow, WithoutReaderAndWriterOpenAndSaveWait) {
    // An empty pair stands for no reader and no writer. The menu has to follow this call at once,
    // since nothing runs between it and the checks.
    window->SetDocumentFiles({});
    EXPECT_FALSE(Item("mnuOpen")->isEnabled());
    EXPECT_FALSE(Item("mnuSave")->isEnabled());
    EXPECT_FALSE(Item("mnuSaveAs")->isEnabled());
}

// The list is kept newest first, without duplicates and with at most nine names. Opening a
// document is what feeds it, and the separator mnuEndRecents shows only while there is something
// to separate.
TEST_F(MainWindow, RecentFilesMenuAddsMovesAndDropsTheOldest) {
    EXPECT_TRUE(VisibleRecentItems().empty());
    EXPECT_FALSE(Item("mnuEndRecents")->isVisible());

    const std::string first = NewDocumentFile("first");
    window->OpenDocument(first);
    auto items = VisibleRecentItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->text().toStdString(), "&1 " + first);
    EXPECT_EQ(items[0]->shortcut(), QKeySequence(Qt::Key_F11));
    EXPECT_TRUE(Item("mnuEndRecents")->isVisible());

    const std::string second = NewDocumentFile("second");
    window->OpenDocument(second);
    window->OpenDocument(first); // already listed: moves to the top, no duplicate
    // Two names after three openings: reopening "first" moved it above "second". This order
    // matters further down, because "second" is now the oldest entry.
    items = VisibleRecentItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->text().toStdString(), "&1 " + first);
    EXPECT_EQ(items[1]->text().toStdString(), "&2 " + second);

    // Eight more files make ten names for nine places. The list was first, second; after doc3 to
    // doc10 it would read doc10 down to doc3, first, second. So "second" falls out and "first"
    // ends in place nine, at index 8.
    for (int i = 3; i <= 10; ++i)
        window->OpenDocument(NewDocumentFile("doc" + std::to_string(i)));
    items = VisibleRecentItems();
    ASSERT_EQ(items.size(), 9u) << "the tenth file drops the oldest";
    EXPECT_EQ(items[0]->text().toStdString(), "&1 " + folder + "doc10.vmr");
    EXPECT_EQ(items[8]->text().toStdString(), "&9 " + first);
    // The file is read back while the window is still open, so the list must have been written by
    // OpenDocument itself and not left until the program closes.
    EXPECT_NE(ReadBytes(GetRecentFiles().GetIniPath()).find("doc10.vmr"), std::string::npos)
        << "saved at once";

    // A recent item opens its file.
    items[8]->trigger();
    // The open document was doc10, so the name "first" proves that the ninth item opened its own
    // file and not the newest one.
    EXPECT_EQ(window->Document().Name, "first");
}

// Four ways through the save question. The window may close after No, or after Yes with a
// successful write; Cancel and a failed write both have to keep it open with its changes still
// marked as unsaved.
TEST_F(MainWindow, CloseAsksBeforeLosingTheDocument) {
    struct Case {
        platform::Answer answer;
        bool writes;
        bool writeSucceeds;
        bool closes;
    } cases[] = {
        {platform::Answer::Cancel, false, true, false},
        {platform::Answer::No, false, true, true},
        {platform::Answer::Yes, true, true, true},
        {platform::Answer::Yes, true, false, false}, // the save failed: the program keeps running
    };
    for (const Case& c : cases) {
        // A fresh harness for every case: a window that has closed can't serve the next one, and
        // the queued answers, messages and written files must start empty for the counts below to
        // hold.
        Harness f;
        f.writeSucceeds = c.writeSucceeds;
        f.window->OpenDocument(f.NewDocumentFile("trip"));
        f.window->Document().Modified = true;
        // Answers are queued before the question is asked, because close() runs the whole dialog
        // sequence before it returns.
        f.ui->answers.push_back(c.answer);
        EXPECT_EQ(f.window->close(), c.closes) << int(c.answer);
        ASSERT_EQ(f.ui->messages.size(), 1u) << f.ui->LastText();
        EXPECT_EQ(f.ui->messages[0].text, "Do you want to save the changes to\n'trip' ?");
        // The list of written files counts attempts, not successes: the last case expects one
        // entry although its write fails.
        EXPECT_EQ(f.written.size(), c.writes ? 1u : 0u) << int(c.answer);
        // A close that was refused must undo whatever it had begun. A window left busy would stay
        // on screen without painting its map.
        if (!c.closes) {
            EXPECT_FALSE(f.window->IsBusy()) << "the map is painted again";
            EXPECT_TRUE(f.window->Document().Modified);
        }
    }
}

TEST_F(MainWindow, CloseStoresZoomAndWindowRectangle) {
    // The option stores the zoom as a factor and not as a step number or a percentage: step 12 is
    // shown as 300 % and is saved as 3.0.
    window->SetZoomStep(12); // 300 %
    ASSERT_TRUE(window->close());
    EXPECT_DOUBLE_EQ(GetOptions().LastZoom, 3.0);
    const std::string ini = ReadBytes(GetOptions().GetIniPath());
    EXPECT_NE(ini.find("LastZoom=3"), std::string::npos) << ini;
}

TEST_F(MainWindow, DroppedFileIsOpenedAfterTheSaveQuestion) {
    window->Document().Name = "mine";
    window->Document().Modified = true;
    const std::string dropped = NewDocumentFile("dropped");
    // Two files are dropped together and the first is the one that opens. The same drop is run
    // twice, so the answer to the question is the sole difference between the two halves of the
    // test.
    auto drop = [&] { window->OpenDroppedFiles({dropped, folder + "second.vmr"}); };
    ui->answers.push_back(platform::Answer::Cancel);
    drop();
    ASSERT_EQ(ui->messages.size(), 1u) << "the modified document is offered for saving first";
    // Cancel gives up the drop as a whole: the document in the window is neither saved nor
    // replaced.
    EXPECT_EQ(window->Document().Name, "mine");

    ui->answers.push_back(platform::Answer::No);
    drop();
    EXPECT_EQ(window->Document().Name, "dropped");
    EXPECT_FALSE(window->Document().Modified);
}

// OpenDocument passes over a missing file without a word and without listing it. The command line
// has its own entry point, tested next, which does tell the user.
TEST_F(MainWindow, MissingFileIsIgnored) {
    window->Document().Name = "mine";
    window->OpenDocument(folder + "gone.vmr");
    EXPECT_TRUE(ui->messages.empty());
    EXPECT_EQ(window->Document().Name, "mine");
    EXPECT_TRUE(VisibleRecentItems().empty());
}

// Unlike OpenDocument, this path reports the missing file, and it still keeps the current
// document. The second call shows that an existing file opens without adding a message.
TEST_F(MainWindow, MissingCommandLineDocumentIsSaidSo) {
    window->Document().Name = "mine";
    window->OpenCommandLineDocument(folder + "gone.vmr");
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, "Can not open '" + folder + "gone.vmr'");
    EXPECT_EQ(window->Document().Name, "mine");
    window->OpenCommandLineDocument(NewDocumentFile("given"));
    EXPECT_EQ(window->Document().Name, "given");
    EXPECT_EQ(ui->messages.size(), 1u);
}

// A document too large for memory: the command stops with the program's
// message, and the window, its document and its state are as they were.
TEST_F(MainWindow, CommandThatRunsOutOfMemoryShowsTheMessageAndTheWindowLivesOn) {
    window->Document().Name = "mine";
    window->SetDocumentFiles(
        {[](TRoute& doc, const std::string&, platform::TProgress&) -> platform::TOutcome {
             // The name is changed before the exception, so the check for "mine" below fails if a
             // half-finished read reaches the window's document.
             doc.Name = "half-read";
             throw std::bad_alloc();
         },
         {}});
    ui->fileAnswers.push_back({NewDocumentFile("huge")});
    // The command is started through its menu action, as a user would start it. The exception has
    // to be turned into a message on the way, as it must not leave trigger().
    Item("mnuOpen")->trigger();
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, "Out of memory");
    EXPECT_EQ(ui->messages[0].icon, platform::MessageIcon::Error);
    EXPECT_EQ(window->Document().Name, "mine");
    EXPECT_FALSE(window->IsBusy());
    EXPECT_FALSE(ui->busyNow) << "the wait cursor ended";
    // A single space is the empty status line: StatusText() returns the text with a space in
    // front, as " kept" does for "kept" in the plug-in test.
    EXPECT_EQ(StatusText(), " ");

    // A working reader is put back in the same window. The second open proves that the failure
    // left no busy state or lock behind that would block later commands.
    window->SetDocumentFiles({ReadTestDocument, {}});
    ui->fileAnswers.push_back({NewDocumentFile("next")});
    Item("mnuOpen")->trigger();
    EXPECT_EQ(window->Document().Name, "next");
    EXPECT_EQ(ui->messages.size(), 1u);
}

// The same through an event handler: a close whose save fails half-way leaves
// the window open with its document.
TEST_F(MainWindow, CloseThatFailsKeepsTheWindowAndItsDocument) {
    window->SetDocumentFiles(
        {ReadTestDocument, [](TRoute&, const std::string&, platform::TProgress&) -> bool {
             // The writer throws instead of returning false, which is the harder case: Qt does not
             // support exceptions passing through its event handlers, so the close event itself
             // has to catch this one.
             throw std::runtime_error("Disk full");
         }});
    window->OpenDocument(NewDocumentFile("trip"));
    window->Document().Modified = true;
    ui->answers.push_back(platform::Answer::Yes); // save the changes
    EXPECT_FALSE(window->close());
    // The first message is the save question and the second is the exception's own text, so the
    // reason reaches the user unchanged.
    ASSERT_EQ(ui->messages.size(), 2u);
    EXPECT_EQ(ui->messages[1].text, "Disk full");
    ASSERT_TRUE(window->HasDocument());
    EXPECT_EQ(window->Document().Name, "trip");
    EXPECT_TRUE(window->Document().Modified);
    EXPECT_FALSE(window->IsBusy());
}

TEST_F(MainWindow, SettingsThatCannotBeWrittenAreSaidSoOnce) {
    // The record of failures already reported outlives a window. It is cleared at the start so
    // that an earlier test can't silence the message, and at the end so that this test can't
    // silence a later one.
    ResetSettingsFailureReport();
    const std::string ini = GetRecentFiles().GetIniPath();
    // The file has to go first, since mkpath can't create a folder where a regular file of that
    // name stands.
    QFile::remove(QString::fromStdString(ini));
    // A folder in the file's place: nobody can write the file, not even root.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(ini)));
    // Opening a document saves the recent files, so these two calls fail twice. One message for
    // both is the point of the test.
    window->OpenDocument(NewDocumentFile("first"));
    window->OpenDocument(NewDocumentFile("second"));
    ASSERT_EQ(ui->messages.size(), 1u);
    // The real reason, not a read-only file.
    EXPECT_EQ(ui->messages[0].text, "Can not save '" + ini + "': it is not a regular file.");
    // Marking the options as changed gives close() something to write, and so one more failure. It
    // must neither repeat the message nor stop the window from closing.
    GetOptions().Modified = true;
    EXPECT_TRUE(window->close());
    EXPECT_EQ(ui->messages.size(), 1u) << "said once";
    // The folder is removed again so that later tests can write a settings file under this name.
    EXPECT_TRUE(QDir(QString::fromStdString(ini)).removeRecursively());
    ResetSettingsFailureReport();
}

// Closing saves the options, the recent files, the side panel's layout and the
// map catalogue: all of them failing at once are said in one message naming
// each file (before, the layout and the catalogue each said theirs apart: two
// messages).
TEST_F(MainWindow, EveryStoreFailingOnCloseIsSaidInOneMessage) {
    ResetSettingsFailureReport();
    TWindowLayoutSettings& layout = GetWindowLayoutSettings();
    TMapArchive& catalogue = GetMapArchive();
    // The layout and the catalogue are shared by the whole program, so their values are copied
    // here and put back at the end, before another test sees them.
    const std::int16_t storedWidth = layout.SidePanelWidth;
    const std::vector<TMapInfo> storedMaps = catalogue.maps;
    // A splitter has no dependable sizes until its window is laid out, so the window is shown and
    // waited for before the widths are read.
    window->show();
    testing_support::WaitUntilShown(*window);
    auto* split = window->findChild<QSplitter*>(QStringLiteral("splitMain"));
    ASSERT_NE(split, nullptr);
    const int total = split->sizes()[0] + split->sizes()[1];
    // The new width must differ from the present one, or closing would find no change in the
    // layout to save. A panel of 300 becomes 310; any other width becomes 300.
    const int width = split->sizes()[1] == 300 ? 310 : 300;
    // Both sizes add up to the old total, so the splitter has no reason to share out a difference
    // and takes them as given. With a total of 1000 and a width of 300 they are 700 and 300.
    split->setSizes({total - width, width});
    ASSERT_EQ(split->sizes()[1], width);

    const std::string ini = GetOptions().GetIniPath();
    const std::string catalogueFile = catalogue.saveFile;
    // A folder in the place of each file: nobody can write them, not even root.
    for (const std::string& path : {ini, catalogueFile}) {
        QFile::remove(QString::fromStdString(path));
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path)));
    }
    // From here to the dirty flag, the options, the recent files and the catalogue are given
    // unsaved changes; the splitter has done the same for the layout. A store without changes
    // might not try to write, and would then prove nothing.
    GetOptions().Modified = true;
    GetRecentFiles().Names = {folder + "walk.vmr"};
    TMapInfo entry;
    entry.file = folder + "map.map";
    entry.outline = {{1000, 2000}, {1000, 3000}, {2000, 3000}};
    catalogue.maps.push_back(entry);
    catalogue.dirty = true;
    // Messages from showing the window must not count: the check below wants exactly one from the
    // close.
    ui->messages.clear();
    EXPECT_TRUE(window->close());

    const auto cannotSave = [](const std::string& path) {
        return "Can not save '" + path + "': it is not a regular file.";
    };
    ASSERT_EQ(ui->messages.size(), 1u) << ui->LastText();
    // The text has a paragraph for each file that failed, not for each store: two files give two
    // sentences with an empty line between them, the settings file first.
    EXPECT_EQ(ui->messages[0].text, cannotSave(ini) + "\n\n" + cannotSave(catalogueFile));
    // Closing copies the splitter's width into the layout before it tries to save. The new width
    // together with the Modified flag still set shows that the copy was made and the save was not
    // counted as done.
    EXPECT_EQ(layout.SidePanelWidth, width) << "the layout went with the others";
    EXPECT_TRUE(layout.Modified) << "and was not saved";

    for (const std::string& path : {ini, catalogueFile})
        EXPECT_TRUE(QDir(QString::fromStdString(path)).removeRecursively());
    layout.SidePanelWidth = storedWidth;
    layout.Modified = false;
    catalogue.maps = storedMaps;
    catalogue.dirty = false;
    ResetSettingsFailureReport();
}

// A settings file can hold any number. A value outside the steps is brought to the nearest end:
// -3.0 starts at 0.1 % and 1e300 at 2000 %. A zoom of zero or less must not reach the scaler.
TEST_F(MainWindow, StoredZoomBeyondTheStepsStartsAtTheNearestStep) {
    for (const auto& [stored, shown] : {std::pair{-3.0, "0.1 %"}, std::pair{1e300, "2000 %"}}) {
        GetOptions().LastZoom = stored;
        // The stored zoom is taken up while a window is constructed, so the fixture's own window
        // is too early and a new one is built for each value.
        TfrmMain started;
        EXPECT_GT(started.Document().Scaler.zoom, 0.0) << stored;
        EXPECT_EQ(started.findChild<QComboBox*>(QStringLiteral("cbZoom"))->currentText().toStdString(),
                  shown);
    }
    // The option is shared, so it is put back to 100 % for the windows that later tests build.
    GetOptions().LastZoom = 1.0;
}

// The failed read must leave the name, the notes and the unsaved mark as they were, and the broken
// file must stay out of the recent files.
TEST_F(MainWindow, FileThatFailsLeavesTheOpenDocumentAlone) {
    window->Document().Name = "mine";
    window->Document().Notes = "my notes";
    window->Document().Modified = true;
    const std::string broken = folder + "broken.vmr";
    WriteBytes(broken, "not a document");
    window->OpenDocument(broken);
    EXPECT_EQ(window->Document().Name, "mine");
    EXPECT_EQ(window->Document().Notes, "my notes");
    EXPECT_TRUE(window->Document().Modified);
    EXPECT_TRUE(VisibleRecentItems().empty());
    EXPECT_FALSE(window->IsBusy());
}

TEST_F(MainWindow, OpenDialogStartsInTheDocumentsFolder) {
    GetOptions().WorkDir = folder;
    ui->fileAnswers.push_back({NewDocumentFile("chosen")});
    window->OpenCommand(nullptr);
    ASSERT_EQ(ui->fileRequests.size(), 1u);
    EXPECT_EQ(ui->fileRequests[0].filter, "Tervolen Files (*.vmr)|*.vmr|");
    EXPECT_EQ(ui->fileRequests[0].initialFolder, folder);
    EXPECT_TRUE(ui->fileRequests[0].mustExist);
    EXPECT_EQ(window->Document().Name, "chosen");
}

TEST_F(MainWindow, SaveAsProposesThePicturesNameAndFolder) {
    // With no working folder set, the proposal comes from the map picture: "/maps/top25.jpg" gives
    // the folder "/maps/" and the name "top25", without the picture's extension. The document's
    // own "(untitled)" is not proposed.
    GetOptions().WorkDir = "";
    window->Document().Name = "(untitled)";
    window->Document().Scaler.picturePath = "/maps/top25.jpg";
    // No file answer was queued, which the harness treats as a cancelled dialog; the request is
    // still recorded and can be examined.
    window->SaveAsCommand(); // cancelled
    ASSERT_EQ(ui->fileRequests.size(), 1u);
    EXPECT_EQ(ui->fileRequests[0].fileName, "top25");
    EXPECT_EQ(ui->fileRequests[0].initialFolder, "/maps/");
    EXPECT_TRUE(ui->fileRequests[0].save);
    EXPECT_TRUE(written.empty());
}

// The file's own name in its folder: the name rule of the dialog ("/" becomes
// "-") never sees the path, and accepting the proposal saves beside the file.
TEST_F(MainWindow, SaveAsProposesTheFilesNameInItsFolder) {
    const std::string path = NewDocumentFile("route");
    window->OpenDocument(path);
    ui->fileAnswers.push_back({folder + "route.vmr"});
    window->SaveAsCommand();
    ASSERT_EQ(ui->fileRequests.size(), 1u);
    EXPECT_EQ(ui->fileRequests[0].fileName, "route.vmr");
    EXPECT_EQ(ui->fileRequests[0].initialFolder, folder);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], path);
}

TEST_F(MainWindow, MapPictureDialogProposesThePicturesNameInItsFolder) {
    // A working folder is set on purpose: the picture's own folder has to win over it. Here the
    // proposed name keeps its extension, as a picture is being chosen, not a document saved.
    GetOptions().WorkDir = "/work/";
    window->Document().Scaler.picturePath = folder + "maps/top25.jpg";
    window->MapCommand(false); // cancelled
    ASSERT_EQ(ui->fileRequests.size(), 1u);
    EXPECT_EQ(ui->fileRequests[0].fileName, "top25.jpg");
    EXPECT_EQ(ui->fileRequests[0].initialFolder, folder + "maps/");
    GetOptions().WorkDir = "";
}

// The same save is tried twice, first failing and then succeeding. A failure leaves the changes
// marked, the recent files empty and the status line blank; success lists the file and names it in
// the status line without its folder.
TEST_F(MainWindow, OnlyAWrittenFileJoinsTheRecentFiles) {
    window->Document().Name = "walk";
    window->Document().Modified = true;
    writeSucceeds = false;
    ui->fileAnswers.push_back({folder + "walk.vmr"});
    window->SaveCommand(); // no file yet: Save As
    ASSERT_EQ(written.size(), 1u);
    EXPECT_TRUE(VisibleRecentItems().empty());
    EXPECT_TRUE(window->Document().Modified);
    EXPECT_EQ(StatusText(), " ");

    writeSucceeds = true;
    ui->fileAnswers.push_back({folder + "walk.vmr"});
    window->SaveCommand();
    ASSERT_EQ(VisibleRecentItems().size(), 1u);
    EXPECT_EQ(StatusText(), " 'walk.vmr' saved.");
}

TEST_F(MainWindow, PictureThatCannotBeLoadedKeepsItsPath) {
    const std::string bad = folder + "scan.jpg";
    WriteBytes(bad, "not a jpeg");
    window->Document().Scaler.picturePath = bad;
    window->LoadMapPicture();
    ASSERT_EQ(ui->messages.size(), 1u);
    // The two bytes in the message are the first two of the text written above: 'n' is 0x6e and
    // 'o' is 0x6f.
    EXPECT_EQ(ui->LastText(),
              "Can not load '" + bad + "' picture file\nNot a JPEG file: starts with 0x6e 0x6f")
        << "the window's message, and the reader's reason below it, the file named once";
    EXPECT_EQ(window->Document().Scaler.picturePath, bad) << "the next save keeps the link";
    EXPECT_TRUE(window->Document().Scaler.picture->isNull());
}

// Whatever keeps a map's picture from loading, the window's message names the file
// once, in its first line, with the reader's reason below it: a TIFF's too, whose
// codec's words ("Picture reading failed!") are kept with its reason.
TEST_F(MainWindow, APictureThatCannotBeLoadedIsNamedOnce) {
    // The pixels look like noise but come from a formula, so the files are the same in every run.
    // Such a picture compresses badly, which leaves plenty of picture data to lose when a file is
    // cut in half.
    QImage noise(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x * 5 + y * 91) % 256));
    // Writes a whole picture and keeps the first half of its bytes. One function serves both cut
    // cases, because the picture format follows from the path it is given.
    const auto halfOf = [&](const std::string& path) {
        EXPECT_TRUE(SavePictureFile(noise, path, platform::TNameOrigin::User));
        const std::string whole = ReadBytes(path);
        WriteBytes(path, whole.substr(0, whole.size() / 2));
    };
    // Two bytes of 0xFF read as 65535 in either byte order. They are used twice below, for the
    // width and the height that the expected message quotes.
    const std::string le16 = std::string("\xFF\xFF", 2);
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        std::string reason;
    } cases[] = {
        {"empty.png", [](const std::string& p) { WriteBytes(p, ""); },
         "It is empty: it holds no picture, and the picture is not shown."},
        {"cut.jpg", halfOf,
         "It is damaged: the file ends before the whole picture is stored, and the picture is not shown."},
        {"cut.tif", halfOf,
         "Picture reading failed! It is damaged: the file ends before the whole picture is stored, and the "
         "picture is not shown."},
        {"big-endian.tif", [](const std::string& p) { WriteBytes(p, "MM" + std::string(30, '\0')); },
         "Picture reading failed! It is not a little-endian TIFF file, and the picture is not shown."},
        {"claim.gif",
         [&](const std::string& p) {
             // The pieces that contain zero bytes are built with an explicit length. Without it,
             // std::string would stop at the first zero and the file would be shorter than
             // intended.
             WriteBytes(p, "GIF89a" + std::string("\x64\x00\x64\x00\x80\x01\x00", 7) +
                               std::string("\x00\x00\x00\xFF\xFF\xFF", 6) + "\x2C" + std::string(4, '\0') +
                               le16 + le16 + std::string("\x00\x02\x02\x44\x01\x00", 6) + ";");
         },
         "It is damaged: it is too small to hold the picture of 65535 x 65535 pixels that it declares, and "
         "the picture is not shown."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + c.name;
        c.make(path);
        // The messages are cleared in each round, since every file must produce exactly one and an
        // earlier file's message would spoil the count.
        ui->messages.clear();
        window->Document().Scaler.picturePath = path;
        window->LoadMapPicture();
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_EQ(ui->LastText(), "Can not load '" + path + "' picture file\n" + c.reason);
        EXPECT_TRUE(window->Document().Scaler.picture->isNull());
    }
}

TEST_F(MainWindow, ZoomStepsStopAtBothEnds) {
    auto* combo = window->findChild<QComboBox*>(QStringLiteral("cbZoom"));
    auto* plus = window->findChild<QPushButton*>(QStringLiteral("btPlus"));
    auto* minus = window->findChild<QPushButton*>(QStringLiteral("btMoins"));
    auto* hundred = window->findChild<QPushButton*>(QStringLiteral("btNoZoom"));
    EXPECT_EQ(combo->currentText().toStdString(), "100 %");
    EXPECT_FALSE(hundred->isEnabled());
    // Step 22 is the last, so the click on plus has nowhere to go and the zoom stays at 20.0,
    // shown as 2000 %. Step 0 with minus is the same at the other end.
    window->SetZoomStep(22);
    plus->click();
    EXPECT_EQ(combo->currentText().toStdString(), "2000 %");
    EXPECT_DOUBLE_EQ(window->Document().Scaler.zoom, 20.0);
    window->SetZoomStep(0);
    minus->click();
    EXPECT_EQ(combo->currentText().toStdString(), "0.1 %");
    // The 100 % button is enabled only while it would change something: it was disabled at the
    // start, when the zoom was already 100 %.
    EXPECT_TRUE(hundred->isEnabled());
    hundred->click();
    EXPECT_DOUBLE_EQ(window->Document().Scaler.zoom, 1.0);
}

// The view draws the part of the picture under the scroll position, and the
// window as a person sees it is written to the build folder.
TEST_F(MainWindow, ViewShowsThePartOfThePictureInSight) {
    const std::string scan = folder + "scan.png";
    ASSERT_TRUE(PositionPicture(3000, 2000).save(QString::fromStdString(scan)));
    ui->fileAnswers.push_back({scan});
    window->MapCommand(false);
    ASSERT_TRUE(ui->messages.empty()) << ui->LastText();
    EXPECT_NE(window->windowTitle().toStdString().find(" - Carte : scan"), std::string::npos);
    // The window state is reset before resizing, because a maximized window would not take the
    // size the test asks for.
    window->setWindowState(Qt::WindowNoState);
    window->resize(1084, 724);
    window->show();
    QApplication::processEvents();

    auto* view = window->findChild<TMapView*>(QStringLiteral("scrollMain"));
    EXPECT_EQ(view->PaintBox()->size(), QSize(3000, 2000));
    window->CenterOn(1500, 1000);
    const int hPos = view->horizontalScrollBar()->value();
    const int vPos = view->verticalScrollBar()->value();
    // The scroll position is the chosen point less half the visible width, with the room for the
    // scroll bar taken off first. If the view were 820 wide and the bar 20, it would be 1500 - 400
    // = 1100.
    EXPECT_EQ(hPos, 1500 - (view->width() - view->BarExtent()) / 2);
    EXPECT_EQ(vPos, 1000 - (view->height() - view->BarExtent()) / 2);
    const QImage shown = view->viewport()->grab().toImage();
    const QImage expected = PositionPicture(3000, 2000);
    // A point in the viewport must show the picture's pixel at that point plus the scroll
    // position. Three points are enough to reveal a shifted or a scaled drawing.
    for (const QPoint p : {QPoint(5, 5), QPoint(200, 100), QPoint(400, 300)})
        EXPECT_EQ(shown.pixel(p), expected.pixel(p + QPoint(hPos, vPos))) << p.x() << "," << p.y();

    window->EnsureVisible(hPos + 100, vPos + 100);
    EXPECT_EQ(view->horizontalScrollBar()->value(), hPos) << "well inside: no scrolling";

    window->SetZoomStep(11); // 200 %: the centre stays where it was
    EXPECT_EQ(view->PaintBox()->size(), QSize(6000, 4000));
    // Takes the middle of the view back to picture coordinates by dividing by the zoom of 2. With
    // half a view of 400 and a scroll position of 2600 this is (2600 + 400) / 2 = 1500. The
    // tolerance leaves room for rounding.
    const double centreX =
        (view->horizontalScrollBar()->value() + (view->width() - view->BarExtent()) / 2) / 2.0;
    EXPECT_NEAR(centreX, 1500, 20);

    const QString shot = QCoreApplication::applicationDirPath() + QStringLiteral("/main_window.png");
    EXPECT_TRUE(window->grab().save(shot));
}

TEST_F(MainWindow, PluginMenuCommandGoesThroughItsCallback) {
    int calls = 0;
    // The part after the tab is the shortcut and must not stay in the item's text. The callback
    // holds a reference to the local counter, so it may be run only while this test is running.
    window->SetPluginMenu("Relief\tCtrl+M", [&calls] { ++calls; });
    auto* item = window->findChild<QAction*>(QStringLiteral("pluginMenuItem"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text().toStdString(), "Relief");
    EXPECT_EQ(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
    EXPECT_TRUE(window->findChild<QMenu*>(QStringLiteral("mnuOptions"))->actions().contains(item));
    item->trigger();
    EXPECT_EQ(calls, 1);

    window->SetPluginMenu("Shading", [&calls] { calls += 10; });
    // No events are processed after the second call, so the old item must be replaced at once and
    // not merely scheduled for deletion. The pointer fetched earlier is not used again from here
    // on.
    const auto items = window->findChildren<QAction*>(QStringLiteral("pluginMenuItem"));
    ASSERT_EQ(items.size(), 1) << "the second item replaces the first";
    EXPECT_EQ(items[0]->text().toStdString(), "Shading");
    items[0]->trigger();
    // The second callback adds 10 so that the two can be told apart: 1 + 10 = 11. The old callback
    // alone would give 2, and both together 12.
    EXPECT_EQ(calls, 11);

    window->SetStatusText("kept");
    // A null text leaves the status line as it is; it does not clear it.
    window->PluginStatus(nullptr);
    EXPECT_EQ(StatusText(), " kept");
    window->PluginStatus("from the plug-in");
    EXPECT_EQ(StatusText(), " from the plug-in");
}

TEST_F(MainWindow, BrightnessButtonsStepAndTheRightButtonResets) {
    auto* plus = window->findChild<QToolButton*>(QStringLiteral("tbtBrightPlus"));
    auto* minus = window->findChild<QToolButton*>(QStringLiteral("tbtBrightMinus"));
    ASSERT_NE(plus, nullptr);
    EXPECT_EQ(plus->toolTip().toStdString(), "More brightness (use right mouse button to reset)");
    EXPECT_EQ(minus->toolTip().toStdString(), "Less brightness (use right mouse button to reset)");
    const int step = GetOptions().BrightNessIncrement;
    // With a step of zero the brightness would stay at 0 and all the comparisons below would hold
    // without any button working.
    ASSERT_GT(step, 0);
    plus->click();
    plus->click();
    EXPECT_EQ(window->Document().Scaler.brightness, 2 * step);
    minus->click();
    EXPECT_EQ(window->Document().Scaler.brightness, step);
    // The reset hangs on the button's context menu request, so the signal is sent directly in
    // place of a right click.
    emit minus->customContextMenuRequested(QPoint(2, 2));
    EXPECT_EQ(window->Document().Scaler.brightness, 0);
}

// Every tool button of the window, the Beacons page's included, shows a picture
// drawn from the icon font (letters only stand in where the font is missing).
TEST_F(MainWindow, ToolButtonsShowPictures) {
    // Without the font the buttons show letters and there is nothing to test. On a build server,
    // known by the CI variable, that is a failure, so the test can't go on being skipped there
    // unnoticed.
    if (!InstalledIconFont().IsUsable()) {
        if (std::getenv("CI")) FAIL() << "fonts-materialdesignicons-webfont is not installed";
        GTEST_SKIP() << "fonts-materialdesignicons-webfont is not installed";
    }
    int checked = 0;
    for (QToolButton* button : window->findChildren<QToolButton*>()) {
        if (!button->objectName().startsWith(QStringLiteral("tbt"))) continue; // tab scrollers and the like
        const QImage picture = button->icon().pixmap(16, 16).toImage();
        // Counts the pixels that are not fully transparent. An empty icon gives none, and more
        // than 10 is taken as proof that something was drawn.
        int opaque = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                opaque += qAlpha(picture.pixel(x, y)) > 0;
        EXPECT_GT(opaque, 10) << button->objectName().toStdString();
        EXPECT_TRUE(button->text().isEmpty() || button->toolButtonStyle() == Qt::ToolButtonIconOnly)
            << button->objectName().toStdString();
        ++checked;
    }
    // The loop above checks just the buttons it finds, so a button that was never created would
    // pass it silently. These names and the minimum count below close that gap.
    for (const char* name : {"tbtIncludeBaliseFile", "tbtRefreshBaliseFile", "tbtRemoveBaliseFile",
                             "tbtBaliseSetVisible", "tbtBaliseSetShowNames", "tbtNotes", "tbtBrightPlus"})
        EXPECT_NE(window->findChild<QToolButton*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_GE(checked, 12);
}

namespace {

// A scanned-map-like picture: paper tint, contour-like curves and a grid of tracks.
QImage MapPicture(int width, int height) {
    // The picture depends on nothing but its size. The test below calls this function twice, once
    // for the file and once to compare with the screen, and needs identical pixels from both
    // calls.
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(qRgb(236, 232, 214));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(176, 120, 60), 2));
    for (int r = 100; r < 2000; r += 120)
        p.drawEllipse(QPoint(width / 2, height / 2), r, r * 2 / 3);
    p.setPen(QPen(QColor(40, 40, 40), 3));
    for (int x = 0; x < width; x += 500)
        p.drawLine(x, 0, x + 300, height);
    return picture;
}

} // namespace

// A document written by the route model's writer is opened through its reader:
// the calibrated map and the route show, and the window is written to the build
// folder as a person would see it.
STRING_FALSE_ALARMS_OFF
TEST_F(MainWindow, DocumentWithCalibratedMapAndRouteOpensAndShows) {
    const std::string scan = folder + "valley.png";
    ASSERT_TRUE(MapPicture(3000, 2000).save(QString::fromStdString(scan)));
    const std::string path = folder + "valley walk.vmr";
    {
        TRoute doc;
        TScaler& s = doc.Scaler;
        // Pixel rows count downwards, so these three corners are bottom left, bottom right and top
        // left. The first two lie 2800 pixels apart, the same number as the metres given as the
        // axis length below.
        s.frame[0] = TPixelPos{100, 1900};
        s.frame[1] = TPixelPos{2900, 1900};
        s.frame[2] = TPixelPos{100, 100};
        s.origin.gridType = GridUTM;
        s.origin.x = 500000;
        s.origin.y = 4800000;
        s.zone = 31;
        s.datum = DatumWGS84;
        s.axisLength.angular = false;
        s.axisLength.distance = TDistance(2800, duMeters);
        s.picturePath = scan;
        // The calibration is worked out from the fields set above, so this comes after all of them
        // and before ScreenToMap is used for the route points.
        s.Recalculate();
        ASSERT_TRUE(s.IsCalibrated());
        // The 41 points are laid out in pixels and then converted, which keeps the route inside
        // the picture: x runs from 400 to 2600 and y stays between 500 and 1500. Every tenth point
        // has a name, from P0 to P40.
        for (int i = 0; i <= 40; ++i) {
            TPos pos;
            s.ScreenToMap(TPixelPos{400.0 + i * 55, 1000.0 + 500 * std::sin(i / 5.0)}, pos);
            doc.AddPoint(pos, TAltitude(float(300 + i * 10)), false, false,
                         i % 10 == 0 ? "P" + std::to_string(i) : "", "");
        }
        ASSERT_TRUE(doc.WriteDocument(path, platform::TNameOrigin::User));
    }
    window->SetDocumentFiles(
        {[](TRoute& d, const std::string& f, platform::TProgress& pr) { return d.ReadDocument(f, pr); },
         [](TRoute& d, const std::string& f, platform::TProgress& pr) {
             return d.WriteDocument(f, platform::TNameOrigin::User, pr);
         }});
    window->setWindowState(Qt::WindowNoState);
    window->resize(1084, 724);
    window->show();
    window->OpenDocument(path);
    ASSERT_TRUE(ui->messages.empty()) << ui->LastText();
    EXPECT_EQ(window->Document().Points.size(), 41u);
    EXPECT_EQ(window->Document().Name, "valley walk");
    EXPECT_FALSE(window->Document().Scaler.picture->isNull());
    EXPECT_EQ(VisibleRecentItems().size(), 1u);

    window->CenterOn(1500, 1000);
    QApplication::processEvents();
    auto* view = window->findChild<TMapView*>(QStringLiteral("scrollMain"));
    const QImage shown = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage picture = MapPicture(3000, 2000);
    const QPoint offset(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value());
    // Counts the pixels on screen that differ from the bare map at the same place. The map is
    // drawn at 100 %, so pixels can be compared one to one and what differs is what was drawn on
    // top.
    int routePixels = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            routePixels += shown.pixel(x, y) != picture.pixel(QPoint(x, y) + offset);
    EXPECT_GT(routePixels, 500) << "the route is drawn over the map";
    window->SetZoomStep(9); // 50 %: the whole walk
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(QCoreApplication::applicationDirPath() +
                                    QStringLiteral("/main_window_route.png")));
}
STRING_FALSE_ALARMS_ON
