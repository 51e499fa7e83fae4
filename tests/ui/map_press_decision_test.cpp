// The press on the map as a table: what lies under the mouse, the modifiers and
// the capture mode give the action.
#include "ui/map_press_decision.h"

#include <gtest/gtest.h>

using namespace mapMouse;

namespace {

// One row of the table. The expected decision is complete: a flag that the row doesn't list must
// be false in the result.
struct PressCase {
    const char* what;
    TPressInput in;
    TPressDecision expected;
};

// Builds an input from pointers to members, so a row names just the flags that are set. The others
// keep the type's defaults, which the table takes to be false.
TPressInput In(std::initializer_list<bool TPressInput::*> flags) {
    TPressInput in;
    for (bool TPressInput::*f : flags)
        in.*f = true;
    return in;
}

// The same for the decision, with the two enum results as trailing arguments. A row that passes {}
// for the point action gets the enumerator of value 0, so reordering TPointAction would change
// what those rows expect.
TPressDecision Out(std::initializer_list<bool TPressDecision::*> flags,
                   TPointAction point = TPointAction::None, TDragKind drag = TDragKind::None) {
    TPressDecision d;
    for (bool TPressDecision::*f : flags)
        d.*f = true;
    d.pointAction = point;
    d.drag = drag;
    return d;
}

using I = TPressInput;
using D = TPressDecision;

// The rows fix the precedence when several things lie under the mouse. A point wins over a releve
// and a beacon; on the beacons page the beacon is selected as well, but the drag still moves
// points. A label takes the drag from a beacon, which is then neither selected nor cleared. While
// capturing, a press is captured whatever it hits, with one exception: Ctrl over empty map acts as
// an ordinary Ctrl+click. Ctrl over a point or beacon adds snapping. Shift or Ctrl on empty map
// keeps the selections.
const PressCase kCases[] = {
    {"point: current, route page, point drag", In({&I::point}),
     Out({&D::showRoutePage, &D::consumeDoubleClick}, TPointAction::SetCurrent, TDragKind::Points)},
    {"Shift+point toggles", In({&I::point, &I::shift}),
     Out({&D::showRoutePage, &D::consumeDoubleClick}, TPointAction::ToggleSelection, TDragKind::Points)},
    {"trip point opens the trip", In({&I::point, &I::pointInTrip}), Out({}, TPointAction::OpenTrip)},
    {"releve alone", In({&I::releve}), Out({&D::selectReleve})},
    {"releve under a point is not looked for", In({&I::point, &I::releve}),
     Out({&D::showRoutePage, &D::consumeDoubleClick}, TPointAction::SetCurrent, TDragKind::Points)},
    {"releve in a capture is not looked for", In({&I::releve, &I::capturing}), Out({&D::capture})},
    {"beacon alone", In({&I::balise}),
     Out({&D::selectBalise, &D::reduceSelection, &D::consumeDoubleClick}, {}, TDragKind::Balises)},
    {"beacon under a point, beacons page not shown", In({&I::point, &I::balise}),
     Out({&D::showRoutePage, &D::consumeDoubleClick}, TPointAction::SetCurrent, TDragKind::Points)},
    {"beacon under a point on the beacons page", In({&I::point, &I::balise, &I::balisePageActive}),
     Out({&D::selectBalise, &D::consumeDoubleClick}, TPointAction::SetCurrent, TDragKind::Points)},
    {"label", In({&I::label}),
     Out({&D::showRoutePage, &D::reduceSelection, &D::clearBalises, &D::consumeDoubleClick}, {},
         TDragKind::Label)},
    {"label and beacon: no route page, no beacon selection", In({&I::label, &I::balise}),
     Out({&D::reduceSelection, &D::consumeDoubleClick}, {}, TDragKind::Label)},
    {"mobile", In({&I::mobile}),
     Out({&D::selectMobile, &D::reduceSelection, &D::clearBalises, &D::consumeDoubleClick})},
    {"calibration mark with marks shown", In({&I::calMark, &I::calMarksShown}),
     Out({&D::showCalMark, &D::reduceSelection, &D::clearBalises, &D::consumeDoubleClick})},
    {"calibration mark hidden", In({&I::calMark}),
     Out({&D::reduceSelection, &D::clearBalises, &D::consumeDoubleClick})},
    {"calibration mark with the plug-in", In({&I::calMark, &I::calMarksShown, &I::pluginInUse}),
     Out({&D::reduceSelection, &D::clearBalises, &D::consumeDoubleClick})},
    {"empty map", In({}), Out({&D::reduceSelection, &D::clearBalises, &D::consumeDoubleClick})},
    {"Shift on empty map keeps the selections", In({&I::shift}), Out({&D::consumeDoubleClick})},
    {"Ctrl on empty map: the map beyond the edge", In({&I::ctrl}),
     Out({&D::tryEdgeMap, &D::consumeDoubleClick})},
    {"Ctrl on empty map with the plug-in", In({&I::ctrl, &I::pluginInUse}), Out({&D::consumeDoubleClick})},
    {"capture on empty map", In({&I::capturing}), Out({&D::capture})},
    {"capture on a point without Ctrl: no snapping", In({&I::capturing, &I::point}), Out({&D::capture})},
    {"capture on a point with Ctrl snaps to it", In({&I::capturing, &I::point, &I::ctrl}),
     Out({&D::capture, &D::snapToPoint})},
    {"capture on a beacon with Ctrl snaps to it", In({&I::capturing, &I::balise, &I::ctrl}),
     Out({&D::capture, &D::snapToBalise})},
    {"capture, Ctrl on a mobile: captured, no snapping", In({&I::capturing, &I::mobile, &I::ctrl}),
     Out({&D::capture})},
    {"capture, Ctrl on empty map: an ordinary Ctrl+click", In({&I::capturing, &I::ctrl}),
     Out({&D::tryEdgeMap, &D::consumeDoubleClick})},
    {"capture on a label: captured, no label drag", In({&I::capturing, &I::label}), Out({&D::capture})},
};

} // namespace

