#pragma once
// What a left press on the map does, decided from what lies under the mouse, the
// modifier keys and whether a capture mode is on. The window gathers the hit tests,
// asks this function, then carries the answer out; the rules live here alone so
// that they can be checked as a table.
namespace mapMouse {

struct TPressInput {
    // Hit tests at the press.
    bool point = false;       // a route point (of the document or of a trip overlay)
    bool pointInTrip = false; // that point belongs to a trip overlay
    bool releve = false;
    bool balise = false;
    bool label = false; // a point label
    bool mobile = false;
    bool calMark = false; // a calibration mark (looked up only when it can matter)
    // State.
    bool capturing = false; // a capture mode is on
    bool shift = false;
    bool ctrl = false;
    bool balisePageActive = false;
    bool calMarksShown = false; // the option ShowRef, or the calibration page is active
    bool pluginInUse = false;
};

enum class TPointAction { None, OpenTrip, SetCurrent, ToggleSelection };
enum class TDragKind { None, Points, Balises, Label };

struct TPressDecision {
    bool selectReleve = false; // the releve is selected and the press ends there
    bool showCalMark = false;
    bool selectMobile = false;
    bool selectBalise = false; // with the press's modifiers
    bool capture = false;      // the position goes to the capture target; the press ends
    bool snapToPoint = false;  // capture: the hit point's own position, altitude and flag
    bool snapToBalise = false; // capture: the hit beacon's
    TPointAction pointAction = TPointAction::None;
    bool showRoutePage = false;
    // Drag prepared at the press; a beacon drag needs a selected inline beacon after the selection.
    TDragKind drag = TDragKind::None;
    bool tryEdgeMap = false;      // Ctrl on empty map: open the catalogue map beyond the edge
    bool reduceSelection = false; // a multiple selection shrinks to the current point
    bool clearBalises = false;    // the beacon selection is cleared
    bool consumeDoubleClick = false;
};

TPressDecision DecidePress(const TPressInput& in);

// A drag starts after a move of more than this many view pixels on either axis.
inline constexpr int kDragThreshold = 2;
inline bool BeyondDragThreshold(int dx, int dy) {
    return dx > kDragThreshold || dx < -kDragThreshold || dy > kDragThreshold || dy < -kDragThreshold;
}

// A rectangle drawn with the left button zooms or selects when it is wider and higher than this.
inline constexpr int kRubberBandMinimum = 8;

} // namespace mapMouse
