/*
 * Maps a key and its modifiers to one action through a single switch, holding no state. A
 * combination that matches nothing yields the default decision, so the key goes on to the focused
 * control.
 */
#include "ui/key_actions.h"

#include <Qt>

namespace mapKeys {

TKeyDecision DecideKey(int key, bool shift, bool ctrl, bool keypad) {
    using A = TKeyAction;
    // The two helpers differ only in the consumed flag: keep lets the control see the key as well,
    // clear withholds it.
    auto keep = [](A a) { return TKeyDecision{a, false}; };
    auto clear = [](A a) { return TKeyDecision{a, true}; };
    switch (key) {
    case Qt::Key_Insert:
        return keep(A::InsertMode);
    case Qt::Key_Plus:
    case Qt::Key_Equal: // the main keyboard's "=+" key
        if (!ctrl) return keep(A::AddMode);
        // With Ctrl only the keypad's plus zooms; Ctrl with the main keyboard's plus or equals key
        // does nothing here.
        return keypad && key == Qt::Key_Plus ? clear(A::ZoomIn) : TKeyDecision{};
    case Qt::Key_Slash:
        return keep(A::ReclickPoint);
    case Qt::Key_Home:
        return ctrl ? clear(A::FirstPoint) : TKeyDecision{};
    case Qt::Key_End:
        return ctrl ? clear(A::LastPoint) : TKeyDecision{};
    case Qt::Key_Minus:
        return ctrl && keypad ? clear(A::ZoomOut) : TKeyDecision{};
    // The keypad flag is not tested for the digits, unlike for plus, minus and asterisk.
    case Qt::Key_5:
        return ctrl ? clear(A::Zoom50) : TKeyDecision{};
    case Qt::Key_2:
        return ctrl ? clear(A::Zoom200) : TKeyDecision{};
    case Qt::Key_Asterisk:
        return ctrl && keypad ? clear(A::Zoom100) : TKeyDecision{};
    case Qt::Key_Left:
        return ctrl ? clear(A::ScrollLeft) : TKeyDecision{};
    case Qt::Key_Up:
        return ctrl ? clear(A::ScrollUp) : TKeyDecision{};
    case Qt::Key_Right:
        return ctrl ? clear(A::ScrollRight) : TKeyDecision{};
    case Qt::Key_Down:
        return ctrl ? clear(A::ScrollDown) : TKeyDecision{};
    // Ctrl is ignored for the page keys; only Shift changes the action.
    case Qt::Key_PageDown:
        return clear(shift ? A::NextSection : A::NextPoint);
    case Qt::Key_PageUp:
        return clear(shift ? A::PreviousSection : A::PreviousPoint);
    case Qt::Key_F5:
        return clear(A::AltitudeDown);
    case Qt::Key_F6:
        return clear(A::AltitudeUp);
    case Qt::Key_F7:
        return keep(A::Interpolate);
    default:
        return {};
    }
}

} // namespace mapKeys
