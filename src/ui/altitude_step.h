#pragma once
// F5 and F6 on the point panel: the altitude one step down or up, snapped to a
// multiple of the step (integer division truncating toward zero).
namespace mapMouse {

// value: the altitude read, truncated to an integer; direction -1 (F5) or +1 (F6); step > 0.
inline int SteppedAltitude(int value, int direction, int step) {
    if (step <= 0) step = 1;
    return (value + direction * step) / step * step;
}

} // namespace mapMouse
