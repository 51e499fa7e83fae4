// The main window's point panel, its route information list, and the point
// commands of the Edit menu and what enables them.
#include "editing_pages_harness.h"

#include "route/undo.h"
#include "ui/windows/point_panel.h"
#include "ui/windows/route_info_panel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>

using namespace mainWindowTest;
using editingPagesTest::EditingPages;

// Each command is called on the window directly, and the list is read with no refresh in between,
// so the checks fail if a command leaves the list stale. The one explicit refresh only fills the
// list for the first reading of the length.
TEST_F(EditingPages, PointCommandsRefreshTheInformationList) {
    AddPoints(4);
    window->RefreshEditingPages();
    const std::string before = LengthRow();
    window->SmoothAltitudes(3);
    EXPECT_NE(LengthRow(), before) << "smoothed altitudes shorten the 3D length at once";
    window->ReverseRoute();
    EXPECT_EQ(Doc().Points.front().Name, "p3");
    window->DeletePointNames();
    // Counted after the first deletion, so that deletion's own entry is already included and the
    // second call must leave the count as it is.
    const std::size_t undos = window->Undo().Count();
    window->DeletePointNames();
    EXPECT_EQ(window->Undo().Count(), undos) << "nothing to delete: no undo entry";
    // Delete all asks for confirmation, so the answer has to be queued before the command runs.
    ui->answers.push_back(platform::Answer::Yes);
    window->DeleteAllPoints();
    EXPECT_TRUE(Doc().Points.empty());
    EXPECT_TRUE(window->RouteInfoPanel()->Lines().empty());
    // A single undo step must bring back all four points.
    window->UndoCommand();
    EXPECT_EQ(Doc().Points.size(), 4u);
}

TEST_F(EditingPages, PointPanelEditsRefreshTheInformationListAndDeleteRemovesTheSelection) {
    AddPoints(4);
    window->RefreshEditingPages();
    window->RefreshPointPanel();
    TPointPanel& panel = window->PointPanel();
    const std::string before = LengthRow();
    panel.txZ->setText(QStringLiteral("900"));
    // QLineEdit::setText clears the modified flag, so it is set again by hand to make the text
    // look typed.
    panel.txZ->setModified(true);
    ASSERT_TRUE(panel.OnInputChange(panel.txZ));
    EXPECT_NE(LengthRow(), before) << "a higher first point lengthens the 3D length at once";

    ASSERT_TRUE(panel.btSuppr->isEnabled());
    const std::size_t undos = window->Undo().Count();
    // The test has marked no point as Selected, so the button acts on the current point: p0 goes
    // and p1 becomes the first of three.
    panel.btSuppr->click();
    ASSERT_EQ(Doc().Points.size(), 3u);
    EXPECT_EQ(Doc().Points.front().Name, "p1");
    EXPECT_EQ(window->Undo().Count(), undos + 1);
    Doc().Points.clear();
    // Clearing the container invalidates its iterators, so Current has to be moved to the new end
    // before the panel reads it again.
    Doc().Current = Doc().Points.end();
    window->RefreshPointPanel();
    EXPECT_FALSE(panel.btSuppr->isEnabled()) << "nothing to delete";
}

TEST_F(EditingPages, PointPanelShowsWhatTheSelectedPointsShare) {
    AddPoints(4); // altitudes 100, 200, 100, 200
    // Pointers allow access by index and stay valid here because the test neither adds nor removes
    // points after this.
    std::vector<TWayPoint*> p;
    for (TWayPoint& point : Doc().Points)
        p.push_back(&point);
    TPointPanel& panel = window->PointPanel();
    window->RefreshPointPanel();
    EXPECT_TRUE(panel.txX->isEnabled());
    EXPECT_FALSE(panel.chkStart->isEnabled()) << "the first point opens no section";
    EXPECT_FALSE(panel.chkDefaultColor->isEnabled()) << "the first point has no incoming segment";

    // The current point p0 counts as selected without its flag, so the panel now compares p0 and
    // p2: altitudes 100 and 100 agree and are shown, while the names differ and leave the field
    // empty.
    p[2]->Selected = true;
    window->RefreshPointPanel();
    EXPECT_FALSE(panel.txX->isEnabled());
    EXPECT_TRUE(panel.txX->text().isEmpty());
    EXPECT_EQ(panel.txZ->text().toStdString(), p[0]->Altitude.Text()) << "both at 100";
    EXPECT_TRUE(panel.txNom->text().isEmpty()) << "p0 and p2 differ";
    EXPECT_EQ(panel.chkInter->checkState(), Qt::Unchecked);
    EXPECT_TRUE(panel.chkDefaultColor->isEnabled());

    // With p1 added the altitudes are 100, 200, 100, and Interp is set on one point of three,
    // which gives the partly checked state.
    p[1]->Selected = true;
    p[1]->Interp = true;
    window->RefreshPointPanel();
    EXPECT_TRUE(panel.txZ->text().isEmpty()) << "100 and 200";
    EXPECT_EQ(panel.chkInter->checkState(), Qt::PartiallyChecked);

    // An empty name field keeps the different names; a typed name goes to every selected point.
    const std::size_t undos = window->Undo().Count();
    // The count was taken before this refused edit, so the later check for exactly one more entry
    // also proves that the refusal records nothing and that renaming three points is one undo
    // step.
    EXPECT_FALSE(panel.OnInputChange(panel.txNom));
    EXPECT_EQ(p[1]->Name, "p1");
    panel.txNom->setText(QStringLiteral("Col"));
    ASSERT_TRUE(panel.OnInputChange(panel.txNom));
    for (int i : {0, 1, 2})
        EXPECT_EQ(p[i]->Name, "Col");
    EXPECT_EQ(p[3]->Name, "p3");
    EXPECT_EQ(window->Undo().Count(), undos + 1);

    // One symbol for every selected point; points that differ select no entry.
    ASSERT_GT(panel.cbPointSymbols->count(), 2);
    panel.cbPointSymbols->setCurrentIndex(2);
    ASSERT_TRUE(panel.OnInputChange(panel.cbPointSymbols));
    // The entry's item data holds the symbol code stored in the points; the index in the box is
    // not that code.
    const int code = panel.cbPointSymbols->itemData(2).toInt();
    for (int i : {0, 1, 2})
        EXPECT_EQ(p[i]->Symbol, code);
    EXPECT_EQ(p[3]->Symbol, kNoSymbol);
    window->RefreshPointPanel();
    EXPECT_EQ(panel.cbPointSymbols->currentIndex(), 2);
    // p3 still has no symbol while the other three share one, so the box can show no common entry.
    // The next edit then covers all four points.
    p[3]->Selected = true;
    window->RefreshPointPanel();
    EXPECT_EQ(panel.cbPointSymbols->currentIndex(), -1);
    panel.cbPointSymbols->setCurrentIndex(0);
    ASSERT_TRUE(panel.OnInputChange(panel.cbPointSymbols));
    for (TWayPoint* point : p)
        EXPECT_EQ(point->Symbol, kNoSymbol) << "entry 0 is no symbol";
}

