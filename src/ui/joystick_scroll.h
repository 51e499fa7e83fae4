#pragma once
// The plug-in view's scroll bars work as a joystick around the middle of their
// range: a step or a drag moves the plug-in's map by some distance, and the
// thumb comes back to the middle when it is released.
namespace joystickScroll {

enum class Kind {
    End,     // end of a scroll: nothing
    Release, // the thumb is let go: back to the middle
    Drag,    // the thumb follows the mouse; the map moves four times as far
    Step,    // line or page: the thumb stays, the map moves
};

struct TMove {
    int distance = 0; // how far the map moves (0: not at all)
    int thumb = 0;    // where the thumb is afterwards
};

// current: the thumb's position before the action, wanted: where the action takes it.
TMove Apply(Kind kind, int current, int wanted, int maximum);

} // namespace joystickScroll
