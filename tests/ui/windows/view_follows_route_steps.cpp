// The steps on the route page, with the mouse on the map, and of the Edit menu.
#include "view_follows_changes_fixture.h"

namespace mainWindowTest {

// Builds the ordered steps that edit the route from its page, with the mouse on the map and from
// the Edit menu. Early steps type into the panel for the current point; later ones set the current
// point or the route's data first, so that the command has something to change. The sequence is
// cumulative: points added, moved or deleted stay so for the following steps, and the closing Undo
// follows the deletion of the whole route.
std::vector<TStep> ViewFollowsChanges::RouteSteps() {
    const auto none = [](T&) {};
    return {
        // ---- The route page and the mouse on the map ----
        {"Page Down", none, [](T& t) { t.window->FormKeyDown(Qt::Key_PageDown, Qt::NoModifier); }},
        {"> button", none, [](T& t) { t.Panel().btRight->click(); }},
        {"< button", none, [](T& t) { t.Panel().btLeft->click(); }},
        {"x typed", none, [](T& t) { T::Type(t.Panel().txX, T::Number(MapAt(QPoint(230, 130)).x)); }},
        {"y typed", none, [](T& t) { T::Type(t.Panel().txY, T::Number(MapAt(QPoint(230, 150)).y)); }},
        {"altitude typed", none, [](T& t) { T::Type(t.Panel().txZ, QStringLiteral("1500")); }},
        {"Interpol. ticked", none, [](T& t) { t.Panel().chkInter->click(); }},
        {"name typed", none, [](T& t) { T::Type(t.Panel().txNom, QStringLiteral("Col")); }},
        {"symbol chosen", none,
         [](T& t) {
             t.Panel().cbPointSymbols->setCurrentIndex(1);
             // setCurrentIndex does not emit activated, which Qt reserves for a user's choice, so
             // it is emitted here.
             emit t.Panel().cbPointSymbols->activated(1);
         }},
        {"colour chosen", none,
         [](T& t) {
             // The colour is queued first, because ChooseAndNotify asks for it during the call.
             t.ui->colourAnswers.push_back(0x00FF00);
             t.Panel().panPointColor->ChooseAndNotify();
         }},
        {"Default col. ticked", none, [](T& t) { t.Panel().chkDefaultColor->click(); }},
        {"New section ticked", none, [](T& t) { t.Panel().chkStart->click(); }},
        {"altitude typed on a route coloured by altitude",
         [](T& t) {
             GetOptions().RoutePalette = pmRelativeAltitudes;
             t.OptionsSet();
             // Makes the fourth point current, so the route needs at least four. The interpolation
             // step after this one has no preparation and continues with the same point and
             // palette.
             t.window->SetCurrentPoint(std::next(t.Doc().Points.begin(), 3));
         },
         [](T& t) { T::Type(t.Panel().txZ, QStringLiteral("2500")); }},
        {"interpolation on a route coloured by altitude", none, [](T& t) { t.Panel().chkInter->click(); }},
        {"point dragged",
         [](T& t) {
             // Switches off the altitude colouring left by the two steps before, so the drag is
             // seen on a plain route.
             GetOptions().RoutePalette = pmNone;
             t.OptionsSet();
             t.window->SetCurrentPoint(t.Doc().Points.begin());
         },
         [](T& t) {
             t.Press(kPoints[0]);
             // The point is carried 20 pixels right and 30 down. The later "click on a point" step
             // aims at this new place, so the two offsets must stay equal.
             t.MoveHeld(kPoints[0] + QPoint(20, 30));
             t.Release(kPoints[0] + QPoint(20, 30));
         }},
        {"Shift-drag selection", none,
         [](T& t) {
             t.Press(QPoint(190, 60), Qt::LeftButton, Qt::ShiftModifier);
             // The drag passes through an intermediate position before its far corner, and Shift
             // is given with each event from press to release; the box runs from (190, 60) to
             // (420, 260).
             t.MoveHeld(QPoint(260, 120), Qt::LeftButton, Qt::ShiftModifier);
             t.MoveHeld(QPoint(420, 260), Qt::LeftButton, Qt::ShiftModifier);
             t.Release(QPoint(420, 260), Qt::LeftButton, Qt::ShiftModifier);
         }},
        {"click on a point", none, [](T& t) { t.Click(kPoints[0] + QPoint(20, 30)); }},
        {"New button and a map click", none, [](T& t) { t.ClickAfter(t.Panel().btAdd, QPoint(520, 300)); }},
        {"Insert button and a map click", none,
         [](T& t) {
             // Ends a capture mode that the previous button may have left on, so that Insert
             // starts from the normal state.
             t.window->CancelCaptureMode();
             t.ClickAfter(t.Panel().btInsert, QPoint(250, 330));
         }},
        {"Click button and a map click", none,
         [](T& t) {
             t.window->CancelCaptureMode();
             t.ClickAfter(t.Panel().btPointClic, QPoint(150, 350));
         }},
        {"Delete button",
         [](T& t) {
             t.window->CancelCaptureMode();
             t.window->SetCurrentPoint(std::next(t.Doc().Points.begin(), 2));
         },
         [](T& t) { t.Panel().btSuppr->click(); }},
        {"brightness up", none, [](T& t) { t.Named<QToolButton>("tbtBrightPlus")->click(); }},
        {"zoom in", none, [](T& t) { t.Named<QPushButton>("btPlus")->click(); }},
        {"zoom 100 %", none, [](T& t) { t.Named<QPushButton>("btNoZoom")->click(); }},
        // ---- The Edit menu and undo ----
        {"Select all", none, [](T& t) { t.Item("mnuSelectAll")->trigger(); }},
        {"Reverse route", none, [](T& t) { t.Item("mnuReverseRoute")->trigger(); }},
        {"Define current position as start point",
         [](T& t) { t.window->SetCurrentPoint(std::next(t.Doc().Points.begin(), 2)); },
         [](T& t) { t.Item("mnuChangeStartPoint")->trigger(); }},
        {"Merge all sections",
         [](T& t) {
             // Starts a section at the fourth point so that there is one to merge. The field is
             // written directly, so the window has to be told of the change afterwards.
             std::next(t.Doc().Points.begin(), 3)->SectionStart = true;
             t.window->DocumentChangedByDialog();
         },
         [](T& t) { t.Item("mnuRemoveSections")->trigger(); }},
        {"Delete point names",
         [](T& t) {
             // Guarantees at least one name to delete, whatever the earlier steps left.
             t.PointAt(1).Name = "Col";
             t.window->DocumentChangedByDialog();
         },
         [](T& t) { t.Item("mnuDeletePointNames")->trigger(); }},
        {"Altitudes smoothing",
         [](T& t) {
             for (int i = 0; i < int(t.Doc().Points.size()); ++i) {
                 t.PointAt(i).Interp = false;
                 // Altitudes alternate 1000, 2000, 1000 and so on from index 0, a zigzag that
                 // smoothing is bound to alter; a flat profile could come out unchanged. Interp is
                 // cleared so that these values stand as given altitudes.
                 t.PointAt(i).Altitude = i % 2 ? 2000.0f : 1000.0f;
             }
             t.window->DocumentChangedByDialog();
         },
         [](T& t) { t.Item("mnuSmooth1")->trigger(); }},
        {"Delete all points", none,
         [](T& t) {
             // The Yes is queued before the trigger, because the command asks for confirmation
             // while it runs.
             t.ui->answers.push_back(platform::Answer::Yes);
             t.Item("mnuDeleteAll")->trigger();
         }},
        {"Undo", none, [](T& t) { t.Item("mnuUndo")->trigger(); }},
    };
}

} // namespace mainWindowTest
