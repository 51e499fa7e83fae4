// What was typed into a page and not yet applied goes to its point before a map
// click for a capture button, the releve dialog or a route command acts; a text
// that cannot be read holds them back. A document that replaces the old one
// closes the releve dialog, and nothing typed there reaches the new document.
#include "map_editing_harness.h"

#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "route/releve.h"
#include "ui/windows/balise_page.h"
#include "ui/windows/releve_dialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <tuple>

using namespace mainWindowTest;

namespace {

struct TypedBeforeCommands : ::testing::Test, MapEditingHarness {
    // Three points A, B, C of altitudes 1000, 1234 and 1100, C starting a section; A current.
    void SetUp() override {
        ShowCalibratedRoute({kA, kB, kC});
        const char* names[] = {"A", "B", "C"};
        const float altitudes[] = {1000.0f, 1234.0f, 1100.0f};
        int i = 0;
        for (TWayPoint& p : Doc().Points) {
            p.Name = names[i];
            p.Altitude = altitudes[i++];
        }
        Doc().Points.back().SectionStart = true;
        window->RefreshEditingPages();
    }

    TRoute& Doc() { return window->Document(); }
    TPointPanel& Panel() { return window->PointPanel(); }
    TfrmReleve* ReleveDialog() { return window->findChild<TfrmReleve*>(); }

    // The route point standing at the pixel, wherever a command has put it.
    TWayPoint* PointAtPixel(QPoint pixel) {
        const TPos pos = MapAt(pixel);
        for (TWayPoint& p : Doc().Points)
            if (pos.IsSameXY(p.Pos)) return &p;
        return nullptr;
    }
    float AltitudeAt(QPoint pixel) {
        const TWayPoint* p = PointAtPixel(pixel);
        return p ? float(p->Altitude) : -1.0f;
    }
    void MakeCurrent(QPoint pixel) {
        window->SetCurrentPoint(Doc().FindPoint(PointAtPixel(pixel)));
        ASSERT_EQ(&*Doc().Current, PointAtPixel(pixel));
    }

    // Typed into a field, not applied: the field keeps the focus.
    static void Type(QLineEdit* field, const QString& text) {
        field->setText(text);
        field->setModified(true);
        emit field->textEdited(text);
    }

    // What a command could change: each point's place, altitude, name and section mark.
    using TPointState = std::tuple<double, double, float, std::string, bool>;
    std::vector<TPointState> Points() {
        std::vector<TPointState> state;
        for (const TWayPoint& p : Doc().Points)
            state.emplace_back(p.Pos.x, p.Pos.y, float(p.Altitude), p.Name.str(), p.SectionStart);
        return state;
    }

    // Back to the document of SetUp.
    void UndoAll() {
        window->CancelCaptureMode();
        while (window->Undo().Count() > 0)
            window->UndoCommand();
        MakeCurrent(kA);
    }

    static constexpr QPoint kA{100, 100}, kB{200, 100}, kC{300, 200};
    static constexpr QPoint kEmpty{150, 300}; // far from every point
};

} // namespace

// A map click armed by the point panel's Click, New or Insert, or by the balise
// page's Create: the altitude typed for the current point (or balise) lands first.
TEST_F(TypedBeforeCommands, AMapClickForACaptureButtonTakesWhatWasTypedFirst) {
    struct TCapture {
        const char* name;
        std::function<QPushButton*(TPointPanel&)> button;
        std::size_t points; // after the click
    };
    const TCapture captures[] = {
        {"Click", [](TPointPanel& p) { return p.btPointClic; }, 3},
        {"New", [](TPointPanel& p) { return p.btAdd; }, 4},
        {"Insert", [](TPointPanel& p) { return p.btInsert; }, 4},
    };
    for (const TCapture& capture : captures) {
        SCOPED_TRACE(capture.name);
        Type(Panel().txZ, QStringLiteral("1500"));
        capture.button(Panel())->click();
        Click(kEmpty);
        EXPECT_EQ(Doc().Points.size(), capture.points);
        const bool moved = capture.button(Panel()) == Panel().btPointClic;
        EXPECT_FLOAT_EQ(AltitudeAt(moved ? kEmpty : kA), 1500.0f) << "the typed altitude went to A";
        EXPECT_EQ(window->Undo().Count(), 2u) << "the typed altitude, then the click";
        window->UndoCommand();
        EXPECT_FLOAT_EQ(AltitudeAt(kA), 1500.0f) << "the click is undone alone";
        UndoAll();
    }
    // The same for a balise: 650 typed for b0, then Create and a map click.
    TWayPoint b0(MapAt(QPoint(450, 100)), TAltitude(500.0f), false, false, "b0", "", "", Doc().Scaler);
    Doc().BaliseSets[0].Points.push_back(b0);
    Doc().RecalcScreen();
    window->RefreshEditingPages();
    Click(QPoint(450, 100));
    auto* baliseZ = window->BalisePage()->findChild<QLineEdit*>(QStringLiteral("txBaliseZ"));
    ASSERT_EQ(baliseZ->text(), QStringLiteral("500"));
    Type(baliseZ, QStringLiteral("650"));
    window->BalisePage()->findChild<QPushButton*>(QStringLiteral("btAddBalise"))->click();
    Click(QPoint(500, 300));
    ASSERT_EQ(Doc().BaliseSets[0].Points.size(), 2u);
    EXPECT_FLOAT_EQ(Doc().BaliseSets[0].Points[0].Altitude, 650.0f) << "the typed altitude went to b0";
}

