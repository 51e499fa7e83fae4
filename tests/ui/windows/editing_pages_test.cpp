// The main window's editing pages: balises, releves, route information, the point
// commands of the Edit menu, the releve entry dialog and the map hover.
#include "main_window_harness.h"

#include "platform/string_false_alarms.h"
#include "route/undo.h"
#include "ui/balise_edit.h"
#include "ui/balise_order.h"
#include "ui/windows/balise_page.h"
#include "ui/windows/point_notes_window.h"
#include "ui/windows/point_panel.h"
#include "ui/windows/releve_dialog.h"
#include "ui/windows/releve_page.h"
#include "ui/windows/route_info_panel.h"

#include <QPushButton>

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

using namespace mainWindowTest;

namespace {

// Fixture of the tests below. Its helpers write straight into the document and do not touch the
// widgets, so a test calls RefreshEditingPages() or RefreshPointPanel() before it reads what a
// page shows. The distance unit is a program option and not part of the window, so it is saved,
// replaced and given back around each test.
struct EditingPages : MainWindow {
    // Distances typed and shown in kilometres.
    std::int16_t savedUnit = GetOptions().DistanceUnit;
    // The member savedUnit is initialised before this body runs, so it holds the unit as it was
    // before the change.
    EditingPages() { GetOptions().DistanceUnit = duKilometers; }
    // Gives the option back, so a test run later in the same process does not find kilometres set
    // by this one.
    ~EditingPages() override { GetOptions().DistanceUnit = savedUnit; }
    // Asks the window at each use, so a test that opens or starts another document goes on with
    // the present one.
    TRoute& Doc() { return window->Document(); }

    // The set must exist already. Balise n, counted from 0, stands at x = 501000 + 100n and y =
    // 4799000 - 100n with altitude 100, so no two balises of one call share a position.
    void AddBalises(int set, std::initializer_list<const char*> names) {
        double x = 1000.0;
        for (const char* name : names) {
            TPos pos;
            pos.x = 500000.0 + x;
            pos.y = 4800000.0 - x;
            x += 100.0;
            TWayPoint b(pos, TAltitude(100.0f), false, false, name, "", "", Doc().Scaler);
            Doc().BaliseSets[set].Points.push_back(b);
        }
    }

    // Two releves from one start, commented "c" and "d".
    void AddTwoReleves() {
        TPos start;
        start.x = 500000.0;
        start.y = 4800000.0;
        // Distance comes first, then azimuth: 500 at 90 degrees and 800 at 45 degrees.
        Doc().NewReleve(start, 500.0, 90.0, "c");
        Doc().NewReleve(start, 800.0, 45.0, "d");
    }

    // The route information's 3D length line.
    std::string LengthRow() {
        // rfind() with start 0 can match at the beginning of the line only, which makes it a test
        // for the prefix.
        for (const std::string& line : window->RouteInfoPanel()->Lines())
            if (line.rfind("3D length", 0) == 0) return line;
        // A missing line gives an empty text. Comparing the row before and after a command then
        // fails if the line is missing both times, as the two texts are equal.
        return std::string();
    }

    // AddPoints() makes points "p0", "p1" and so on, 100 apart to the east, at altitudes 100 and
    // 200 in turn. It leaves the first one current, which the point panel tests build on.
    // STRING_FALSE_ALARMS_ON closes the pair after it.
    STRING_FALSE_ALARMS_OFF
    void AddPoints(int count) {
        for (int i = 0; i < count; ++i) {
            TPos pos;
            pos.x = 500000.0 + 100.0 * i;
            pos.y = 4800000.0;
            Doc().AddPoint(pos, TAltitude(i % 2 ? 200.0f : 100.0f), false, false, "p" + std::to_string(i),
                           "");
        }
        // Distances are worked out once, when the whole route is in.
        Doc().ComputeDistances();
        Doc().SetCurrent(Doc().Points.begin());
    }
    STRING_FALSE_ALARMS_ON
};

} // namespace

