// Every path that replaces the document's content asks the save question first and
// ends every edit of the content that goes: the calibration edit with its axis-frame
// tool, what was typed in the point panel, the balise panel, the releve fields and
// the point notes. Paths that only add to the document (paste) or change the map
// under it keep what still holds and end the rest.
#include "map_editing_harness.h"

#include "calibration/windows/axis_frame_window.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "gps/gps_simulator.h"
#include "gps/windows/gps_transfer_dialog.h"
#include "gps/windows/gpx_clipboard.h"
#include "gps/windows/import_dialog.h"
#include "output/windows/transfer_window.h"
#include "output/wren_options.h"
#include "ui/windows/balise_page.h"
#include "ui/windows/paste_window.h"
#include "ui/windows/point_notes_window.h"
#include "ui/windows/releve_page.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

using namespace mainWindowTest;

namespace {

struct ReplacingTheDocument : ::testing::Test, MapEditingHarness {
    void SetUp() override {
        GetOptions().DefaultGPSModel = 2; // the simulator
        TGPSSimulator::Store() = {};
        ShowCalibratedRoute({{100, 100}, {200, 100}, {300, 200}});
    }
    void TearDown() override {
        TGPSSimulator::Store() = {};
        GetOptions() = saved;
    }

    TRoute& Doc() { return window->Document(); }
    TCalibrationPage& Page() { return window->CalibrationPage(); }
    TPointPanel& Panel() { return window->PointPanel(); }
    QLineEdit* BaliseZ() { return window->BalisePage()->findChild<QLineEdit*>(QStringLiteral("txBaliseZ")); }
    QLineEdit* Comment() {
        return window->RelevePage()->findChild<QLineEdit*>(QStringLiteral("txReleveComment"));
    }
    TfrmPointNotes* Notes() { return window->findChild<TfrmPointNotes*>(); }
    TfrmCal* FrameTool() { return window->findChild<TfrmCal*>(); }

    // A balise and a releve to type for, selected, on the document's map.
    void AddBaliseAndReleve() {
        TWayPoint b(MapAt(QPoint(450, 100)), TAltitude(500.0f), false, false, "b0", "", "", Doc().Scaler);
        Doc().BaliseSets[0].Points.push_back(b);
        Doc().NewReleve(MapAt(QPoint(450, 300)), 50.0, 90.0, "c");
        Doc().RecalcScreen();
        window->RefreshEditingPages();
        Click(QPoint(450, 100)); // the balise
        window->RelevePage()->SelectReleve(0, -2);
        Item("mnuPointNotes")->trigger();
        ASSERT_NE(Notes(), nullptr);
    }

    // Edits in progress everywhere: the calibration edited (the axis length typed and
    // read, the axis-frame tool open and nudged), and texts typed and not yet applied.
    void StartEdits() {
        Page().txScaleLen->setText(QStringLiteral("1000"));
        Page().txScaleLen->setModified(true);
        emit Page().txScaleLen->editingFinished();
        Page().btCal->click();
        ASSERT_NE(FrameTool(), nullptr);
        ASSERT_TRUE(FrameTool()->isVisible());
        FrameTool()->btMoveClick(FrameTool()->btLeft);
        ASSERT_TRUE(Doc().Scaler.editing);
        ASSERT_TRUE(Page().btApply->isEnabled());
        const auto type = [](QLineEdit* field, const char* text) {
            field->setText(QString::fromLatin1(text));
            field->setModified(true);
            emit field->textEdited(field->text());
        };
        type(Panel().txZ, "1500");
        type(BaliseZ(), "650");
        type(Comment(), "typed for the old releve");
        Notes()->memNotes->setPlainText(QStringLiteral("typed for the old point"));
        Notes()->memNotes->document()->setModified(true);
    }

