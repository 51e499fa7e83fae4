// The main window's balise page: the tree of sets and balises in step with the
// document, its sort modes and position formats, new balises, symbols, the notes
// window of a balise, and the map hover over a balise.
#include "editing_pages_harness.h"

#include "platform/string_false_alarms.h"
#include "route/undo.h"
#include "ui/balise_edit.h"
#include "ui/balise_order.h"
#include "ui/windows/balise_page.h"
#include "ui/windows/point_notes_window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

using namespace mainWindowTest;
using editingPagesTest::EditingPages;

// An empty set still gets a child row, the text "no beacon", which lacks ItemIsSelectable so that
// it cannot be taken for a balise. Selection is held twice, in the balises' Selected flags and in
// the tree's items, and the two have to agree.
TEST_F(EditingPages, BaliseTreeListsSetsAndSelectsInStepWithTheBalises) {
    Doc().BaliseSets.resize(2);
    Doc().BaliseSets[1].FileName = "/nowhere/other.gpx";
    // The four balises get four different positions, (501000, 4799000), then 100 further east and
    // south for the next; the empty coordinate edit at the end depends on that.
    AddBalises(0, {"a", "b", "c", "d"});
    window->RefreshEditingPages();
    TBalisePage& page = *window->BalisePage();
    QTreeWidget* tree = page.Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 4);
    EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(0), QStringLiteral("no beacon"));
    EXPECT_FALSE(tree->topLevelItem(1)->child(0)->flags() & Qt::ItemIsSelectable);

    // Taken once the balises are in: push_back may move the vector's elements, and SelectBalise()
    // is given pointers to them.
    auto& points = Doc().BaliseSets[0].Points;
    page.SelectBalise(&points[1], Qt::NoModifier);
    // Shift extends the selection from index 1 to index 3, so "c" at index 2 is selected without
    // being named, and "a" stays out.
    page.SelectBalise(&points[3], Qt::ShiftModifier);
    EXPECT_EQ(
        (std::vector<bool>{points[0].Selected, points[1].Selected, points[2].Selected, points[3].Selected}),
        (std::vector<bool>{false, true, true, true}));
    EXPECT_TRUE(tree->topLevelItem(0)->child(2)->isSelected());
    QGroupBox* panel = window->findChild<QGroupBox*>(QStringLiteral("grpBalise"));
    EXPECT_EQ(panel->title(), QStringLiteral("3 selected beacons"));
    // Different positions: empty coordinate edits.
    EXPECT_TRUE(window->findChild<QLineEdit*>(QStringLiteral("txBaliseX"))->text().isEmpty());
}

// Choosing a symbol writes the symbol and nothing else. If the whole panel were written back, the
// position would be read from its rounded text and x would drop from 501000.4 to 501000.
TEST_F(EditingPages, ASymbolChangeDoesNotMoveABalise) {
    AddBalises(0, {"a"});
    Doc().BaliseSets[0].Points[0].Pos.x = 501000.4; // shown as "501000"
    window->RefreshEditingPages();
    TBalisePage& page = *window->BalisePage();
    page.SelectBalise(&Doc().BaliseSets[0].Points[0], Qt::NoModifier);
    QComboBox* symbols = window->findChild<QComboBox*>(QStringLiteral("cbSymbols"));
    ASSERT_GT(symbols->count(), 1) << "the symbol set fills the list";
    EXPECT_LT(symbols->itemData(0).toInt(), 0) << "entry 0 is no symbol";
    // The index is set before the undo entries are counted, so the count that follows measures
    // SymbolChosen() alone.
    symbols->setCurrentIndex(1);
    const int code = symbols->itemData(1).toInt();
    const std::size_t undos = window->Undo().Count();
    page.SymbolChosen();
    EXPECT_EQ(Doc().BaliseSets[0].Points[0].Symbol, code);
    EXPECT_DOUBLE_EQ(Doc().BaliseSets[0].Points[0].Pos.x, 501000.4);
    EXPECT_EQ(window->Undo().Count(), undos + 1);
}