// Set 1 holds no balise, so its node shows the one row "no beacon", which cannot be selected. In
// set 0 the tree's selected items and the balises' Selected flags have to tell the same story.
TEST_F(EditingPages, BaliseTreeListsSetsAndSelectsInStepWithTheBalises) {
    Doc().BaliseSets.resize(2);
    Doc().BaliseSets[1].FileName = "/nowhere/other.gpx";
    AddBalises(0, {"a", "b", "c", "d"});
    window->RefreshEditingPages();
    TBalisePage& page = *window->BalisePage();
    QTreeWidget* tree = page.Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 4);
    EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(0), QStringLiteral("no beacon"));
    EXPECT_FALSE(tree->topLevelItem(1)->child(0)->flags() & Qt::ItemIsSelectable);

    // The reference is to the vector and the pointers below are to its elements. They hold because
    // no balise is added from here on.
    auto& points = Doc().BaliseSets[0].Points;
    page.SelectBalise(&points[1], Qt::NoModifier);
    // A Shift selection runs from the balise selected before, index 1, to index 3, and takes in
    // "c" between them. The panel's title therefore counts three.
    page.SelectBalise(&points[3], Qt::ShiftModifier);
    EXPECT_EQ(
        (std::vector<bool>{points[0].Selected, points[1].Selected, points[2].Selected, points[3].Selected}),
        (std::vector<bool>{false, true, true, true}));
    // Row 2 is "c", which was reached through the range alone.
    EXPECT_TRUE(tree->topLevelItem(0)->child(2)->isSelected());
    QGroupBox* panel = window->findChild<QGroupBox*>(QStringLiteral("grpBalise"));
    EXPECT_EQ(panel->title(), QStringLiteral("3 selected beacons"));
    // Different positions: empty coordinate edits.
    EXPECT_TRUE(window->findChild<QLineEdit*>(QStringLiteral("txBaliseX"))->text().isEmpty());
}

// The panel shows a rounded x, so a symbol choice that wrote the panel's position back would move
// the balise by 0.4.
TEST_F(EditingPages, ASymbolChangeDoesNotMoveABalise) {
    AddBalises(0, {"a"});
    Doc().BaliseSets[0].Points[0].Pos.x = 501000.4; // shown as "501000"
    window->RefreshEditingPages();
    TBalisePage& page = *window->BalisePage();
    page.SelectBalise(&Doc().BaliseSets[0].Points[0], Qt::NoModifier);
    QComboBox* symbols = window->findChild<QComboBox*>(QStringLiteral("cbSymbols"));
    // The test chooses entry 1, so the list needs at least two entries, the first of them being
    // "no symbol".
    ASSERT_GT(symbols->count(), 1) << "the symbol set fills the list";
    EXPECT_LT(symbols->itemData(0).toInt(), 0) << "entry 0 is no symbol";
    symbols->setCurrentIndex(1);
    const int code = symbols->itemData(1).toInt();
    // Counted after the index is set, so that the one new entry is due to SymbolChosen().
    const std::size_t undos = window->Undo().Count();
    page.SymbolChosen();
    EXPECT_EQ(Doc().BaliseSets[0].Points[0].Symbol, code);
    EXPECT_DOUBLE_EQ(Doc().BaliseSets[0].Points[0].Pos.x, 501000.4);
    EXPECT_EQ(window->Undo().Count(), undos + 1);
}

// The balises go to set 0, the document's own, while a node of another file's set is current.
// Their names are numbered in three digits.
TEST_F(EditingPages, NewBalisesAreNamedInTurnAndGoIntoTheDocumentSet) {
    Doc().BaliseSets.resize(2);
    Doc().BaliseSets[1].FileName = "/nowhere/other.gpx";
    window->RefreshEditingPages();
    TBalisePage& page = *window->BalisePage();
    // Without this the test would not show that the current node has no say in where a new balise
    // goes.
    page.Tree()->setCurrentItem(page.Tree()->topLevelItem(1));
    for (int i = 0; i < 3; ++i) {
        TPos pos;
        pos.x = 10.0 * i;
        page.AddBalise(pos, TAltitude(0.0f), true);
    }
    ASSERT_EQ(Doc().BaliseSets[0].Points.size(), 3u);
    EXPECT_EQ(Doc().BaliseSets[0].Points[2].Name, "003");
    EXPECT_TRUE(Doc().BaliseSets[1].Points.empty());
}

// The button does not create the balise itself. It becomes the capture target, and ApplyMapClick()
// passes the next click to it.
TEST_F(EditingPages, NewBaliseButtonWaitsForAMapClick) {
    Doc().BaliseSets.resize(1);
    window->RefreshEditingPages();
    auto* add = window->BalisePage()->findChild<QPushButton*>(QStringLiteral("btAddBalise"));
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(add->isEnabled());
    add->click();
    ASSERT_EQ(window->CaptureTarget(), add);
    TPos pos;
    pos.x = 500321.0;
    pos.y = 4800123.0;
    // The pixel and the position are given separately, and the balise has to take x from the
    // position as it stands.
    window->ApplyMapClick(QPoint(10, 10), pos, TAltitude(250.0f), false);
    ASSERT_EQ(Doc().BaliseSets[0].Points.size(), 1u) << "the click made a balise";
    EXPECT_DOUBLE_EQ(Doc().BaliseSets[0].Points[0].Pos.x, 500321.0);
    // One press of the button is good for one click, after which the map is free again.
    EXPECT_EQ(window->CaptureTarget(), nullptr);
}