    // Nothing of the old edits is left: the calibration page shows the document's own
    // calibration with Apply off, the tool is closed, the fields and the notes show the
    // document (filled again from it, they stay as they are), and leaving them changes nothing.
    void ExpectEditsEnded(const std::string& path) {
        EXPECT_FALSE(Doc().Scaler.editing) << path;
        EXPECT_FALSE(Page().btApply->isEnabled()) << path;
        EXPECT_FALSE(FrameTool()->isVisible()) << path << ": the axis-frame tool stays on the old edit";
        EXPECT_EQ(Page().txScaleLen->text().toStdString(), Doc().Scaler.axisLength.GetText()) << path;
        const std::vector<QLineEdit*> fields = {Panel().txZ, BaliseZ(), Comment()};
        std::vector<QString> shown;
        for (QLineEdit* field : fields) {
            EXPECT_FALSE(field->isModified()) << path << ": " << field->objectName().toStdString();
            shown.push_back(field->text());
        }
        const QString notes = Notes()->memNotes->toPlainText();
        EXPECT_FALSE(Notes()->memNotes->document()->isModified()) << path;
        const std::size_t undos = window->Undo().Count();
        const bool modified = Doc().Modified;
        for (QLineEdit* field : fields)
            emit field->editingFinished();
        Notes()->CommitNotes();
        EXPECT_EQ(window->Undo().Count(), undos) << path << ": an old text landed in the new document";
        EXPECT_EQ(Doc().Modified, modified) << path;
        window->RefreshEditingPages();
        for (std::size_t i = 0; i < fields.size(); ++i)
            EXPECT_EQ(fields[i]->text(), shown[i]) << path << ": " << fields[i]->objectName().toStdString();
        EXPECT_EQ(Notes()->memNotes->toPlainText(), notes) << path;
        // The frame tool opened again starts from the document's calibration.
        Page().btCal->click();
        ASSERT_TRUE(Doc().Scaler.editCopy) << path;
        EXPECT_EQ(Doc().Scaler.editCopy->axisLength.GetText(), Doc().Scaler.axisLength.GetText()) << path;
        Page().btCancel->click();
    }

    // Acts on the modal window once it shows (its opening may run events before it
    // does) and, where it works as it opens, once it is idle.
    template <class T> static void WhenShown(std::function<void(T*)> act) {
        QTimer::singleShot(0, [act] {
            auto* shown = qobject_cast<T*>(QApplication::activeModalWidget());
            bool busy = false;
            if constexpr (requires { shown->Busy(); }) busy = shown && shown->Busy();
            if (shown && !busy)
                act(shown);
            else
                WhenShown<T>(act);
        });
    }

    bool Asked(int id) {
        for (const auto& m : ui->messages)
            if (m.question && m.text.find(LoadStr(id).substr(0, 20)) != std::string::npos) return true;
        return false;
    }

    std::string Gpx(const std::string& name) {
        const std::string path = folder + name;
        WriteBytes(path, "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
                         "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><name>Walk</name><trkseg>"
                         "<trkpt lat=\"43.6\" lon=\"2.26\"/><trkpt lat=\"43.61\" lon=\"2.27\"/>"
                         "</trkseg></trk></gpx>\n");
        return path;
    }

    TOptions saved = GetOptions();
};

} // namespace

