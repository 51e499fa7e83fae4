// Stop pressed while a map's picture is read, on every path that reads one: a
// command that changes the map leaves the document as it was, its picture shown
// too; a path that replaces the document never leaves another map's picture under
// the new calibration.
#include "main_window_maps_fixture.h"
#include "peer_wait.h"

#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include <cstdio>
#include <functional>

using namespace mainWindowTest;

namespace {

// Presses Stop at the first report of the read of the picture named (the status
// line repaints at each report).
class StopAtPictureRead : public QObject {
public:
    StopAtPictureRead(TfrmMain& window, std::string picture)
        : window_(window), label_(*window.findChild<QLabel*>(QStringLiteral("lbStatus"))),
          picture_(QString::fromStdString(picture)) {
        label_.installEventFilter(this);
    }
    ~StopAtPictureRead() override { label_.removeEventFilter(this); }
    bool Pressed() const { return pressed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!pressed_ && event->type() == QEvent::Paint && label_.text().contains(picture_) &&
            label_.text().contains(QLatin1Char('%'))) {
            pressed_ = true;
            TWindowProgress::StopButton(window_)->click();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TfrmMain& window_;
    QLabel& label_;
    QString picture_;
    bool pressed_ = false;
};

struct StoppedPath {
    const char* path;
    bool replacesDocument;
    const char* stoppedPicture; // the picture whose read is stopped
    std::function<void(Harness&)> prepare;
    std::function<void(Harness&)> run;
};

} // namespace

TEST_F(MainWindowMaps, AStoppedPictureReadLeavesNoOtherMapsPictureUnderACalibration) {
    const std::string coarse = WriteMap(folder, "coarse", 1000, 500000, 4800000, 10, {{505000, 4805000}});
    const std::string fine = WriteMap(folder, "fine", 1000, 504000, 4804000, 2, {{505000, 4805000}});
    ASSERT_NO_FATAL_FAILURE(Catalogue({coarse, fine}));
    // Pictures read in many pieces: the read reports before it ends.
    for (const char* name : {"coarse.png", "fine.png"})
        ASSERT_TRUE(PositionPicture(1000, 1000).save(QString::fromStdString(folder + name)));
    const auto openCoarse = [&](Harness& h) { h.window->OpenDocument(coarse); };
    const StoppedPath cases[] = {
        {"File > Open a map", false, "fine.png", openCoarse,
         [&](Harness& h) {
             h.ui->fileAnswers.push_back({folder + "fine.png"});
             h.Item("mnuFileOpenMap")->trigger();
         }},
        {"File > Open a map with calibration", false, "fine.png", openCoarse,
         [&](Harness& h) {
             h.ui->fileAnswers.push_back({fine});
             h.Item("mnuFileOpenCalMap")->trigger();
         }},
        {"catalogue", false, "fine.png", openCoarse, [&](Harness&) { MainWindowServices()->OpenMap(fine); }},
        {"map search", false, "fine.png", openCoarse, [&](Harness& h) { h.Item("mnuMapPlus")->trigger(); }},
        {"File > Open", true, "fine.png", openCoarse,
         [&](Harness& h) {
             h.ui->fileAnswers.push_back({fine});
             h.Item("mnuOpen")->trigger();
         }},
        {"drop", true, "fine.png", openCoarse, [&](Harness& h) { h.window->OpenDroppedFiles({fine}); }},
        {"recent file", true, "fine.png",
         [&](Harness& h) {
             h.window->OpenDocument(fine);
             h.window->OpenDocument(coarse);
         },
         [&](Harness& h) { h.VisibleRecentItems().at(1)->trigger(); }},
        {"Edit > Undo", true, "coarse.png",
         [&](Harness& h) {
             h.window->OpenDocument(coarse);
             h.ui->fileAnswers.push_back({folder + "fine.png"});
             h.Item("mnuFileOpenMap")->trigger();
         },
         [&](Harness& h) { h.Item("mnuUndo")->trigger(); }},
    };
    window.reset(); // each path runs in a window of its own
    for (const StoppedPath& c : cases) {
        Harness h;
        h.window->SetDocumentFiles(
            {[](TRoute& d, const std::string& f, platform::TProgress& pr) { return d.ReadDocument(f, pr); },
             [](TRoute& d, const std::string& f, platform::TProgress& pr) {
                 return d.WriteDocument(f, platform::TNameOrigin::User, pr);
             }});
        h.window->show();
        // The status line paints, and the Stop is pressed, only in a window on the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(h.window.get(), testing_support::kPeerWaitMs)) << c.path;
        c.prepare(h);
        const TRoute& doc = h.window->Document();
        ASSERT_FALSE(doc.Scaler.picture->isNull()) << c.path << ": the map before is shown";
        const std::string pictureBefore = doc.Scaler.picturePath;
        const qint64 shownBefore = doc.Scaler.picture->cacheKey();
        const bool modifiedBefore = doc.Modified;
        const std::size_t undoBefore = h.window->Undo().Count();
        const QPoint viewBefore(h.window->MapView()->horizontalScrollBar()->value(),
                                h.window->MapView()->verticalScrollBar()->value());
        h.ui->messages.clear();
        {
            const StopAtPictureRead stop(*h.window, c.stoppedPicture);
            c.run(h);
            ASSERT_TRUE(stop.Pressed()) << c.path << ": the picture's read was reported";
        }
        EXPECT_TRUE(h.ui->messages.empty()) << c.path << ": " << h.ui->LastText();
        EXPECT_TRUE(TWindowProgress::StopButton(*h.window)->isHidden()) << c.path;
        if (c.replacesDocument) {
            EXPECT_EQ(qorUtil::FileNamePart(doc.Scaler.picturePath), c.stoppedPicture)
                << c.path << ": the document went on; its link to its picture stays";
            EXPECT_TRUE(doc.Scaler.picture->isNull())
                << c.path << ": the other map's picture is not shown under this calibration";
        } else {
            EXPECT_EQ(doc.Scaler.picturePath, pictureBefore) << c.path << ": the map stays";
            EXPECT_EQ(doc.Scaler.picture->cacheKey(), shownBefore) << c.path << ": its picture stays shown";
            EXPECT_EQ(doc.Modified, modifiedBefore) << c.path;
            EXPECT_EQ(h.window->Undo().Count(), undoBefore) << c.path << ": nothing to undo";
            EXPECT_EQ(qorUtil::FileNamePart(doc.FileName), "coarse.vmr") << c.path;
            EXPECT_EQ(QPoint(h.window->MapView()->horizontalScrollBar()->value(),
                             h.window->MapView()->verticalScrollBar()->value()),
                      viewBefore)
                << c.path << ": the view stays where it was";
        }
    }
}

namespace {

// Calls back at each painting of the status line that shows how far the read of the
// picture named is, with that percentage.
class PictureReadWatcher : public QObject {
public:
    PictureReadWatcher(TfrmMain& window, std::string picture, std::function<void(int)> seen)
        : label_(*window.findChild<QLabel*>(QStringLiteral("lbStatus"))),
          picture_(QString::fromStdString(picture)), seen_(std::move(seen)) {
        label_.installEventFilter(this);
    }
    ~PictureReadWatcher() override { label_.removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        static const QRegularExpression percent(QStringLiteral("(\\d+) %"));
        if (event->type() == QEvent::Paint && label_.text().contains(picture_))
            if (const QRegularExpressionMatch m = percent.match(label_.text()); m.hasMatch())
                seen_(m.captured(1).toInt());
        return QObject::eventFilter(watched, event);
    }

private:
    QLabel& label_;
    QString picture_;
    std::function<void(int)> seen_;
};

} // namespace

// A map's picture file replaced while it is read is read again before the map goes
// under the document: the picture shown is the file on disk, and a Stop in that
// second read leaves the document as it was, as a Stop in the first does.
TEST_F(MainWindowMaps, APictureReplacedWhileItIsReadIsReadAgainBeforeTheMapChanges) {
    const std::string coarse = WriteMap(folder, "coarse", 1000, 500000, 4800000, 10, {{505000, 4805000}});
    const std::string fine = WriteMap(folder, "fine", 1000, 504000, 4804000, 2, {{505000, 4805000}});
    const QImage replacement = PositionPicture(1000, 1000).mirrored(true, false);
    ShowWindowed();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), testing_support::kPeerWaitMs));
    for (const bool stopInTheSecondRead : {true, false}) {
        SCOPED_TRACE(stopInTheSecondRead ? "Stop in the second read" : "read to its end");
        ASSERT_TRUE(PositionPicture(1000, 1000).save(QString::fromStdString(folder + "fine.png")));
        ASSERT_TRUE(replacement.save(QString::fromStdString(folder + "other.png")));
        window->OpenDocument(coarse);
        const TRoute& doc = window->Document();
        ASSERT_EQ(qorUtil::FileNamePart(doc.Scaler.picturePath), "coarse.png");
        const std::size_t undoSteps = window->Undo().Count();
        int reads = 0;
        int last = 101;
        PictureReadWatcher watcher(*window, "fine.png", [&](int percent) {
            if (percent < last) ++reads; // a read starts again from its beginning
            last = percent;
            if (reads == 1 && percent > 0 && QFile::exists(QString::fromStdString(folder + "other.png")))
                EXPECT_EQ(std::rename((folder + "other.png").c_str(), (folder + "fine.png").c_str()), 0);
            if (reads == 2 && stopInTheSecondRead) TWindowProgress::StopButton(*window)->click();
        });
        ui->fileAnswers.push_back({fine});
        Item("mnuFileOpenCalMap")->trigger();
        ASSERT_GE(reads, 2) << "the replaced file was read again";
        if (stopInTheSecondRead) {
            EXPECT_EQ(qorUtil::FileNamePart(doc.Scaler.picturePath), "coarse.png")
                << "a Stop changes nothing";
            EXPECT_EQ(window->Undo().Count(), undoSteps);
        } else {
            EXPECT_EQ(qorUtil::FileNamePart(doc.Scaler.picturePath), "fine.png");
            EXPECT_EQ(doc.Scaler.picture->pixel(0, 0), replacement.pixel(0, 0)) << "the file on disk";
            EXPECT_EQ(window->Undo().Count(), undoSteps + 1);
        }
        EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    }
}