// The position format chosen on the balise page stays while the calibration does:
// a balise created by a map click, or deleted, shows in it; another document's
// calibration brings its own list, shown from its first format.
TEST_F(EditingPages, TheChosenBaliseFormatStaysWhileTheCalibrationDoes) {
    const std::string map = WriteMap(folder, "valley", 400, 500000, 4800000, 5);
    // The document is read by TRoute itself, so that opening the file brings a real calibration
    // and with it a list of formats.
    window->SetDocumentFiles(
        {[](TRoute& d, const std::string& f, platform::TProgress& pr) { return d.ReadDocument(f, pr); },
         [](TRoute& d, const std::string& f, platform::TProgress& pr) {
             return d.WriteDocument(f, platform::TNameOrigin::User, pr);
         }});
    window->OpenDocument(map);
    // A set is made if the file brought none, since the new balise is expected in set 0.
    if (Doc().BaliseSets.empty()) Doc().BaliseSets.resize(1);
    window->RefreshEditingPages();
    TBalisePage& page = *window->BalisePage();
    auto* format = page.findChild<QComboBox*>(QStringLiteral("cbBaliseFormat"));
    auto* x = page.findChild<QLineEdit*>(QStringLiteral("txBaliseX"));
    const int latLon =
        format->findText(QString::fromStdString(GetGridTypeName(GridLatLon)), Qt::MatchStartsWith);
    // Excludes both a missing entry, -1, and the document's own grid at 0, with which a format
    // that fell back to the first entry would go unnoticed.
    ASSERT_GT(latLon, 0) << "the document's grid is UTM, first in the list";
    format->setCurrentIndex(latLon);
    // Setting the index from code does not emit activated(), so the user's choice is completed
    // here.
    emit format->activated(latLon);

    page.findChild<QPushButton*>(QStringLiteral("btAddBalise"))->click();
    TPos pos;
    pos.x = 500321.0;
    pos.y = 4800123.0;
    window->ApplyMapClick(QPoint(10, 10), pos, TAltitude(250.0f), false);
    ASSERT_EQ(Doc().BaliseSets[0].Points.size(), 1u);
    EXPECT_EQ(format->currentIndex(), latLon) << "creating a balise keeps the chosen format";
    // Choosing the same format again fills the field again. An unchanged text shows that the new
    // balise was already in the chosen format, not merely that the list still named it.
    const QString shown = x->text();
    emit format->activated(latLon);
    EXPECT_EQ(x->text(), shown) << "the new balise is shown in the chosen format";

    // Acts on the balise just created, which the page has to have selected by itself.
    page.findChild<QPushButton*>(QStringLiteral("btDelBalise"))->click();
    ASSERT_TRUE(Doc().BaliseSets[0].Points.empty());
    EXPECT_EQ(format->currentIndex(), latLon) << "deleting a balise keeps the chosen format";

    // The answer has to be waiting before NewDocument() asks its question.
    ui->answers.push_back(platform::Answer::No); // the changes are not saved
    window->NewDocument();
    EXPECT_EQ(format->count(), 1) << "an uncalibrated document offers its own grid only";
    EXPECT_EQ(format->currentIndex(), 0);
}

// Text that is no number and a typed 0 must be told apart, because 0 deletes the end point of the
// releve. Were "abc" read as 0, the point would be lost through a typing error.
TEST_F(EditingPages, ReleveDistanceRefusesATextThatIsNoNumber) {
    TPos start;
    start.x = 500000.0;
    start.y = 4800000.0;
    Doc().NewReleve(start, 500.0, 90.0, "c");
    window->RefreshEditingPages();
    TRelevePage& page = *window->RelevePage();
    QLineEdit* distance = page.DistanceEdit();
    const std::size_t undos = window->Undo().Count();
    distance->setText(QStringLiteral("abc"));
    // setText() clears the field's modified flag, so it is set again to make the text count as
    // typed.
    distance->setModified(true);
    page.AzimuthOrDistanceExit(true);
    EXPECT_EQ(Doc().Releves[0].GetPointCount(), 2) << "the end point stays";
    // A refused entry changes nothing, so there is nothing to undo.
    EXPECT_EQ(window->Undo().Count(), undos);
    EXPECT_EQ(distance->text(), QStringLiteral("abc")) << "what was typed stays, to be corrected";
    // The page remembers which field was refused, here the distance edit.
    EXPECT_EQ(page.RefusedField(), distance);
    distance->setText(QStringLiteral("0"));
    distance->setModified(true);
    page.AzimuthOrDistanceExit(true);
    // A releve with an end point has two points; with it deleted, the start point is left.
    EXPECT_EQ(Doc().Releves[0].GetPointCount(), 1) << "an explicit 0 deletes the end point";
    EXPECT_EQ(window->Undo().Count(), undos + 1);
}