// Names count up in three digits, so the third new balise is "003". The balises land in set 0 even
// though the node of set 1, which belongs to another file, is the current one in the tree.
TEST_F(EditingPages, NewBalisesAreNamedInTurnAndGoIntoTheDocumentSet) {
    Doc().BaliseSets.resize(2);
    Doc().BaliseSets[1].FileName = "/nowhere/other.gpx";
    window->RefreshEditingPages();
    TBalisePage& page = *window->BalisePage();
    page.Tree()->setCurrentItem(page.Tree()->topLevelItem(1));
    for (int i = 0; i < 3; ++i) {
        TPos pos;
        pos.x = 10.0 * i;
        page.AddBalise(pos, TAltitude(0.0f), true);
    }
    // Stops the test here if a balise is lacking, since the next line reads index 2.
    ASSERT_EQ(Doc().BaliseSets[0].Points.size(), 3u);
    EXPECT_EQ(Doc().BaliseSets[0].Points[2].Name, "003");
    EXPECT_TRUE(Doc().BaliseSets[1].Points.empty());
}

// Creation takes two steps: the button makes itself the window's capture target, then the next map
// click is handed to it and makes the balise.
TEST_F(EditingPages, NewBaliseButtonWaitsForAMapClick) {
    Doc().BaliseSets.resize(1);
    window->RefreshEditingPages();
    auto* add = window->BalisePage()->findChild<QPushButton*>(QStringLiteral("btAddBalise"));
    ASSERT_NE(add, nullptr);
    // click() does nothing on a disabled button, so this is settled first; otherwise a missing
    // capture target would have two possible causes.
    ASSERT_TRUE(add->isEnabled());
    add->click();
    ASSERT_EQ(window->CaptureTarget(), add);
    TPos pos;
    pos.x = 500321.0;
    pos.y = 4800123.0;
    window->ApplyMapClick(QPoint(10, 10), pos, TAltitude(250.0f), false);
    ASSERT_EQ(Doc().BaliseSets[0].Points.size(), 1u) << "the click made a balise";
    EXPECT_DOUBLE_EQ(Doc().BaliseSets[0].Points[0].Pos.x, 500321.0);
    // The capture ends with the one click, so a further click on the map does not make a second
    // balise.
    EXPECT_EQ(window->CaptureTarget(), nullptr);
}

// The position format chosen on the balise page stays while the calibration does:
// a balise created by a map click, or deleted, shows in it; another document's
// calibration brings its own list, shown from its first format.
TEST_F(EditingPages, TheChosenBaliseFormatStaysWhileTheCalibrationDoes) {
    const std::string map = WriteMap(folder, "valley", 400, 500000, 4800000, 5);
    // Reading and writing go through TRoute itself, so the calibration and its grid come from the
    // map file just written.
    window->SetDocumentFiles(
        {[](TRoute& d, const std::string& f, platform::TProgress& pr) { return d.ReadDocument(f, pr); },
         [](TRoute& d, const std::string& f, platform::TProgress& pr) {
             return d.WriteDocument(f, platform::TNameOrigin::User, pr);
         }});
    window->OpenDocument(map);
    // The new balise needs a set to go into, and a map file may bring none.
    if (Doc().BaliseSets.empty()) Doc().BaliseSets.resize(1);
    window->RefreshEditingPages();
    TBalisePage& page = *window->BalisePage();
    auto* format = page.findChild<QComboBox*>(QStringLiteral("cbBaliseFormat"));
    auto* x = page.findChild<QLineEdit*>(QStringLiteral("txBaliseX"));
    // The entry is matched by the start of its text. findText() gives -1 when nothing matches and
    // 0 would be the document's own grid, so the check for more than 0 rules out both.
    const int latLon =
        format->findText(QString::fromStdString(GetGridTypeName(GridLatLon)), Qt::MatchStartsWith);
    ASSERT_GT(latLon, 0) << "the document's grid is UTM, first in the list";
    format->setCurrentIndex(latLon);
    // setCurrentIndex() does not emit activated(), the signal of a choice made by the user, so it
    // is emitted by hand.
    emit format->activated(latLon);

    page.findChild<QPushButton*>(QStringLiteral("btAddBalise"))->click();
    TPos pos;
    pos.x = 500321.0;
    pos.y = 4800123.0;
    window->ApplyMapClick(QPoint(10, 10), pos, TAltitude(250.0f), false);
    ASSERT_EQ(Doc().BaliseSets[0].Points.size(), 1u);
    EXPECT_EQ(format->currentIndex(), latLon) << "creating a balise keeps the chosen format";
    // The text is kept as creation left it, then the format is chosen once more. Had the balise
    // been filled in by the document's grid, this second choice would change the text.
    const QString shown = x->text();
    emit format->activated(latLon);
    EXPECT_EQ(x->text(), shown) << "the new balise is shown in the chosen format";

    // No balise is selected by the test: the button has to act on the one just created.
    page.findChild<QPushButton*>(QStringLiteral("btDelBalise"))->click();
    ASSERT_TRUE(Doc().BaliseSets[0].Points.empty());
    EXPECT_EQ(format->currentIndex(), latLon) << "deleting a balise keeps the chosen format";

    // Queued before NewDocument(), which asks about the unsaved changes and takes its answer from
    // this list.
    ui->answers.push_back(platform::Answer::No); // the changes are not saved
    window->NewDocument();
    // With a single entry left, the index chosen before (1 or more) no longer exists, so the
    // choice has to fall back to entry 0.
    EXPECT_EQ(format->count(), 1) << "an uncalibrated document offers its own grid only";
    EXPECT_EQ(format->currentIndex(), 0);
}