TEST_F(ReplacingTheDocument, EveryPathEndsEveryEditAndAsksTheSaveQuestionFirst) {
    struct TPath {
        const char* name;
        bool asks; // the save question comes first
        std::function<void(ReplacingTheDocument&)> run;
    };
    const TPath paths[] = {
        {"New", true, [](ReplacingTheDocument& t) { t.Item("mnuNouveau")->trigger(); }},
        {"New with same map", true, [](ReplacingTheDocument& t) { t.Item("mnuNewKeepMap")->trigger(); }},
        {"Open", true,
         [](ReplacingTheDocument& t) {
             t.ui->fileAnswers.push_back({t.NewDocumentFile("opened")});
             t.Item("mnuOpen")->trigger();
         }},
        {"recent file", true,
         [](ReplacingTheDocument& t) {
             t.window->UpdateRecentFiles(t.NewDocumentFile("recent"));
             t.VisibleRecentItems().front()->trigger();
         }},
        {"drop", true,
         [](ReplacingTheDocument& t) { t.window->OpenDroppedFiles({t.NewDocumentFile("dropped")}); }},
        {"Import OK", true,
         [](ReplacingTheDocument& t) {
             QTimer::singleShot(0, [&t] { t.window->findChild<TfrmImport*>()->btOk->click(); });
             t.window->OpenImportDialog(t.Gpx("walk.gpx"));
         }},
        {"Transfer Accept", true,
         [](ReplacingTheDocument& t) {
             TGPSTrack track;
             track.name = "Read";
             for (int i = 0; i < 3; ++i) {
                 TSemicircle p{};
                 ASSERT_TRUE(MapAt(QPoint(100 + 50 * i, 300)).GetSemicircle(p, t.Doc().Scaler));
                 track.points.push_back(p);
             }
             TGPSSimulator::Store().tracks.push_back(track);
             // Calibration changes not applied, changes not saved, the releves replaced.
             t.ui->answers = {platform::Answer::No, platform::Answer::No, platform::Answer::Yes};
             QTimer::singleShot(0, [] {
                 auto* transfer = qobject_cast<TfrmGPS*>(QApplication::activeModalWidget());
                 ASSERT_NE(transfer, nullptr);
                 transfer->btGetTrack->click();
                 transfer->btOk->click();
             });
             t.Item("mnuShowGPS")->trigger();
         }},
        {"handheld import", true,
         [](ReplacingTheDocument& t) {
             // The route written for the handheld into a folder of the test, read back as its track.
             const std::string sync = TempFolder();
             t.ui->answers = {platform::Answer::Yes, platform::Answer::No, platform::Answer::No};
             WhenShown<TfrmTransfert>([sync](TfrmTransfert* handheld) {
                 handheld->findChild<QRadioButton*>(QStringLiteral("opSyncDirUser"))->setChecked(true);
                 handheld->opSyncDirDeviceClick();
                 auto* folder = handheld->findChild<QLineEdit*>(QStringLiteral("txUserSyncDir"));
                 folder->setText(QString::fromStdString(sync));
                 folder->setModified(true);
                 handheld->txUserSyncDirExit();
                 handheld->btRouteClick(); // Yes: the missing folder is made
                 handheld->btImportRouteClick(
                     handheld->findChild<QPushButton*>(QStringLiteral("btImportRoute")));
                 handheld->btImportCloseClick();
             });
             t.Item("mnuWrenGPS")->trigger();
             GetWrenOptions().SetDefault();
         }},
        {"Undo", false,
         [](ReplacingTheDocument& t) {
             t.window->Undo().Push(t.Doc(), "a change to take back");
             t.Item("mnuUndo")->trigger();
         }},
    };
    for (const TPath& path : paths) {
        SCOPED_TRACE(path.name);
        Doc().Modified = false;
        ui->messages.clear();
        window->NewDocument();
        ShowCalibratedRoute({{100, 100}, {200, 100}, {300, 200}});
        AddBaliseAndReleve();
        StartEdits();
        ui->messages.clear();
        ui->answers = {platform::Answer::No, platform::Answer::No, platform::Answer::No};
        path.run(*this);
        EXPECT_EQ(Asked(strid::SaveChangesQuestion), path.asks) << path.name;
        ui->answers.clear();
        ExpectEditsEnded(path.name);
        if (Notes()) Notes()->close();
    }
}

// Pasted points join the route under the same calibration: what was typed goes to its
// point first, and the calibration being edited stays valid and stays.
TEST_F(ReplacingTheDocument, PasteCommitsWhatWasTypedAndKeepsTheCalibrationEdit) {
    Item("mnuCopy")->trigger();
    ASSERT_TRUE(ClipboardHasGPX());
    Page().btCal->click();
    FrameTool()->btMoveClick(FrameTool()->btLeft);
    Panel().txZ->setText(QStringLiteral("1500"));
    Panel().txZ->setModified(true);
    const std::size_t undos = window->Undo().Count();
    QTimer::singleShot(0, [] {
        auto* paste = qobject_cast<TfrmPaste*>(QApplication::activeModalWidget());
        ASSERT_NE(paste, nullptr);
        paste->accept();
    });
    Item("mnuPaste")->trigger();
    EXPECT_FLOAT_EQ(Doc().Points.front().Altitude, 1500.0f) << "the typed altitude went to its point first";
    EXPECT_EQ(window->Undo().Count(), undos + 2);
    EXPECT_TRUE(Doc().Scaler.editing);
    EXPECT_TRUE(Page().btApply->isEnabled());
    EXPECT_TRUE(FrameTool()->isVisible());
    Page().btCancel->click();
}