// Accept() is tried first without a position, which has to fail with a message and leave the
// dialog usable, and then with typed values.
TEST_F(EditingPages, ReleveDialogAddsAReleveFromATypedPoint) {
    window->RefreshEditingPages();
    window->ReleveManuelCommand();
    auto* dialog = window->findChild<TfrmReleve*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->opClic->isChecked());
    dialog->chkAutoSave->setChecked(false);
    EXPECT_FALSE(dialog->Accept()) << "no point typed";
    // The accented letters are written as UTF-8 bytes. The literal is cut after two of them
    // because a hex escape takes in as many hex digits as follow, and the "c" and the "e" that
    // come next are hex digits.
    EXPECT_EQ(ui->LastText(), "Position de d\xC3\xA9part non sp\xC3\xA9"
                              "cifi\xC3\xA9"
                              "e");
    dialog->txX->setText(QStringLiteral("500100"));
    dialog->txY->setText(QStringLiteral("4800200"));
    // The fixture has set kilometres, so 1.5 typed here has to come back as 1500 from
    // GetAzimuthDistance().
    dialog->txReleve->setText(QStringLiteral("1.5"));
    dialog->txAzimut->setText(QStringLiteral("90"));
    dialog->cbPointFormat->setCurrentIndex(-1); // nothing chosen: the document's own grid
    EXPECT_TRUE(dialog->Accept());
    ASSERT_EQ(Doc().Releves.size(), 1u);
    EXPECT_EQ(Doc().Releves[0].GetPointCount(), 2);
    double azimuth = 0.0, distance = 0.0;
    Doc().Releves[0].GetAzimuthDistance(azimuth, distance, Doc().Scaler);
    EXPECT_NEAR(azimuth, 90.0, 0.05);
    EXPECT_NEAR(distance, 1500.0, 1e-6);
    // No refresh is asked for in the test: accepting the dialog has to update the page's list
    // itself.
    EXPECT_EQ(window->RelevePage()->List()->topLevelItemCount(), 1);
    dialog->close();
}

// The commands have to bring the information list up to date themselves, so no refresh is called
// after the first one.
TEST_F(EditingPages, PointCommandsRefreshTheInformationList) {
    // The altitudes 100, 200, 100, 200 make each step of 100 along the ground about 141 long in
    // 3D. Smoothing flattens the zigzag, so the 3D length has to drop.
    AddPoints(4);
    window->RefreshEditingPages();
    const std::string before = LengthRow();
    window->SmoothAltitudes(3);
    EXPECT_NE(LengthRow(), before) << "smoothed altitudes shorten the 3D length at once";
    window->ReverseRoute();
    EXPECT_EQ(Doc().Points.front().Name, "p3");
    window->DeletePointNames();
    // The first deletion has taken all the names away, so the second finds none and must not leave
    // an undo entry that undoes nothing.
    const std::size_t undos = window->Undo().Count();
    window->DeletePointNames();
    EXPECT_EQ(window->Undo().Count(), undos) << "nothing to delete: no undo entry";
    // DeleteAllPoints() asks before it deletes, and takes this answer.
    ui->answers.push_back(platform::Answer::Yes);
    window->DeleteAllPoints();
    EXPECT_TRUE(Doc().Points.empty());
    EXPECT_TRUE(window->RouteInfoPanel()->Lines().empty());
    // One step back restores the four points, so the deletion is a single undo entry.
    window->UndoCommand();
    EXPECT_EQ(Doc().Points.size(), 4u);
}

// The hit is found by pixel, so the test works out the balise's Screen and hovers there. Status
// line and tooltip both have to name the balise, the status line with its altitude of 100.
TEST_F(EditingPages, HoverShowsTheHoveredBaliseInTheStatusLine) {
    AddBalises(0, {"Col"});
    // Same word as the name apart from the capital. The exact tooltip shows that such notes are
    // not added to it.
    Doc().BaliseSets[0].Points[0].Notes = "col";
    Doc().BaliseSets[0].Points[0].RecalcScreen(Doc().Scaler);
    window->RefreshEditingPages();
    const TPixelPos& at = Doc().BaliseSets[0].Points[0].Screen;
    window->MapHover(QPoint(int(at.x), int(at.y)), Qt::NoModifier);
    EXPECT_NE(StatusText().find("Z = 100 - Beacon Col"), std::string::npos) << StatusText();
    EXPECT_EQ(window->findChild<TMapView*>()->PaintBox()->toolTip(), QStringLiteral("Beacon Col"));
}

// Sixteen bits hold indices up to 65535. The last of the 65540 balises has index 65539 and would
// turn into 3 if it were cut, so balise 3 is the one to watch.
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
    // Pointer to item, then item to index: both directions have to carry the full number.
    QTreeWidgetItem* last = page.SelectBalise(&points[count - 1], Qt::NoModifier);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(page.ItemBalise(last), count - 1);
    EXPECT_EQ(last->text(0), QStringLiteral("b65539"));
    EXPECT_TRUE(points[count - 1].Selected);
    EXPECT_FALSE(points[65539 - 65536].Selected) << "no index wrapped onto another balise";
}
STRING_FALSE_ALARMS_ON