TEST_F(EditingPages, HoverShowsTheHoveredBaliseInTheStatusLine) {
    AddBalises(0, {"Col"});
    // The notes repeat the name but for the capital. The tooltip below is compared whole, so it
    // has to be the name without the notes.
    Doc().BaliseSets[0].Points[0].Notes = "col";
    // The hover is aimed at the balise's pixel, so Screen is worked out from the present scaler
    // before it is read.
    Doc().BaliseSets[0].Points[0].RecalcScreen(Doc().Scaler);
    window->RefreshEditingPages();
    const TPixelPos& at = Doc().BaliseSets[0].Points[0].Screen;
    window->MapHover(QPoint(int(at.x), int(at.y)), Qt::NoModifier);
    EXPECT_NE(StatusText().find("Z = 100 - Beacon Col"), std::string::npos) << StatusText();
    EXPECT_EQ(window->findChild<TMapView*>()->PaintBox()->toolTip(), QStringLiteral("Beacon Col"));
}

// With 65540 balises the last index is 65539, which cut to sixteen bits would be 3. Selecting the
// last balise must reach index 65539 and leave index 3 alone. The STRING_FALSE_ALARMS_ON after the
// test closes this pair.
STRING_FALSE_ALARMS_OFF
TEST_F(EditingPages, BaliseIndicesBeyondSixteenBitsStayWhole) {
    constexpr int count = 65537 + 3;
    auto& points = Doc().BaliseSets[0].Points;
    points.resize(count);
    for (int i = 0; i < count; ++i) {
        points[i].Name = "b" + std::to_string(i);
        points[i].Pos.x = 500000.0 + i;
        points[i].Pos.y = 4800000.0;
    }
    window->RefreshEditingPages();
    TBalisePage& page = *window->BalisePage();
    // The way there and back is checked: SelectBalise() gives the tree item of a balise, and
    // ItemBalise() turns that item into the index again.
    QTreeWidgetItem* last = page.SelectBalise(&points[count - 1], Qt::NoModifier);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(page.ItemBalise(last), count - 1);
    EXPECT_EQ(last->text(0), QStringLiteral("b65539"));
    EXPECT_TRUE(points[count - 1].Selected);
    EXPECT_FALSE(points[65539 - 65536].Selected) << "no index wrapped onto another balise";
}
STRING_FALSE_ALARMS_ON

