/*
 * Sums wheel deltas until they reach a step either way, then clears the sum, so a delta of 120
 * gives one step, not two.
 */
#include "ui/wheel_steps.h"

namespace mapMouse {

int TWheelSteps::Add(int delta) {
    if (delta == 0) return 0;
    if ((delta > 0) != (pending_ > 0) && pending_ != 0) pending_ = 0;
    pending_ += delta;
    if (pending_ >= kStep) {
        pending_ = 0;
        return +1;
    }
    if (pending_ <= -kStep) {
        pending_ = 0;
        return -1;
    }
    return 0;
}

} // namespace mapMouse
