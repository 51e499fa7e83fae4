#include "ui/map_press_decision.h"

namespace mapMouse {

TPressDecision DecidePress(const TPressInput& in) {
    TPressDecision d;
    // A releve is looked for only when no point lies under the mouse and no capture is on.
    if (!in.point && !in.capturing && in.releve) {
        d.selectReleve = true;
        return d;
    }
    const bool nothingElse = !in.point && !in.balise && !in.label && !in.mobile;
    d.showCalMark = !in.pluginInUse && nothingElse && !in.capturing && in.calMarksShown && in.calMark;
    // A point hides a beacon under it unless the beacons page is the one in use.
    const bool balise = in.balise && !(in.point && !in.balisePageActive);
    d.selectMobile = in.mobile && !in.capturing;
    if (in.label && !in.capturing) {
        d.drag = TDragKind::Label;
        d.showRoutePage = !balise;
    }
    if (balise && !in.capturing && !in.label) {
        d.selectBalise = true;
        d.drag = TDragKind::Balises;
    }
    // Ctrl on empty map space in a capture mode is an ordinary Ctrl+click.
    const bool capture = in.capturing && !(in.ctrl && !in.point && !balise && !in.mobile);
    if (capture) {
        d.capture = true;
        d.drag = TDragKind::None;
        d.snapToPoint = in.ctrl && in.point;
        d.snapToBalise = in.ctrl && !in.point && balise;
        return d;
    }
    if (in.point) {
        if (in.pointInTrip) {
            d.pointAction = TPointAction::OpenTrip;
            d.drag = TDragKind::None;
            d.showRoutePage = false;
            return d;
        }
        d.pointAction = in.shift ? TPointAction::ToggleSelection : TPointAction::SetCurrent;
        d.showRoutePage = !balise;
        d.drag = TDragKind::Points;
    } else {
        d.tryEdgeMap = !in.pluginInUse && in.ctrl;
        d.reduceSelection = !in.shift && !in.ctrl;
        d.clearBalises = !in.shift && !in.ctrl && !balise;
    }
    d.consumeDoubleClick = true;
    return d;
}

} // namespace mapMouse
