// A field whose text cannot be read never traps the user: a command that needs it
// read asks, naming the field, whether to go back to it or to drop what was typed.
// Back, the command waits and the field has the focus, its page shown first even
// when the pages were hidden; dropped, the command runs as it would have.
#include "map_editing_harness.h"

#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "ui/windows/releve_page.h"

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSplitter>
#include <QTimer>

#include <functional>
#include <string_view>

using namespace mainWindowTest;

namespace {

// A field of a page and a text it cannot take.
struct TTypo {
    const char* caption; // as the question names it
    const char* text;
};

struct RefusedField : MapEditingHarness {
    explicit RefusedField(const TTypo& typo = kPointX) : typo(typo) {
        ShowCalibratedRoute({QPoint(100, 100), QPoint(200, 300)});
        Doc().NewReleve(MapAt(QPoint(400, 300)), 50.0, 90.0, "c");
        Doc().NewReleve(MapAt(QPoint(450, 350)), 30.0, 0.0, "d");
        Doc().CurrentReleve = 0;
        Doc().RecalcScreen();
        window->RefreshEditingPages();
        window->Document().Modified = true; // closing asks whether to save
        EXPECT_TRUE(testing_support::ActivateWindow(*window));
    }
    TRoute& Doc() { return window->Document(); }
    QLineEdit* X() { return window->PointPanel().txX; }
    // The field the typo goes to.
    QLineEdit* Field() {
        return std::string_view(typo.caption) == kPointX.caption ? X() : window->RelevePage()->DistanceEdit();
    }
    // A typo in the field, left with Tab: the page says it cannot read it.
    void Typo() {
        if (Field() != X()) {
            ASSERT_TRUE(window->ShowPage("tabReleve"));
        }
        Field()->setFocus();
        Field()->setText(QString::fromLatin1(typo.text));
        Field()->setModified(true);
        emit Field()->textEdited(Field()->text());
        emit Field()->editingFinished();
        ASSERT_EQ(StatusText(), " " + LoadStr(strid::BadInputFormat));
        ui->messages.clear();
    }
    // A command that opens a modal dialog: whether it opened (it is closed at once).
    void RunModal(const char* item) {
        opened = false;
        QTimer look;
        look.setInterval(10);
        QObject::connect(&look, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened = true;
                dialog->reject();
            }
        });
        look.start();
        Item(item)->trigger();
        look.stop();
    }
    static bool ClipboardHoldsGpx() {
        return QGuiApplication::clipboard()->text().contains(QStringLiteral("<gpx"));
    }
    bool opened = false;
    // The question asked, naming the field.
    void ExpectQuestion() {
        ASSERT_FALSE(ui->messages.empty());
        EXPECT_TRUE(ui->messages.front().question);
        EXPECT_NE(ui->messages.front().text.find("'" + std::string(typo.caption) + "'"), std::string::npos)
            << ui->messages.front().text;
    }
    static constexpr TTypo kPointX{"x", "4401x0"};
    TTypo typo;
};

// The point panel's x and the Records page's distance.
const TTypo kTypos[] = {RefusedField::kPointX, {"Distance", "abc"}};

struct TCommand {
    const char* name;
    std::function<void(RefusedField&)> run;
    std::function<bool(RefusedField&)> ran;
    std::vector<platform::Answer> afterDrop; // the command's own questions
    bool routePagesOnly = false;             // it acts only from the route and balises pages
};

