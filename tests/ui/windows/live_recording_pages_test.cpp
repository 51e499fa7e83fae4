// The live recording changes the document in the background while the user types on
// the main window's pages: a run started, a map found for a fix, the frame an empty
// document gets under its first fix. None of them takes or drops what is typed, and
// none asks.
#include "live_window_harness.h"
#include "peer_wait.h"

#include "calibration/map_catalogue.h"
#include "route/undo.h"
#include "ui/windows/balise_page.h"
#include "ui/windows/calibration_page.h"
#include "ui/windows/point_panel.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

using namespace mainWindowTest;

namespace {

// Maps in the catalogue for one test, which gets the catalogue back as it was.
class TScopedCatalogue {
public:
    explicit TScopedCatalogue(std::initializer_list<std::string> maps) : saved_(GetMapArchive().maps) {
        for (const std::string& map : maps)
            EXPECT_NE(GetMapArchive().AddMap(map), nullptr) << map;
    }
    ~TScopedCatalogue() {
        GetMapArchive().maps = saved_;
        GetMapArchive().dirty = false;
    }

private:
    std::vector<TMapInfo> saved_;
};

// Hears the events that reach one object, letting each through.
class TEventSpy : public QObject {
public:
    TEventSpy(QObject* watched, std::function<void(QEvent*)> heard)
        : watched_(watched), heard_(std::move(heard)) {
        watched_->installEventFilter(this);
    }
    ~TEventSpy() override { watched_->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (object == watched_) heard_(event);
        return false;
    }

private:
    QObject* watched_;
    std::function<void(QEvent*)> heard_;
};

// Typed as the user does, the field not left.
void TypeInto(QLineEdit* field, const char* text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QString::fromLatin1(text));
}

} // namespace

// A run starts as the window opens and at each Record: the text typed for the current
// point and not yet left stays as typed, nothing is asked, and the run's fixes are
// recorded behind the point.
TEST_F(MainWindowLive, StartingARecordingRunTakesNothingTypedAndAsksNothing) {
    ShowOnUtmMap(*window);
    TRoute& doc = window->Document();
    TPos start;
    start.x = 504000;
    start.y = 4805000;
    doc.AddPoint(start, TAltitude(500.0f), false, false, "", "");
    doc.SetCurrent(doc.Points.begin());
    window->RefreshEditingPages();
    TPointPanel& panel = window->PointPanel();
    TypeInto(panel.txZ, "12O");

    TfrmRTPosition* live = OpenLiveOn(TrackEastward(505000, 4805000, 120.0, 12));
    ASSERT_NE(live, nullptr);
    EXPECT_TRUE(live->btStop->isEnabled()) << "recording";
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    EXPECT_EQ(panel.txZ->text(), QStringLiteral("12O"));
    live->timerRTTimer();
    ASSERT_EQ(doc.Points.size(), 3u) << "the first fix and the next are recorded";
    EXPECT_EQ(doc.Current, doc.Points.begin());
    EXPECT_FLOAT_EQ(float(doc.Current->Altitude), 500.0f);

    live->btStop->click();
    live->timerRTTimer();
    const std::size_t stopped = doc.Points.size();
    live->btReccord->click();
    live->timerRTTimer();
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    EXPECT_EQ(doc.Points.size(), stopped + 2) << "the fix at Record and the next";
    EXPECT_EQ(doc.Current, doc.Points.begin());
    EXPECT_EQ(panel.txZ->text(), QStringLiteral("12O"));
}