// A point added or inserted by a click carries the current point's altitude: the
// one just typed for it, not the one it had before.
TEST_F(TypedBeforeCommands, APointAddedByAClickCarriesTheAltitudeJustTypedForTheCurrentPoint) {
    for (QPushButton* button : {Panel().btAdd, Panel().btInsert}) {
        SCOPED_TRACE(button->objectName().toStdString());
        MakeCurrent(kC);
        Type(Panel().txZ, QStringLiteral("1500"));
        button->click();
        Click(kEmpty);
        ASSERT_EQ(Doc().Points.size(), 4u);
        EXPECT_FLOAT_EQ(AltitudeAt(kC), 1500.0f);
        EXPECT_FLOAT_EQ(AltitudeAt(kEmpty), 1500.0f);
        UndoAll();
    }
}

// An altitude that cannot be read keeps the user with it: the click adds or moves
// nothing, and the capture ends.
TEST_F(TypedBeforeCommands, AnUnreadableAltitudeHoldsBackTheCaptureClick) {
    for (QPushButton* button : {Panel().btPointClic, Panel().btAdd, Panel().btInsert}) {
        SCOPED_TRACE(button->objectName().toStdString());
        const std::vector<TPointState> before = Points();
        Type(Panel().txZ, QStringLiteral("abc"));
        window->SetStatusText("");
        button->click();
        Click(kEmpty);
        EXPECT_EQ(Points(), before);
        EXPECT_EQ(&*Doc().Current, PointAtPixel(kA));
        EXPECT_EQ(window->Undo().Count(), 0u);
        EXPECT_EQ(window->CaptureTarget(), nullptr);
        EXPECT_EQ(Panel().txZ->text(), QStringLiteral("abc")) << "the text stays to be mended";
        EXPECT_EQ(StatusText(), " " + LoadStr(strid::BadInputFormat));
    }
}

// Records > Create: the position and altitude typed for the current point land
// before the dialog opens, and a releve started from the route starts there.
TEST_F(TypedBeforeCommands, RecordsCreateTakesWhatWasTypedForTheCurrentPointFirst) {
    const TPos typed = MapAt(QPoint(250, 300));
    Type(Panel().txX, QString::number(typed.x, 'f', 0));
    Type(Panel().txY, QString::number(typed.y, 'f', 0));
    Type(Panel().txZ, QStringLiteral("1500"));
    Item("mnuReleveManuel")->trigger();
    TfrmReleve* dialog = ReleveDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    const TWayPoint& a = Doc().Points.front();
    EXPECT_TRUE(typed.IsSameXY(a.Pos)) << "the typed position went to A before the dialog opened";
    EXPECT_FLOAT_EQ(a.Altitude, 1500.0f);
    const std::size_t typedEntries = window->Undo().Count();
    EXPECT_GT(typedEntries, 0u);
    dialog->opRoute->setChecked(true);
    dialog->txReleve->setText(QStringLiteral("70"));
    dialog->txAzimut->setText(QStringLiteral("45"));
    dialog->chkAutoSave->setChecked(false);
    dialog->findChild<QPushButton*>(QStringLiteral("btOk"))->click();
    ASSERT_EQ(Doc().Releves.size(), 1u);
    EXPECT_TRUE(typed.IsSameXY(Doc().Releves[0].GetFirstPoint()->Pos)) << "the releve starts at A";
    EXPECT_EQ(window->Undo().Count(), typedEntries + 1) << "the typed values, then the releve";
    window->UndoCommand();
    EXPECT_TRUE(Doc().Releves.empty());
    EXPECT_FLOAT_EQ(Doc().Points.front().Altitude, 1500.0f) << "the releve is undone alone";

    // A text that cannot be read: the dialog does not open.
    window->SetStatusText("");
    Type(Panel().txZ, QStringLiteral("abc"));
    Item("mnuReleveManuel")->trigger();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Panel().txZ->text(), QStringLiteral("abc"));
    EXPECT_EQ(StatusText(), " " + LoadStr(strid::BadInputFormat));
    EXPECT_EQ(window->Undo().Count(), typedEntries);
}