TEST_F(EditingPages, ReleveDialogTakesAPickedPoint) {
    // A picked point travels from the dialog's button to the map and back: the button hides the
    // dialog and becomes the capture target, and ReleveDialogPicked() delivers the position that
    // the dialog shows.
    window->RefreshEditingPages();
    window->ReleveManuelCommand();
    auto* dialog = window->findChild<TfrmReleve*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->btPointClic->isEnabled());
    // Another origin is chosen beforehand, so that finding opClic checked afterwards shows that
    // the pick switched it.
    dialog->opRoute->setChecked(true);
    dialog->btPointClic->click();
    EXPECT_FALSE(dialog->isVisible()) << "the dialog steps aside for the map click";
    EXPECT_EQ(window->CaptureTarget(), dialog->btPointClic) << "the map waits for the click";
    TPos picked;
    picked.x = 500123.4;
    picked.y = 4800567.8;
    window->ReleveDialogPicked(picked);
    EXPECT_TRUE(dialog->opClic->isChecked());
    // Coordinates are rounded, not cut: 500123.4 gives 500123, while 4800567.8 gives 4800568.
    EXPECT_EQ(dialog->txX->text(), QStringLiteral("500123"));
    EXPECT_EQ(dialog->txY->text(), QStringLiteral("4800568"));
    dialog->close();
}

TEST_F(EditingPages, RenamingAReleveRowRenamesItsStartPoint) {
    AddTwoReleves();
    // The end point gets a name of its own so that the test can see it cleared: after the renaming
    // only the start point carries the label.
    Doc().Releves[0].GetLastPoint()->Name = "end";
    window->RefreshEditingPages();
    QTreeWidget* list = window->RelevePage()->List();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    // Changing the item's text emits the tree's itemChanged(), as an edit typed in the row does.
    list->topLevelItem(0)->setText(0, QStringLiteral("North"));
    EXPECT_EQ(Doc().Releves[0].GetFirstPoint()->Name, "North");
    EXPECT_EQ(Doc().Releves[0].GetLastPoint()->Name, "");
    // Deleting the last releve makes the one before it current.
    window->RelevePage()->SelectReleve(1, -2);
    window->RelevePage()->DeleteCurrentReleve();
    EXPECT_EQ(Doc().Releves.size(), 1u);
    // The deleted releve was number 1, the last, so an index left as it was would point past the
    // end.
    EXPECT_EQ(Doc().CurrentReleve, 0);
    EXPECT_EQ(list->topLevelItemCount(), 1);
}

// The page's lists head their columns in the program's language, the points'
// coordinate columns after the grid they are listed in.
TEST_F(EditingPages, ReleveListsHeadTheirColumnsInTheProgramsTexts) {
    AddTwoReleves();
    window->RefreshEditingPages();
    const struct {
        const char* list;
        QStringList headers;
    } lists[] = {
        {"lvReleves", {QStringLiteral("Name"), QStringLiteral("Date"), QStringLiteral("Hour")}},
        {"lvRelevePoints", {QStringLiteral("n\u00B0"), QStringLiteral("x"), QStringLiteral("y")}},
    };
    for (const auto& l : lists) {
        // Lists are found by object name, and a missing one stops the test before it is used.
        auto* list = window->RelevePage()->findChild<QTreeWidget*>(QLatin1String(l.list));
        ASSERT_NE(list, nullptr) << l.list;
        QStringList shown;
        for (int c = 0; c < list->columnCount(); ++c)
            shown << list->headerItem()->text(c);
        // The whole header is compared, so a column too many or in another place fails as well.
        EXPECT_EQ(shown, l.headers) << l.list;
    }
}

// Edits made in the panel act on the current point, the "p0" that AddPoints() left current, and
// have to show in the information list without a refresh by the test.
TEST_F(EditingPages, PointPanelEditsRefreshTheInformationListAndDeleteRemovesTheSelection) {
    AddPoints(4);
    window->RefreshEditingPages();
    window->RefreshPointPanel();
    TPointPanel& panel = window->PointPanel();
    const std::string before = LengthRow();
    // Raising the first point from 100 to 900 turns its step to "p1" from a rise of 100 into a
    // drop of 700, so that step grows from about 141 to about 707.
    panel.txZ->setText(QStringLiteral("900"));
    // The flag marks the text as typed; setText() has just cleared it.
    panel.txZ->setModified(true);
    ASSERT_TRUE(panel.OnInputChange(panel.txZ));
    EXPECT_NE(LengthRow(), before) << "a higher first point lengthens the 3D length at once";

    ASSERT_TRUE(panel.btSuppr->isEnabled());
    const std::size_t undos = window->Undo().Count();
    // "p0" goes and "p1" moves to the front, with one undo entry for the click.
    panel.btSuppr->click();
    ASSERT_EQ(Doc().Points.size(), 3u);
    EXPECT_EQ(Doc().Points.front().Name, "p1");
    EXPECT_EQ(window->Undo().Count(), undos + 1);
    Doc().Points.clear();
    // clear() leaves the old Current iterator invalid, so it is set to end(), which means no
    // current point, before the panel looks at it.
    Doc().Current = Doc().Points.end();
    window->RefreshPointPanel();
    EXPECT_FALSE(panel.btSuppr->isEnabled()) << "nothing to delete";
}