// Off the map, the catalogue's map under the fix is not opened while a field holds
// typed text or the Scale page holds changes not applied: the fixes are recorded on the
// map shown. Once the text is left, or the changes given up, the next fix opens it.
TEST_F(MainWindowLive, AMapFoundForAFixWaitsForWhatTheUserIsTyping) {
    const std::string east = WriteMap(folder, "east", 1000, 510000, 4800000, 10);
    const std::string farther = WriteMap(folder, "farther", 1000, 520000, 4800000, 10);
    TScopedCatalogue catalogue{east, farther};
    ShowOnUtmMap(*window);
    TRoute& doc = window->Document();
    TCalibrationPage& scale = window->CalibrationPage();
    GetOptions().DefaultRTAutoMap = true;
    // 500 m a fix: 510250 is off the first map, 520250 off the second.
    TfrmRTPosition* live = OpenLiveOn(TrackEastward(509250, 4805000, 500.0, 30));
    ASSERT_NE(live, nullptr);
    ASSERT_EQ(doc.Points.size(), 1u);
    const auto tickTo = [&](double east) {
        while (doc.Points.back().Pos.x < east - 1.0 && doc.Points.size() < 40)
            live->timerRTTimer();
    };
    const struct {
        const char* held;
        double edge;
        const char* map;
        std::function<void()> hold;
        std::function<void()> release;
    } cases[] = {
        {"an altitude typed", 510000, "east",
         [&] {
             ASSERT_TRUE(window->ShowPage("tabRoute"));
             TypeInto(window->PointPanel().txZ, "130");
         },
         [&] { emit window->PointPanel().txZ->editingFinished(); }},
        {"a Scale change not applied", 520000, "farther",
         [&] {
             ASSERT_TRUE(window->ShowPage("tabScale"));
             TypeInto(scale.txScaleLen, "9000");
             emit scale.txScaleLen->editingFinished();
             ASSERT_TRUE(scale.btApply->isEnabled());
         },
         [&] { scale.btCancel->click(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held);
        const std::string before = doc.Scaler.picturePath;
        c.hold();
        tickTo(c.edge + 750.0); // two fixes off the map
        EXPECT_EQ(doc.Scaler.picturePath, before) << "no map opened";
        EXPECT_GT(doc.Points.back().Pos.x, c.edge) << "the fixes off the map are recorded";
        EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
        c.release();
        live->timerRTTimer();
        EXPECT_EQ(doc.Scaler.picturePath, folder + c.map + ".png") << "opened at the next fix";
        EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    }
}

// An empty document with no map gets a UTM frame under its first fix, which the Scale
// page and the balise panel show: a zone typed on the Scale page, an altitude typed for
// a balise, not yet left, stay as typed and are read, once left, into what the frame made.
TEST_F(MainWindowLive, TheFrameUnderTheFirstFixKeepsWhatIsTypedOnThePages) {
    window->setWindowState(Qt::WindowNoState);
    window->resize(800, 600);
    window->show();
    TRoute& doc = window->Document();
    ASSERT_TRUE(doc.Points.empty());
    ASSERT_TRUE(doc.Scaler.picture->isNull());
    ASSERT_FALSE(doc.BaliseSets.empty());
    TPos place;
    place.x = 504000;
    place.y = 4804000;
    doc.BaliseSets[0].Points.emplace_back(place, TAltitude(100.0f), false, false, "b", "", "", doc.Scaler);
    window->RefreshEditingPages();
    window->Undo().Clear();
    TCalibrationPage& scale = window->CalibrationPage();
    TBalisePage& balises = *window->BalisePage();
    auto* balZ = balises.findChild<QLineEdit*>(QStringLiteral("txBaliseZ"));
    ASSERT_NE(balZ, nullptr);

    // Opened, the window records the first fix: the frame comes; stopped and undone, the
    // document is empty again, and the next Record brings the frame under the user's typing.
    TfrmRTPosition* live = OpenLiveOn(TrackEastward(505300, 4805300, 40.0, 20));
    ASSERT_NE(live, nullptr);
    ASSERT_EQ(doc.Scaler.zone, 31);
    const struct {
        const char* typedWhere;
        const char* page;
        QLineEdit* field;
        const char* typed;
        std::function<void()> taken; // checks, after the field is left
    } cases[] = {
        {"an altitude for a balise", "tabBalises", balZ, "250",
         [&] { EXPECT_FLOAT_EQ(float(doc.BaliseSets[0].Points[0].Altitude), 250.0f); }},
        {"the zone on the Scale page", "tabScale", scale.txUTM, "33",
         [&] {
             ASSERT_NE(doc.Scaler.editCopy, nullptr);
             EXPECT_EQ(doc.Scaler.editCopy->zone, 33);
             EXPECT_DOUBLE_EQ(doc.Scaler.editCopy->origin.x, 505000.0) << "the frame's origin";
             EXPECT_DOUBLE_EQ(doc.Scaler.editCopy->origin.y, 4805000.0);
             EXPECT_TRUE(scale.btApply->isEnabled());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typedWhere);
        live->btStop->click();
        while (window->Undo().Count() > 0)
            Item("mnuUndo")->trigger();
        ASSERT_TRUE(doc.Points.empty());
        ASSERT_NE(doc.Scaler.origin.x, 505000.0) << "no frame";
        ASSERT_TRUE(window->ShowPage(c.page));
        if (c.field == balZ) balises.SelectBalise(&doc.BaliseSets[0].Points[0], Qt::NoModifier);
        TypeInto(c.field, c.typed);

        live->btReccord->click();
        ASSERT_EQ(doc.Points.size(), 1u);
        EXPECT_EQ(doc.Scaler.zone, 31);
        EXPECT_DOUBLE_EQ(doc.Scaler.origin.x, 505000.0);
        EXPECT_DOUBLE_EQ(doc.Scaler.origin.y, 4805000.0);
        EXPECT_EQ(c.field->text(), QString::fromLatin1(c.typed)) << "typed, not yet left";
        EXPECT_TRUE(ui->messages.empty()) << ui->LastText();

        emit c.field->editingFinished();
        c.taken();
        EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    }
}

// A catalogue map whose picture cannot be read, found for a fix off the map, is said once
// on the status line, with no box that would stop the fixes while it is open; the user's
// map stays under the document, and the found one is not tried again at each fix: mended meanwhile, it is
// opened when the live window is opened again. The user's own opening of the same map still says it in a box.
TEST_F(MainWindowLive, AnUnreadableCatalogueMapIsSaidOnceAndNotTriedAtEachFix) {
    TRoute& doc = window->Document();
    const std::string home = WriteMap(folder, "home", 1000, 500000, 4800000, 10);
    const std::string east = WriteMap(folder, "east", 1000, 510000, 4800000, 10);
    const std::string picture = folder + "east.png";
    TScopedCatalogue catalogue{east};
    const std::string whole = ReadBytes(picture);
    WriteBytes(picture, "not a picture");
    ASSERT_TRUE(window->OpenMap(home));
    GetOptions().DefaultRTAutoMap = true;

    // 500 m a fix from 509250: the third is off the map, and so are the ones after it.
    TfrmRTPosition* live = OpenLiveOn(TrackEastward(509250, 4805000, 500.0, 30));
    ASSERT_NE(live, nullptr);
    for (int i = 0; i < 8; ++i)
        live->timerRTTimer();
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    EXPECT_NE(StatusText().find("Can not load '" + picture + "'"), std::string::npos) << StatusText();
    EXPECT_NEAR(doc.Points.back().Pos.x, 513250, 0.01) << "every fix off the map is recorded";
    // The user's map stays, shown, and is what a save writes.
    EXPECT_EQ(doc.Scaler.picturePath, folder + "home.png");
    EXPECT_FALSE(doc.Scaler.picture->isNull());
    const std::string saved = folder + "saved.vmr";
    ASSERT_TRUE(doc.WriteDocument(saved, platform::TNameOrigin::User));
    EXPECT_NE(ReadBytes(saved).find("home.png"), std::string::npos);
    EXPECT_EQ(ReadBytes(saved).find("east.png"), std::string::npos);

    // Mended, it is not looked at again by this opening's fixes, and nothing more is said.
    window->SetStatusText("");
    WriteBytes(picture, whole);
    for (int i = 0; i < 3; ++i)
        live->timerRTTimer();
    EXPECT_NEAR(doc.Points.back().Pos.x, 514750, 0.01);
    EXPECT_EQ(doc.Scaler.picturePath, folder + "home.png");
    EXPECT_EQ(StatusText(), " ");
    live->close();
    Item("mnuRTPosition")->trigger(); // opened again: its first fix opens the mended map
    EXPECT_EQ(doc.Scaler.picturePath, picture);
    EXPECT_FALSE(doc.Scaler.picture->isNull());
    live->close();
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();

    // Opened by the user, a map whose picture cannot be read is said in a box.
    WriteBytes(picture, "not a picture");
    ASSERT_TRUE(window->OpenMap(home));
    EXPECT_FALSE(window->OpenMap(east));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->messages[0].text.find("Can not load '" + picture + "'"), std::string::npos)
        << ui->messages[0].text;
}

// A catalogue map found for a fix whose picture file is replaced while it is read (a
// scan put in its place): the picture shown is the file on disk once the map is under
// the document, read again, not the one whose read the replacement overtook.
TEST_F(MainWindowLive, AFoundMapsPictureReplacedWhileItIsReadIsReadAgain) {
    const std::string home = WriteMap(folder, "home", 1000, 500000, 4800000, 10);
    const std::string east = WriteMap(folder, "east", 1000, 510000, 4800000, 10);
    const std::string picture = folder + "east.png";
    QImage small(10, 10, QImage::Format_RGB32);
    small.fill(qRgb(20, 40, 60));
    ASSERT_TRUE(small.save(QString::fromStdString(folder + "small.png")));
    TScopedCatalogue catalogue{east};
    window->show(); // the status line is painted as the read goes
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), testing_support::kPeerWaitMs));
    ASSERT_TRUE(window->OpenMap(home));
    GetOptions().DefaultRTAutoMap = true;

    // The status line shows the read's progress: the file is replaced at its first
    // showing, the read going on in the file it opened.
    QLabel* status = window->findChild<QLabel*>(QStringLiteral("lbStatus"));
    ASSERT_NE(status, nullptr);
    int replaced = 0;
    TEventSpy spy(status, [&](QEvent* event) {
        if (event->type() == QEvent::Paint && replaced == 0 && status->text().contains('%')) {
            ++replaced;
            EXPECT_EQ(std::rename((folder + "small.png").c_str(), picture.c_str()), 0);
        }
    });
    TfrmRTPosition* live = OpenLiveOn(TrackEastward(509250, 4805000, 500.0, 30));
    ASSERT_NE(live, nullptr);
    for (int i = 0; i < 4 && window->Document().Scaler.picturePath != picture; ++i)
        live->timerRTTimer();
    ASSERT_EQ(window->Document().Scaler.picturePath, picture);
    ASSERT_EQ(replaced, 1) << "the file was replaced while it was read";
    EXPECT_EQ(window->Document().Scaler.picture->size(), QSize(10, 10)) << "the file on disk";
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    live->close();
}

// A catalogue map whose picture file has gone since it was catalogued, found for a fix:
// the user's map stays under the document, unchanged, and the status line says why.
TEST_F(MainWindowLive, ACatalogueMapWhosePictureHasGoneLeavesTheUsersMap) {
    TRoute& doc = window->Document();
    const std::string home = WriteMap(folder, "home", 1000, 500000, 4800000, 10);
    const std::string east = WriteMap(folder, "east", 1000, 510000, 4800000, 10);
    TScopedCatalogue catalogue{east};
    ASSERT_TRUE(QFile::remove(QString::fromStdString(folder + "east.png")));
    ASSERT_TRUE(window->OpenMap(home));
    GetOptions().DefaultRTAutoMap = true;
    TfrmRTPosition* live = OpenLiveOn(TrackEastward(509250, 4805000, 500.0, 30));
    ASSERT_NE(live, nullptr);
    for (int i = 0; i < 8; ++i)
        live->timerRTTimer();
    EXPECT_EQ(doc.Scaler.picturePath, folder + "home.png");
    EXPECT_FALSE(doc.Scaler.picture->isNull());
    EXPECT_NE(StatusText().find("Can not load '" + folder + "east.png'"), std::string::npos) << StatusText();
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    live->close();
}