// Each route command: the altitude typed for B goes to B first (one undo takes the
// command back and leaves it there), and an altitude that cannot be read holds the
// command back.
TEST_F(TypedBeforeCommands, RouteCommandsTakeWhatWasTypedFirstAndAnUnreadableAltitudeHoldsThemBack) {
    struct TCommand {
        const char* name;
        std::function<void(TypedBeforeCommands&)> run;
        bool keepsAltitudes; // B is still there afterwards with its altitude
    };
    const auto item = [](const char* name) {
        return [name](TypedBeforeCommands& t) { t.Item(name)->trigger(); };
    };
    const TCommand commands[] = {
        {"Delete", [](TypedBeforeCommands& t) { t.Panel().btSuppr->click(); }, false},
        {"Delete all",
         [](TypedBeforeCommands& t) {
             t.ui->answers.push_back(platform::Answer::Yes);
             t.Item("mnuDeleteAll")->trigger();
         },
         false},
        {"Reverse", item("mnuReverseRoute"), true},
        {"Change start", item("mnuChangeStartPoint"), true},
        {"Merge sections", item("mnuRemoveSections"), true},
        {"Smoothing", item("mnuSmooth1"), false},
        {"Delete names", item("mnuDeletePointNames"), true},
    };
    for (const TCommand& command : commands) {
        SCOPED_TRACE(command.name);
        MakeCurrent(kB);
        Type(Panel().txZ, QStringLiteral("1500"));
        command.run(*this);
        if (command.keepsAltitudes) {
            EXPECT_FLOAT_EQ(AltitudeAt(kB), 1500.0f);
        }
        EXPECT_EQ(window->Undo().Count(), 2u) << "the typed altitude, then the command";
        window->UndoCommand();
        EXPECT_FLOAT_EQ(AltitudeAt(kB), 1500.0f) << "the command is undone alone";
        EXPECT_FLOAT_EQ(AltitudeAt(kA), 1000.0f) << "nothing typed went to another point";
        UndoAll();
        ui->messages.clear();
    }
    // Undo is a command too: it takes back what was typed, and only that.
    MakeCurrent(kB);
    Type(Panel().txZ, QStringLiteral("1300"));
    emit Panel().txZ->editingFinished();
    ASSERT_FLOAT_EQ(AltitudeAt(kB), 1300.0f);
    Type(Panel().txZ, QStringLiteral("1500"));
    Item("mnuUndo")->trigger();
    EXPECT_FLOAT_EQ(AltitudeAt(kB), 1300.0f);
    EXPECT_EQ(window->Undo().Count(), 1u);
    UndoAll();

    for (const TCommand& command : commands) {
        SCOPED_TRACE(command.name);
        window->RefreshPointPanel(); // the text of the row before is dropped
        MakeCurrent(kB);
        const std::vector<TPointState> before = Points();
        Type(Panel().txZ, QStringLiteral("abc"));
        window->SetStatusText("");
        ui->answers.clear();
        command.run(*this);
        EXPECT_EQ(Points(), before);
        EXPECT_EQ(&*Doc().Current, PointAtPixel(kB));
        EXPECT_EQ(window->Undo().Count(), 0u);
        // The refusal names the field and asks whether to go back to it; the
        // recording interface's default answer goes back, and nothing moves.
        EXPECT_NE(ui->LastText().find("'Alt.'"), std::string::npos) << ui->LastText();
        EXPECT_EQ(Panel().txZ->text(), QStringLiteral("abc")) << "the text stays to be mended";
        EXPECT_EQ(StatusText(), " " + LoadStr(strid::BadInputFormat));
    }
}

// New, New with the same map and Open close the releve dialog: what was typed in it
// is for the old document's map and never reaches the new one, nor does a map pick
// the dialog asked for.
TEST_F(TypedBeforeCommands, AReplacedDocumentClosesTheReleveDialogAndNothingTypedThereLands) {
    const std::pair<const char*, std::function<void(TypedBeforeCommands&)>> paths[] = {
        {"New", [](TypedBeforeCommands& t) { t.Item("mnuNouveau")->trigger(); }},
        {"New with same map", [](TypedBeforeCommands& t) { t.Item("mnuNewKeepMap")->trigger(); }},
        {"Open",
         [](TypedBeforeCommands& t) {
             t.ui->fileAnswers.push_back({t.NewDocumentFile("opened")});
             t.Item("mnuOpen")->trigger();
         }},
    };
    for (const auto& [name, replace] : paths) {
        for (const bool picking : {false, true}) {
            SCOPED_TRACE(std::string(name) + (picking ? ", picking on the map" : ""));
            Doc().Modified = false;
            Item("mnuReleveManuel")->trigger();
            TfrmReleve* dialog = ReleveDialog();
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(dialog->isVisible());
            TypeReleve(*dialog, QPoint(300, 300), QStringLiteral("70"), QStringLiteral("45"));
            if (picking) {
                dialog->btPointClic->click();
                ASSERT_EQ(window->CaptureTarget(), dialog->btPointClic);
            }
            replace(*this);
            EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_EQ(window->CaptureTarget(), nullptr);
            Click(kEmpty); // where the pick would have been
            EXPECT_FALSE(dialog->isVisible()) << "the pick came back to the dialog";
            EXPECT_TRUE(Doc().Releves.empty());
            EXPECT_EQ(window->Undo().Count(), 0u);
            EXPECT_FALSE(Doc().Modified);
        }
    }
}