// The panel shows a value when the points concerned agree on it and leaves the field empty when
// they differ. What is typed then goes to the whole group, as one undo entry.
TEST_F(EditingPages, PointPanelShowsWhatTheSelectedPointsShare) {
    AddPoints(4); // altitudes 100, 200, 100, 200
    // Pointers to the points stay good through the test because nothing below adds or removes a
    // point.
    std::vector<TWayPoint*> p;
    for (TWayPoint& point : Doc().Points)
        p.push_back(&point);
    TPointPanel& panel = window->PointPanel();
    window->RefreshPointPanel();
    EXPECT_TRUE(panel.txX->isEnabled());
    EXPECT_FALSE(panel.chkStart->isEnabled()) << "the first point opens no section";
    EXPECT_FALSE(panel.chkDefaultColor->isEnabled()) << "the first point has no incoming segment";

    // The group is now "p0", the current point, together with "p2". Their altitudes are both 100,
    // their names differ, and a position makes no sense for two points, so its field is closed.
    p[2]->Selected = true;
    window->RefreshPointPanel();
    EXPECT_FALSE(panel.txX->isEnabled());
    EXPECT_TRUE(panel.txX->text().isEmpty());
    EXPECT_EQ(panel.txZ->text().toStdString(), p[0]->Altitude.Text()) << "both at 100";
    EXPECT_TRUE(panel.txNom->text().isEmpty()) << "p0 and p2 differ";
    EXPECT_EQ(panel.chkInter->checkState(), Qt::Unchecked);
    // "p2" has a segment leading to it, so the colour of an incoming segment can be chosen now.
    EXPECT_TRUE(panel.chkDefaultColor->isEnabled());

    // With "p1" the group holds altitudes 100, 200 and 100, and one interpolated point among
    // three, hence an empty altitude and a half-checked box.
    p[1]->Selected = true;
    p[1]->Interp = true;
    window->RefreshPointPanel();
    EXPECT_TRUE(panel.txZ->text().isEmpty()) << "100 and 200";
    EXPECT_EQ(panel.chkInter->checkState(), Qt::PartiallyChecked);

    // An empty name field keeps the different names; a typed name goes to every selected point.
    const std::size_t undos = window->Undo().Count();
    // An empty field here stands for different names and not for an empty one, so leaving it must
    // return false and delete no name.
    EXPECT_FALSE(panel.OnInputChange(panel.txNom));
    EXPECT_EQ(p[1]->Name, "p1");
    panel.txNom->setText(QStringLiteral("Col"));
    ASSERT_TRUE(panel.OnInputChange(panel.txNom));
    for (int i : {0, 1, 2})
        EXPECT_EQ(p[i]->Name, "Col");
    EXPECT_EQ(p[3]->Name, "p3");
    // Three points renamed count as one step, and the refused empty name before it has added none.
    EXPECT_EQ(window->Undo().Count(), undos + 1);

    // One symbol for every selected point; points that differ select no entry.
    ASSERT_GT(panel.cbPointSymbols->count(), 2);
    panel.cbPointSymbols->setCurrentIndex(2);
    ASSERT_TRUE(panel.OnInputChange(panel.cbPointSymbols));
    const int code = panel.cbPointSymbols->itemData(2).toInt();
    for (int i : {0, 1, 2})
        EXPECT_EQ(p[i]->Symbol, code);
    EXPECT_EQ(p[3]->Symbol, kNoSymbol);
    window->RefreshPointPanel();
    EXPECT_EQ(panel.cbPointSymbols->currentIndex(), 2);
    // "p3" has no symbol while the other three have one, so the list has no entry that fits the
    // group and shows index -1.
    p[3]->Selected = true;
    window->RefreshPointPanel();
    EXPECT_EQ(panel.cbPointSymbols->currentIndex(), -1);
    // Takes the symbol away from the four points, including "p3", which had none.
    panel.cbPointSymbols->setCurrentIndex(0);
    ASSERT_TRUE(panel.OnInputChange(panel.cbPointSymbols));
    for (TWayPoint* point : p)
        EXPECT_EQ(point->Symbol, kNoSymbol) << "entry 0 is no symbol";
}