const TCommand kCommands[] = {
    {"close box",
     [](RefusedField& h) { h.window->close(); },
     [](RefusedField& h) { return !h.window->HasDocument(); },
     {platform::Answer::No}},
    {"File > Quit",
     [](RefusedField& h) { h.Item("mnuQuit")->trigger(); },
     [](RefusedField& h) { return !h.window->HasDocument(); },
     {platform::Answer::No}},
    {"File > Open",
     [](RefusedField& h) {
         h.ui->fileAnswers = {{h.NewDocumentFile("other")}};
         h.Item("mnuOpen")->trigger();
     },
     [](RefusedField& h) { return h.Doc().Name == "other"; },
     {platform::Answer::No}},
    {"File > New",
     [](RefusedField& h) { h.Item("mnuNouveau")->trigger(); },
     [](RefusedField& h) { return h.Doc().Points.empty(); },
     {platform::Answer::No}},
    {"Undo",
     [](RefusedField& h) {
         if (h.window->Undo().Count() == 0) {
             h.window->Undo().Push(h.Doc(), "rename");
             h.Doc().Name = "renamed";
         }
         h.window->UndoCommand(); // Edit > Undo, enabled by what the stack holds
     },
     [](RefusedField& h) { return h.Doc().Name != "renamed"; },
     {}},
    {"File > Save (Ctrl+S)",
     [](RefusedField& h) {
         h.Doc().FileName = h.folder + "rando.vmr";
         h.Item("mnuSave")->trigger();
     },
     [](RefusedField& h) { return !h.written.empty(); },
     {}},
    {"File > Save As",
     [](RefusedField& h) {
         h.ui->fileAnswers = {{h.folder + "other.vmr"}};
         h.Item("mnuSaveAs")->trigger();
     },
     [](RefusedField& h) { return !h.written.empty(); },
     {}},
    {"Edit > Copy",
     [](RefusedField& h) {
         QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
         h.Item("mnuCopy")->trigger();
     },
     [](RefusedField&) { return RefusedField::ClipboardHoldsGpx(); },
     {},
     true},
    {"File > Export",
     [](RefusedField& h) { h.RunModal("mnuExport"); },
     [](RefusedField& h) { return h.opened; },
     {}},
    {"File > Print",
     [](RefusedField& h) { h.RunModal("mnuPrint"); },
     [](RefusedField& h) { return h.opened; },
     {}},
    {"GPS > Transfer",
     [](RefusedField& h) { h.RunModal("mnuShowGPS"); },
     [](RefusedField& h) { return h.opened; },
     {}},
    {"wrenGPS",
     [](RefusedField& h) { h.RunModal("mnuWrenGPS"); },
     [](RefusedField& h) { return h.opened; },
     {}},
    {"File > Import",
     [](RefusedField& h) { h.RunModal("mnuImport"); },
     [](RefusedField& h) { return h.opened; },
     {}},
    {"File > Open map",
     [](RefusedField& h) {
         h.ui->fileRequests.clear();
         h.Item("mnuFileOpenMap")->trigger();
     },
     [](RefusedField& h) { return !h.ui->fileRequests.empty(); },
     {}},
    {"Maps > Map list",
     [](RefusedField& h) { h.RunModal("mnuMapList"); },
     [](RefusedField& h) { return h.opened; },
     {}},
    {"Display > Overlay with other routes",
     [](RefusedField& h) { h.RunModal("mnuTrips"); },
     [](RefusedField& h) { return h.opened; },
     {}},
    {"Options > Map plug-in",
     [](RefusedField& h) { h.RunModal("mnuMapPlugin"); },
     [](RefusedField& h) { return h.opened; },
     {}},
    {"a pick in the Records list",
     [](RefusedField& h) { h.window->RelevePage()->SelectReleve(1, -2); },
     [](RefusedField& h) { return h.Doc().CurrentReleve == 1; },
     {}},
    {"a click on another point",
     [](RefusedField& h) { h.Click(QPoint(200, 300)); },
     [](RefusedField& h) { return h.Doc().Current != h.Doc().Points.begin(); },
     {}},
};

} // namespace

TEST(RefusedFieldTest, EveryCommandAsksToGoBackOrToDropWhatWasTyped) {
    for (const TTypo& typo : kTypos)
        for (const TCommand& command : kCommands) {
            SCOPED_TRACE(std::string(typo.caption) + ", " + command.name);
            if (command.routePagesOnly && std::string_view(typo.caption) != RefusedField::kPointX.caption)
                continue;
            RefusedField h(typo);
            ASSERT_NO_FATAL_FAILURE(h.Typo());
            const double x = h.Doc().Points.front().Pos.x;
            // Back to the field: nothing ran, the typed text and the focus are there.
            h.ui->answers = {platform::Answer::Yes};
            command.run(h);
            ASSERT_NO_FATAL_FAILURE(h.ExpectQuestion());
            ASSERT_TRUE(h.window->HasDocument());
            EXPECT_FALSE(command.ran(h));
            EXPECT_EQ(h.Field()->text(), QString::fromLatin1(typo.text));
            EXPECT_EQ(h.window->focusWidget(), h.Field());
            // Dropped: the command runs, the point keeps its place.
            h.ui->messages.clear();
            h.ui->answers = {platform::Answer::No};
            for (platform::Answer a : command.afterDrop)
                h.ui->answers.push_back(a);
            command.run(h);
            ASSERT_NO_FATAL_FAILURE(h.ExpectQuestion());
            EXPECT_TRUE(command.ran(h));
            if (h.window->HasDocument() && !h.Doc().Points.empty()) {
                EXPECT_EQ(h.Doc().Points.front().Pos.x, x);
                EXPECT_NE(h.StatusText(), " " + LoadStr(strid::BadInputFormat));
            }
        }
}

// With the pages hidden (F9), the field is shown before it takes the focus, and the
// map takes clicks again once the text is dropped.
TEST(RefusedFieldTest, AHiddenFieldIsShownBeforeItTakesTheFocus) {
    RefusedField h;
    auto* split = h.window->findChild<QSplitter*>(QStringLiteral("splitMain"));
    ASSERT_NE(split, nullptr);
    ASSERT_NO_FATAL_FAILURE(h.Typo());
    h.Item("mnuHideTabs")->trigger();
    QApplication::processEvents();
    ASSERT_EQ(split->sizes().value(1), 0);
    h.ui->answers = {platform::Answer::Yes};
    h.Click(QPoint(200, 300));
    QApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(h.ExpectQuestion());
    EXPECT_GT(split->sizes().value(1), 0);
    EXPECT_FALSE(h.Item("mnuHideTabs")->isChecked());
    EXPECT_GT(h.X()->width(), 0);
    EXPECT_EQ(h.window->focusWidget(), h.X());
    EXPECT_EQ(h.Doc().Current, h.Doc().Points.begin());
    h.ui->answers = {platform::Answer::No};
    h.Click(QPoint(200, 300));
    EXPECT_EQ(h.Doc().Current, std::next(h.Doc().Points.begin()));
}
