// Stop pressed while a map's picture is read, on every path that reads one: a
// command that changes the map leaves the document as it was, its picture shown
// too; a path that replaces the document never leaves another map's picture under
// the new calibration.
#include "main_window_maps_fixture.h"
#include "peer_wait.h"

#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QTest>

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
        }
    }
}