// The sort modes of the balises page, as the tree shows them: Alpha to the north,
// Zeta in the middle to the west, Mike to the south-east.
TEST_F(EditingPages, BaliseSortModesOrderTheTree) {
    struct Balise {
        const char* name;
        double x, y;
        float altitude;
        int symbol;
    };
    // Symbol -1 stands for none. Position, altitude and symbol rank the three differently, so that
    // a mode which compares the wrong value gives another order.
    const Balise balises[] = {{"Alpha", 501000, 4802000, 300, 5},
                              {"Zeta", 500000, 4801000, 500, -1},
                              {"Mike", 502000, 4800000, 100, 2}};
    for (const Balise& b : balises) {
        TPos pos;
        pos.x = b.x;
        pos.y = b.y;
        TWayPoint w(pos, TAltitude(b.altitude), false, false, b.name, "", "", Doc().Scaler);
        w.Symbol = b.symbol;
        Doc().BaliseSets[0].Points.push_back(w);
    }
    // This point is 100 from Mike, about 2147 from Alpha and about 2193 from Zeta, which gives the
    // order of mode 7.
    TPos near;
    near.x = 502000;
    near.y = 4800100;
    Doc().AddPoint(near, TAltitude(0.0f), false, false, "", "");
    Doc().SetCurrent(Doc().Points.begin());
    // From Zeta, Alpha is about 1414 away and Mike about 2236, and Zeta itself is at 0, so it
    // leads the order of mode 9.
    Doc().BaliseSets[0].Points[1].Selected = true; // Zeta, the reference of mode 9
    window->RefreshEditingPages();
    auto* sort = window->findChild<QComboBox*>(QStringLiteral("cbBaliseSort"));
    QTreeWidget* tree = window->BalisePage()->Tree();
    struct Case {
        int mode;
        std::vector<std::string> order;
    };
    // Neighbouring cases expect different orders, so a mode that left the tree as it was would
    // fail. Modes 4 and 8, for instance, have to bring back the set's order after modes 3 and 7
    // have changed it.
    const Case cases[] = {
        {0, {"Alpha", "Zeta", "Mike"}},                                 // the set's order
        {1, {"Alpha", "Mike", "Zeta"}}, {2, {"Alpha", "Zeta", "Mike"}}, // northernmost first
        {3, {"Zeta", "Alpha", "Mike"}},                                 // westernmost first
        {4, {"Alpha", "Zeta", "Mike"}},                                 // all on the map: the set's order
        {5, {"Zeta", "Mike", "Alpha"}},                                 // no symbol first
        {6, {"Zeta", "Alpha", "Mike"}},                                 // highest first
        {7, {"Mike", "Alpha", "Zeta"}},                                 // nearest to the current point first
        {8, {"Alpha", "Zeta", "Mike"}},                                 // no live position: the set's order
        {9, {"Zeta", "Alpha", "Mike"}}, // nearest to the selected balise first
    };
    for (const Case& c : cases) {
        sort->setCurrentIndex(c.mode);
        emit sort->activated(c.mode);
        std::vector<std::string> shown;
        for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i)
            shown.push_back(tree->topLevelItem(0)->child(i)->text(0).toStdString());
        EXPECT_EQ(shown, c.order) << sort->currentText().toStdString();
        // A rebuild keeps the order.
        window->RefreshEditingPages();
        std::vector<std::string> rebuilt;
        for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i)
            rebuilt.push_back(tree->topLevelItem(0)->child(i)->text(0).toStdString());
        EXPECT_EQ(rebuilt, c.order) << "rebuilt, " << sort->currentText().toStdString();
    }
}

