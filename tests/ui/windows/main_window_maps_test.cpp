// The main window's undo stack of map changes, and map pictures changed or missing.
#include "main_window_maps_fixture.h"

using namespace mainWindowTest;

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