// A map change replaces the calibration the edit was made from: the changes are offered
// first (Cancel keeps everything), and declined they end with the old map.
TEST_F(ReplacingTheDocument, AnotherMapUnderTheDocumentEndsTheCalibrationEdit) {
    const std::string picture = folder + "other.png";
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(qRgb(200, 220, 230));
    ASSERT_TRUE(image.save(QString::fromStdString(picture)));
    TRoute calibrated;
    calibrated.Scaler.Assign(Doc().Scaler);
    calibrated.Scaler.picturePath = picture;
    const std::string map = folder + "other.vmr";
    ASSERT_TRUE(calibrated.WriteDocument(map, platform::TNameOrigin::User));
    const std::pair<const char*, std::function<void(ReplacingTheDocument&)>> changes[] = {
        {"Open map",
         [picture](ReplacingTheDocument& t) {
             t.ui->fileAnswers.push_back({picture});
             t.Item("mnuFileOpenMap")->trigger();
         }},
        {"a map of the catalogue", [map](ReplacingTheDocument& t) { t.window->OpenMap(map); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        Doc().Scaler.picturePath = folder + "plain.png";
        Page().btCal->click();
        FrameTool()->btMoveClick(FrameTool()->btLeft);
        ASSERT_TRUE(Doc().Scaler.editing);
        ui->messages.clear();
        ui->answers = {platform::Answer::Cancel};
        change(*this);
        EXPECT_TRUE(Asked(strid::AskApplyScaleChanges));
        EXPECT_EQ(Doc().Scaler.picturePath, folder + "plain.png") << "Cancel keeps the map";
        EXPECT_TRUE(Doc().Scaler.editing);
        EXPECT_TRUE(FrameTool()->isVisible());
        ui->answers = {platform::Answer::No};
        change(*this);
        EXPECT_EQ(Doc().Scaler.picturePath, picture);
        EXPECT_FALSE(Doc().Scaler.editing);
        EXPECT_FALSE(Page().btApply->isEnabled());
        EXPECT_FALSE(FrameTool()->isVisible());
    }
}

// Accepting data from the receiver changes the document as Import does: the unsaved
// changes are asked about first; Cancel leaves the dialog open and the document as it was.
TEST_F(ReplacingTheDocument, TransferAcceptAsksAboutUnsavedChangesFirst) {
    Doc().Name = "mine";
    Doc().FileName = folder + "mine.vmr";
    Doc().Modified = true;
    TGPSTrack track;
    track.name = "Read";
    for (int i = 0; i < 3; ++i) {
        TSemicircle p{};
        ASSERT_TRUE(MapAt(QPoint(100 + 50 * i, 300)).GetSemicircle(p, Doc().Scaler));
        track.points.push_back(p);
    }
    TGPSSimulator::Store().tracks.push_back(track);
    bool stillOpen = false;
    std::size_t pointsWhileAsked = 0;
    QTimer::singleShot(0, [&] {
        auto* transfer = qobject_cast<TfrmGPS*>(QApplication::activeModalWidget());
        ASSERT_NE(transfer, nullptr);
        transfer->btGetTrack->click();
        ui->answers.push_back(platform::Answer::Cancel);
        transfer->btOk->click();
        stillOpen = transfer->isVisible();
        pointsWhileAsked = Doc().Name == "mine" ? Doc().Points.size() : 0;
        ui->answers.push_back(platform::Answer::Yes);
        transfer->btOk->click();
    });
    Item("mnuShowGPS")->trigger();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(pointsWhileAsked, 3u) << "Cancel changed the document";
    std::vector<std::string> questions;
    for (const auto& m : ui->messages)
        if (m.question) questions.push_back(m.text);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_NE(questions[0].find("mine"), std::string::npos) << questions[0];
    ASSERT_EQ(written.size(), 1u) << "the changes were saved before the data came in";
    EXPECT_EQ(Doc().Name, "Read") << "then the data came in";
}