// A sorted tree stays sorted when a balise is renamed in it, moved by a map click
// or given another altitude: the changed balise takes its place in the order.
TEST_F(EditingPages, ASortedTreeFollowsARenamedMovedOrChangedBalise) {
    const struct {
        const char* name;
        double y;
        float altitude;
    } balises[] = {{"Alpha", 4802000, 300}, {"Zeta", 4801000, 500}, {"Mike", 4800000, 100}};
    for (const auto& b : balises) {
        TPos pos;
        pos.x = 501000;
        pos.y = b.y;
        Doc().BaliseSets[0].Points.emplace_back(pos, TAltitude(b.altitude), false, false, b.name, "", "",
                                                Doc().Scaler);
    }
    window->RefreshEditingPages();
    TBalisePage& page = *window->BalisePage();
    auto* sort = window->findChild<QComboBox*>(QStringLiteral("cbBaliseSort"));
    QTreeWidget* tree = page.Tree();
    // Reads the rows anew at each call, so it shows the order as it is after a change.
    const auto shown = [&] {
        std::vector<std::string> names;
        for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i)
            names.push_back(tree->topLevelItem(0)->child(i)->text(0).toStdString());
        return names;
    };
    // Items and balises are looked up by name at the moment of the change, so no pointer is kept
    // while the tree is put in a new order.
    const auto item = [&](const std::string& name) -> QTreeWidgetItem* {
        for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i)
            if (tree->topLevelItem(0)->child(i)->text(0).toStdString() == name)
                return tree->topLevelItem(0)->child(i);
        return nullptr;
    };
    const auto balise = [&](const std::string& name) -> TWayPoint* {
        for (TWayPoint& b : Doc().BaliseSets[0].Points)
            if (b.Name == name) return &b;
        return nullptr;
    };
    // The cases build on each other and must run in this order: Zeta is "Aaa" from the first on,
    // and Mike stays at its new northern place. In the second, y ranks Mike 4803000, Alpha
    // 4802000, Aaa 4801000; in the third, altitude ranks Mike 900, Aaa 500, Alpha 300.
    const struct {
        int mode;
        std::vector<std::string> before;
        std::function<void()> change;
        std::vector<std::string> after;
    } cases[] = {
        {bsAlphabetic,
         {"Alpha", "Mike", "Zeta"},
         [&] { item("Zeta")->setText(0, QStringLiteral("Aaa")); },
         {"Aaa", "Alpha", "Mike"}},
        {bsNorthSouth,
         {"Alpha", "Aaa", "Mike"},
         [&] {
             page.SelectBalise(balise("Mike"), Qt::NoModifier);
             TPos north;
             north.x = 501000;
             north.y = 4803000;
             page.PositionPicked(north);
         },
         {"Mike", "Alpha", "Aaa"}},
        {bsAltitude,
         {"Aaa", "Alpha", "Mike"},
         [&] {
             page.SelectBalise(balise("Mike"), Qt::NoModifier);
             // Only the altitude is set in the edit. Mike's y is still expected to be 4803000
             // after the loop, so the fields left unset must not touch the balise.
             TBaliseEdit edit;
             edit.altitude = TAltitude(900.0f);
             page.ApplyEdit(edit);
         },
         {"Mike", "Aaa", "Alpha"}},
    };
    for (const auto& c : cases) {
        sort->setCurrentIndex(c.mode);
        emit sort->activated(c.mode);
        EXPECT_EQ(shown(), c.before) << sort->currentText().toStdString();
        c.change();
        EXPECT_EQ(shown(), c.after) << sort->currentText().toStdString();
    }
    EXPECT_EQ(Doc().BaliseSets[0].Points[2].Pos.y, 4803000) << "Mike moved in the document";
    // Sorting changes the rows, not the set: Mike is shown in row 0 but keeps index 2 in the
    // document.
    EXPECT_EQ(page.ItemBalise(tree->currentItem()), 2) << "the changed balise stays current";
}

// The balise panel opens the notes and picture window of the selected balise.
TEST_F(EditingPages, BaliseAnnotationButtonOpensTheNotesWindow) {
    AddBalises(0, {"a", "b"});
    window->RefreshEditingPages();
    auto* annotation = window->findChild<QPushButton*>(QStringLiteral("btBaliseAnnotation"));
    ASSERT_NE(annotation, nullptr);
    EXPECT_EQ(annotation->text(), QStringLiteral("Annotation / image"));
    // The hint of the route's button that opens the same window.
    EXPECT_EQ(annotation->toolTip(), QStringLiteral("Annotate and/or Link Picture"));
    EXPECT_EQ(annotation->toolTip(),
              window->findChild<QToolButton*>(QStringLiteral("tbtPointNotes"))->toolTip());
    // The button follows the selection: off until a balise is selected, on straight after
    // SelectBalise() without a refresh of the pages.
    EXPECT_FALSE(annotation->isEnabled()) << "no balise selected";
    window->BalisePage()->SelectBalise(&Doc().BaliseSets[0].Points[1], Qt::NoModifier);
    ASSERT_TRUE(annotation->isEnabled());
    annotation->click();
    auto* notes = window->findChild<TfrmPointNotes*>();
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(notes->isVisible());
    notes->close();
}