TEST_F(EditingPages, PointPanelFlagAndAltitudeEditsRefillThePanel) {
    AddPoints(3);
    TPointPanel& panel = window->PointPanel();
    window->RefreshPointPanel();
    ASSERT_TRUE(panel.txZ->isEnabled());
    // click() toggles the box and emits the signals of a user's click, so the panel's own handler
    // makes the change and refills the fields without a refresh call here.
    panel.chkInter->click();
    EXPECT_TRUE(Doc().Points.front().Interp);
    EXPECT_FALSE(panel.txZ->isEnabled()) << "an interpolated altitude is not typed";
    panel.chkInter->click();
    EXPECT_FALSE(Doc().Points.front().Interp);
    EXPECT_TRUE(panel.txZ->isEnabled());
    // focusWidget() on the window gives the child that last asked for focus, so the check holds
    // even if the window is not active.
    EXPECT_EQ(window->focusWidget(), panel.txZ) << "the altitude is to be typed next";

    // The altitude field shows the altitude as the document holds it.
    panel.txZ->setText(QStringLiteral("0350"));
    panel.txZ->setModified(true);
    ASSERT_TRUE(panel.OnInputChange(panel.txZ));
    EXPECT_EQ(panel.txZ->text().toStdString(), Doc().Points.front().Altitude.Text());
    // The leading zero makes the typed text differ from the document's form, so a panel that
    // merely kept the input would fail.
    EXPECT_NE(panel.txZ->text(), QStringLiteral("0350"));
}

// The route commands need points, Copy points or balises, and the calibration page's
// choice of what follows a new calibration anything at all to move.
TEST_F(EditingPages, CommandsAreEnabledByWhatTheDocumentHolds) {
    // A submenu is enabled through its menuAction(), so a QMenu of that name is tried first and a
    // plain QAction second. The name must belong to one of the two.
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
    window->RefreshPointPanel();
    for (const char* name : pointCommands)
        EXPECT_FALSE(enabled(name)) << name << " without points";
    EXPECT_FALSE(enabled("mnuCopy"));
    EXPECT_FALSE(rdgApres->isEnabled());

    AddTwoReleves();
    window->RefreshEditingPages();
    EXPECT_TRUE(rdgApres->isEnabled()) << "releves follow a new calibration";
    EXPECT_FALSE(enabled("mnuCopy"));

    AddBalises(0, {"a"});
    window->RefreshEditingPages();
    EXPECT_TRUE(enabled("mnuCopy")) << "balises can be copied";
    EXPECT_FALSE(enabled("mnuDeleteAll"));

    AddPoints(3);
    window->RefreshPointPanel();
    // The current point is the first one, so six of the seven commands are expected enabled and
    // only mnuChangeStartPoint disabled.
    for (const char* name : pointCommands)
        EXPECT_EQ(enabled(name), std::string(name) != "mnuChangeStartPoint") << name << " on the first point";
    window->OnBouge(+1);
    EXPECT_TRUE(enabled("mnuChangeStartPoint")) << "a point after the first can start the route";

    ui->answers.push_back(platform::Answer::Yes);
    // trigger() does nothing on a disabled action, so this also relies on the command being
    // enabled. No refresh follows: the command itself must disable the entries once the points are
    // gone.
    window->findChild<QAction*>(QStringLiteral("mnuDeleteAll"))->trigger();
    ASSERT_TRUE(Doc().Points.empty()) << ui->LastText();
    for (const char* name : pointCommands)
        EXPECT_FALSE(enabled(name)) << name << " after Delete all";
}
