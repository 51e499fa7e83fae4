/*
 * Turns a scroll action into a map distance and a new thumb position, without keeping any state.
 */
#include "ui/joystick_scroll.h"

namespace joystickScroll {

TMove Apply(Kind kind, int current, int wanted, int maximum) {
    switch (kind) {
    case Kind::End:
        return {0, current};
    case Kind::Release:
        return {0, maximum / 2};
    case Kind::Drag:
        // From 50 to 53 the map moves 12.
        return {(wanted - current) * 4, wanted};
    case Kind::Step:
        return {wanted - current, current};
    }
    return {0, current};
}

} // namespace joystickScroll
