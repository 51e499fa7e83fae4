// The steps on the releves, balises and calibration pages.
#include "view_follows_changes_fixture.h"

namespace mainWindowTest {

// Builds the ordered steps that edit releves, balises and the calibration through their pages and
// dialogs. The first step of a group opens its tab, and later ones reuse the tab, the selection
// and the data left behind: the releve fields are typed for the row chosen at the start, and the
// beacon file has to be included before it can be reloaded or removed. Moving or dropping a step
// can therefore break those after it. `beacons` is captured by value because the lambdas run after
// this call has returned.
std::vector<TStep> ViewFollowsChanges::PageSteps(const std::string& beacons) {
    const auto none = [](T&) {};
    return {
        // ---- The releves page and the releve dialogs ----
        {"releve chosen in the list", [](T& t) { t.Open("tabReleve"); },
         [](T& t) {
             QTreeWidget* list = t.window->RelevePage()->List();
             list->setCurrentItem(list->topLevelItem(0));
         }},
        {"releve renamed", none,
         [](T& t) { t.window->RelevePage()->List()->topLevelItem(0)->setText(0, QStringLiteral("Ridge")); }},
        {"releve comment typed", none,
         [](T& t) { T::Type(t.Named<QLineEdit>("txReleveComment"), QStringLiteral("fox den")); }},
        {"releve azimuth typed", none, [](T& t) { T::Type(t.window->RelevePage()->AzimuthEdit(), "180"); }},
        {"releve distance typed", none, [](T& t) { T::Type(t.window->RelevePage()->DistanceEdit(), "90"); }},
        {"Add Record, OK", none,
         [](T& t) {
             t.Item("mnuReleveManuel")->trigger();
             auto* dialog = t.window->findChild<TfrmReleve*>();
             ASSERT_NE(dialog, nullptr);
             dialog->opClic->setChecked(true);
             dialog->cbPointFormat->setCurrentIndex(-1); // the document's own grid
             // The coordinates are those of pixel (300, 300) in the document's grid, which is why
             // the format list is left without a selection above.
             dialog->txX->setText(T::Number(MapAt(QPoint(300, 300)).x));
             dialog->txY->setText(T::Number(MapAt(QPoint(300, 300)).y));
             dialog->txReleve->setText(QStringLiteral("70"));
             dialog->txAzimut->setText(QStringLiteral("45"));
             dialog->chkAutoSave->setChecked(false);
             dialog->findChild<QPushButton*>(QStringLiteral("btOk"))->click();
             // Two releves are expected before this step and the new one makes three. A failed
             // ASSERT returns from this lambda, not from the code that runs the steps.
             ASSERT_EQ(t.Doc().Releves.size(), 3u);
         }},
        {"Record colors, OK", none,
         [](T& t) {
             t.WithDialog<TfrmReleveColors>(
                 [](TfrmReleveColors& dialog) {
                     dialog.btAddClick();
                     dialog.txFrom->setText(QStringLiteral("d"));
                     // setText clears the modified flag and does not emit editingFinished, so both
                     // are supplied by hand to imitate an entry typed by the user.
                     dialog.txFrom->setModified(true);
                     emit dialog.txFrom->editingFinished();
                     dialog.btOkClick();
                 },
                 [&t] { t.Item("mnuReleveColors")->trigger(); });
         }},
        {"releve deleted", none, [](T& t) { t.Named<QPushButton>("btReleveDelete")->click(); }},
        // ---- The balises page ----
        {"balise chosen in the tree", [](T& t) { t.Open("tabBalises"); },
         [](T& t) {
             QTreeWidget* tree = t.window->BalisePage()->Tree();
             // Top-level items are the balise sets and their children the balises, so this picks
             // the first balise of the first set. The typing, symbol and renaming steps that
             // follow work on this choice.
             tree->setCurrentItem(tree->topLevelItem(0)->child(0));
         }},
        {"balise x typed", none,
         [](T& t) { T::Type(t.Named<QLineEdit>("txBaliseX"), T::Number(MapAt(QPoint(470, 90)).x)); }},
        {"balise symbol chosen", none,
         [](T& t) {
             auto* symbols = t.Named<QComboBox>("cbSymbols");
             symbols->setCurrentIndex(2);
             // Qt emits activated for a user's choice, not for setCurrentIndex, so the signal is
             // sent explicitly with the same index.
             emit symbols->activated(2);
         }},
        {"balise renamed in the tree", none,
         [](T& t) {
             QTreeWidget* tree = t.window->BalisePage()->Tree();
             // The item is looked up again instead of being kept from the earlier step, and
             // checked because currentItem() is null when the tree has no current item.
             ASSERT_NE(tree->currentItem(), nullptr);
             tree->currentItem()->setText(0, QStringLiteral("Spring"));
         }},
        {"New balise and a map click", none,
         [](T& t) { t.ClickAfter(t.Named<QPushButton>("btAddBalise"), QPoint(540, 180)); }},
        {"balise deleted", none, [](T& t) { t.Named<QPushButton>("btDelBalise")->click(); }},
        {"balise names hidden",
         [](T& t) {
             QTreeWidget* tree = t.window->BalisePage()->Tree();
             // The set itself is selected here, not one of its balises; the hide and show steps
             // after this one keep that selection.
             tree->setCurrentItem(tree->topLevelItem(0));
         },
         [](T& t) { t.Named<QToolButton>("tbtBaliseSetShowNames")->click(); }},
        {"balises hidden", none, [](T& t) { t.Named<QToolButton>("tbtBaliseSetVisible")->click(); }},
        {"balises shown", none, [](T& t) { t.Named<QToolButton>("tbtBaliseSetVisible")->click(); }},
        {"beacon file included", [](T& t) { t.GpxFile("beacons.gpx", {}, QPoint(420, 30)); },
         [beacons](T& t) {
             // The answer is queued before the click, because the click is what asks for a file.
             t.ui->fileAnswers.push_back({beacons});
             t.Named<QToolButton>("tbtIncludeBaliseFile")->click();
             ASSERT_EQ(t.Doc().BaliseSets.size(), 2u);
         }},
        {"beacon file reloaded",
         [](T& t) {
             // The file gets its point at (330, 40) instead of (420, 30), so that the reload has a
             // difference to show.
             t.GpxFile("beacons.gpx", {}, QPoint(330, 40));
             QTreeWidget* tree = t.window->BalisePage()->Tree();
             // Index 1 is the included file's set, behind the document's own at index 0; the
             // removal step relies on this selection too.
             tree->setCurrentItem(tree->topLevelItem(1));
         },
         [](T& t) { t.Named<QToolButton>("tbtRefreshBaliseFile")->click(); }},
        {"beacon file removed", none, [](T& t) { t.Named<QToolButton>("tbtRemoveBaliseFile")->click(); }},
        // ---- The calibration page ----
        {"grid checking shown", [](T& t) { t.Open("tabScale"); },
         [](T& t) { t.Calibration().chkShowGrid->click(); }},
        {"grid checking hidden", none, [](T& t) { t.Calibration().chkShowGrid->click(); }},
        // The step of the check grid is that of an N-point calibration's own grid.
        {"grid checking step",
         [](T& t) {
             TScaler& s = t.Doc().Scaler;
             s.fit.points.clear();
             // Four corners of a 600 by 400 pixel area each pair a pixel with its map position, so
             // (600, 0) is stored with the x and y of MapAt(600, 0). The old points are cleared
             // first so that they do not enter the fit.
             for (const QPoint corner : {QPoint(0, 400), QPoint(600, 400), QPoint(0, 0), QPoint(600, 0)}) {
                 TGridPos grid;
                 grid.gridType = GridUTM;
                 grid.x = MapAt(corner).x;
                 grid.y = MapAt(corner).y;
                 s.fit.points.push_back({TPixelPos{double(corner.x()), double(corner.y())}, grid});
             }
             s.fitted = true;
             s.frameAdjusting = true;
             // Recalculate comes after the points and both flags are in place, and the page is
             // refreshed last so that it shows the finished calibration.
             s.Recalculate();
             t.window->RefreshScalerPage();
         },
         [](T& t) {
             QComboBox* step = t.Calibration().cbStep;
             // Picking the step that is not current guarantees a change: 0.05 goes to 0.10, and
             // anything else goes to 0.05. Setting the current index again would emit no change
             // signal.
             const QString other = step->currentText() == QStringLiteral("0.05") ? QStringLiteral("0.10")
                                                                                 : QStringLiteral("0.05");
             step->setCurrentIndex(step->findText(other));
         }},
        {"axis frame nudged",
         [](T& t) {
             TScaler& s = t.Doc().Scaler;
             // Leaves the N-point calibration set up for the previous step, so that the axis frame
             // is tried without it.
             s.fitted = s.frameAdjusting = false;
             s.Recalculate();
             t.window->RefreshScalerPage();
         },
         [](T& t) {
             t.Calibration().btCal->click();
             auto* frame = t.window->findChild<TfrmCal*>();
             ASSERT_NE(frame, nullptr);
             for (int i = 0; i < 8; ++i)
                 frame->btMoveClick(frame->btLeft);
         }},
        {"calibration cancelled", none, [](T& t) { t.Calibration().btCancel->click(); }},
        {"frame origin clicked on the map", none,
         [](T& t) { t.ClickAfter(t.Calibration().btPoint1, QPoint(30, 370)); }},
        {"calibration applied, screen coordinates", none,
         [](T& t) {
             // The coordinate choice is made before Apply is clicked, so that it is in place when
             // the calibration is applied.
             t.Calibration().rdgApresScreen->setChecked(true);
             t.Calibration().btApply->click();
         }},
        {"Undo of the calibration", none, [](T& t) { t.Item("mnuUndo")->trigger(); }},
    };
}

} // namespace mainWindowTest