// F2 works on the selected releve and edits its name whichever column is current. Return keeps the
// typed name, Escape drops it.
TEST_F(EditingPages, F2OnTheReleveListRenamesTheSelectedReleve) {
    AddTwoReleves();
    window->RefreshEditingPages();
    window->show();
    // An editor counts as visible only if its page is, so the releve page is brought to the front.
    window->Pages()->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabReleve")));
    QTreeWidget* list = window->RelevePage()->List();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    const auto f2 = [&] {
        // Sent straight to the list, so this step does not depend on which widget has the focus.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QCoreApplication::sendEvent(list, &press);
    };
    const auto openEditor = [&]() -> QLineEdit* {
        // An editor that has been closed may exist for a while until its deferred deletion, so
        // hidden ones are passed over.
        for (QLineEdit* e : list->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return nullptr;
    };
    // The date column is current: F2 still edits the name.
    list->setCurrentItem(list->topLevelItem(1), 1);
    ASSERT_TRUE(list->topLevelItem(1)->isSelected());
    f2();
    QLineEdit* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), list->topLevelItem(1)->text(0));
    editor->setText(QStringLiteral("Nord"));
    const auto key = [&](QWidget* to, int code) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        QCoreApplication::sendEvent(to, &press);
        // Qt's item delegate commits a Return through a queued call, so the events have to run
        // before the label is read. The closed editor is deleted by deferred deletion, which the
        // next line carries out.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    key(editor, Qt::Key_Return);
    EXPECT_EQ(Doc().Releves[1].GetLabel(), "Nord");
    // The other releve must keep its label, which shows that F2 took the selected row.
    EXPECT_NE(Doc().Releves[0].GetLabel(), "Nord");

    // Escape in the focused editor drops the typed name (it does not leave the field and keep it).
    f2();
    editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // A real X server activates windows on its own time: make the editor the focus here.
    QApplication::setActiveWindow(window.get());
    editor->setFocus();
    // Closing an editor that has the focus makes it lose the focus, which is the moment a typed
    // name could be kept by mistake. Without the focus the case would not arise.
    ASSERT_EQ(QApplication::focusWidget(), editor);
    editor->setText(QStringLiteral("Sud"));
    key(editor, Qt::Key_Escape);
    EXPECT_EQ(openEditor(), nullptr);
    EXPECT_EQ(Doc().Releves[1].GetLabel(), "Nord");

    // clearSelection() leaves the current item as it is, so F2 has to go by the selection and not
    // by the current row.
    list->clearSelection();
    f2();
    EXPECT_EQ(openEditor(), nullptr) << "nothing selected, nothing to rename";
}

// After an edit the panel fills itself again from the document, so fields open and close with the
// flags, and texts take the document's form.
TEST_F(EditingPages, PointPanelFlagAndAltitudeEditsRefillThePanel) {
    AddPoints(3);
    TPointPanel& panel = window->PointPanel();
    window->RefreshPointPanel();
    ASSERT_TRUE(panel.txZ->isEnabled());
    panel.chkInter->click();
    EXPECT_TRUE(Doc().Points.front().Interp);
    EXPECT_FALSE(panel.txZ->isEnabled()) << "an interpolated altitude is not typed";
    panel.chkInter->click();
    EXPECT_FALSE(Doc().Points.front().Interp);
    EXPECT_TRUE(panel.txZ->isEnabled());
    // Asks the window for its focus widget and not the application, so the answer does not depend
    // on the window being active.
    EXPECT_EQ(window->focusWidget(), panel.txZ) << "the altitude is to be typed next";

    // The altitude field shows the altitude as the document holds it.
    panel.txZ->setText(QStringLiteral("0350"));
    panel.txZ->setModified(true);
    ASSERT_TRUE(panel.OnInputChange(panel.txZ));
    EXPECT_EQ(panel.txZ->text().toStdString(), Doc().Points.front().Altitude.Text());
    EXPECT_NE(panel.txZ->text(), QStringLiteral("0350"));
}