TEST(MapPressDecision, Table) {
    for (const PressCase& c : kCases) {
        const TPressDecision d = DecidePress(c.in);
        // The decisions are compared field by field so that a failure names the field. A field
        // added to TPressDecision needs its own line here, or the table will not check it.
        const TPressDecision& e = c.expected;
        // Adds the row's description to each failure below, since the compared values alone don't
        // tell which row they belong to.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(d.selectReleve, e.selectReleve);
        EXPECT_EQ(d.showCalMark, e.showCalMark);
        EXPECT_EQ(d.selectMobile, e.selectMobile);
        EXPECT_EQ(d.selectBalise, e.selectBalise);
        EXPECT_EQ(d.capture, e.capture);
        EXPECT_EQ(d.snapToPoint, e.snapToPoint);
        EXPECT_EQ(d.snapToBalise, e.snapToBalise);
        EXPECT_EQ(d.pointAction, e.pointAction);
        EXPECT_EQ(d.showRoutePage, e.showRoutePage);
        EXPECT_EQ(d.drag, e.drag);
        EXPECT_EQ(d.tryEdgeMap, e.tryEdgeMap);
        EXPECT_EQ(d.reduceSelection, e.reduceSelection);
        EXPECT_EQ(d.clearBalises, e.clearBalises);
        EXPECT_EQ(d.consumeDoubleClick, e.consumeDoubleClick);
    }
}

// Each axis is tested by itself against 2 pixels, in both directions. (-2, 2) is about 2.8 pixels
// away in a straight line and still doesn't start a drag, while (2, 3) does because of its second
// axis.
TEST(MapPressDecision, DragStartsBeyondTwoPixels) {
    const struct {
        int dx, dy;
        bool drag;
    } cases[] = {{0, 0, false}, {2, 0, false}, {-2, 2, false}, {3, 0, true}, {0, -3, true}, {2, 3, true}};
    for (const auto& c : cases)
        EXPECT_EQ(BeyondDragThreshold(c.dx, c.dy), c.drag) << c.dx << "," << c.dy;
}
