#pragma once
// Wheel deltas turned into steps. A mouse notch (120) is one step at once; the
// small deltas of a touchpad add up until they make one, instead of each being
// dropped for being smaller than half a notch.
namespace mapMouse {

class TWheelSteps {
public:
    static constexpr int kStep = 60; // half a notch: the smallest delta that ever acted alone

    // +1 (forward), -1 (backward) or 0 (nothing yet). A change of direction starts afresh.
    int Add(int delta);
    void Reset() { pending_ = 0; }
    int Pending() const { return pending_; }

private:
    int pending_ = 0;
};

} // namespace mapMouse