// The sort modes of the balises page, as the tree shows them: Alpha to the north,
// Zeta in the middle to the west, Mike to the south-east.
TEST_F(EditingPages, BaliseSortModesOrderTheTree) {
    struct Balise {
        const char* name;
        double x, y;
        float altitude;
        int symbol;
    };
    // The values are spread so that the modes disagree: by altitude Zeta leads with 500, by symbol
    // Zeta (-1), Mike (2) and Alpha (5) follow each other, and by name Mike comes before Zeta.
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
    // Distances from here are 100 to Mike, about 2147 to Alpha and about 2193 to Zeta, the order
    // expected of mode 7.
    TPos near;
    near.x = 502000;
    near.y = 4800100;
    Doc().AddPoint(near, TAltitude(0.0f), false, false, "", "");
    Doc().SetCurrent(Doc().Points.begin());
    // Measured from Zeta, Alpha lies at about 1414 and Mike at about 2236.
    Doc().BaliseSets[0].Points[1].Selected = true; // Zeta, the reference of mode 9
    window->RefreshEditingPages();
    auto* sort = window->findChild<QComboBox*>(QStringLiteral("cbBaliseSort"));
    QTreeWidget* tree = window->BalisePage()->Tree();
    struct Case {
        int mode;
        std::vector<std::string> order;
    };
    // Successive cases differ in their order, so a mode that did nothing would be caught. Where
    // the set's order is expected, the mode before has left another one in the tree.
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
    const auto shown = [&] {
        std::vector<std::string> names;
        for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i)
            names.push_back(tree->topLevelItem(0)->child(i)->text(0).toStdString());
        return names;
    };
    // Finds the row at the time of the call, so that the test holds no item while the tree is
    // being sorted.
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
    // Later cases start from what earlier ones changed: "Zeta" has become "Aaa" by the second, and
    // Mike, moved to y = 4803000, is then the northernmost. In the third Mike rises from altitude
    // 100 to 900 and passes Aaa at 500 and Alpha at 300.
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
             // PositionPicked() and ApplyEdit() are not told which balise to change; they act on
             // the selected one, so it is selected first.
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
    // Checked after the altitude edit too, so that edit has left the position alone. Index 2 also
    // shows that sorting the tree does not reorder the set.
    EXPECT_EQ(Doc().BaliseSets[0].Points[2].Pos.y, 4803000) << "Mike moved in the document";
    EXPECT_EQ(page.ItemBalise(tree->currentItem()), 2) << "the changed balise stays current";
}

// The route commands need points, Copy points or balises, and the calibration page's
// choice of what follows a new calibration anything at all to move.
TEST_F(EditingPages, CommandsAreEnabledByWhatTheDocumentHolds) {
    // A submenu is switched on and off through its menu action, so the name is looked up as a menu
    // first and as a plain action second. It has to exist as one of the two.
    const auto enabled = [&](const char* name) {
        if (auto* menu = window->findChild<QMenu*>(QLatin1String(name)))
            return menu->menuAction()->isEnabled();
        return window->findChild<QAction*>(QLatin1String(name))->isEnabled();
    };
    const char* const pointCommands[] = {"mnuDeleteAll",       "mnuSmoothAlt",    "mnuSelectAll",
                                         "mnuRemoveSections",  "mnuReverseRoute", "mnuChangeStartPoint",
                                         "mnuDeletePointNames"};
    QWidget* rdgApres = window->findChild<QWidget*>(QStringLiteral("rdgApres"));
    window->RefreshEditingPages();
    // Both refreshes are needed for the empty document: the one for the pages and the one for the
    // point panel.
    window->RefreshPointPanel();
    for (const char* name : pointCommands)
        EXPECT_FALSE(enabled(name)) << name << " without points";
    EXPECT_FALSE(enabled("mnuCopy"));
    EXPECT_FALSE(rdgApres->isEnabled());

    // Releves have a position, so a calibration can move them, but they cannot be copied: Copy has
    // to stay off.
    AddTwoReleves();
    window->RefreshEditingPages();
    EXPECT_TRUE(rdgApres->isEnabled()) << "releves follow a new calibration";
    EXPECT_FALSE(enabled("mnuCopy"));

    AddBalises(0, {"a"});
    window->RefreshEditingPages();
    EXPECT_TRUE(enabled("mnuCopy")) << "balises can be copied";
    // Balises make Copy available but do not count as route points.
    EXPECT_FALSE(enabled("mnuDeleteAll"));

    AddPoints(3);
    window->RefreshPointPanel();
    for (const char* name : pointCommands)
        EXPECT_EQ(enabled(name), std::string(name) != "mnuChangeStartPoint") << name << " on the first point";
    // Steps from "p0" to "p1", and the command has to come on without a refresh by the test.
    window->OnBouge(+1);
    EXPECT_TRUE(enabled("mnuChangeStartPoint")) << "a point after the first can start the route";

    ui->answers.push_back(platform::Answer::Yes);
    // trigger() has no effect on a disabled action, so this also relies on the command having been
    // enabled above. The loop after it shows that deleting the points switches the commands off
    // again by itself.
    window->findChild<QAction*>(QStringLiteral("mnuDeleteAll"))->trigger();
    ASSERT_TRUE(Doc().Points.empty()) << ui->LastText();
    for (const char* name : pointCommands)
        EXPECT_FALSE(enabled(name)) << name << " after Delete all";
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
    EXPECT_FALSE(annotation->isEnabled()) << "no balise selected";
    // The second balise is taken, and the button has to come on through the selection alone.
    window->BalisePage()->SelectBalise(&Doc().BaliseSets[0].Points[1], Qt::NoModifier);
    ASSERT_TRUE(annotation->isEnabled());
    annotation->click();
    auto* notes = window->findChild<TfrmPointNotes*>();
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(notes->isVisible());
    notes->close();
}
