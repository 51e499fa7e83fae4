// The main window's own keys, the F5/F6 altitude steps and the wheel steps.
#include "ui/altitude_step.h"
#include "ui/format_choice.h"
#include "ui/key_actions.h"
#include "ui/wheel_steps.h"

#include <gtest/gtest.h>

#include <Qt>

using mapKeys::DecideKey;
using mapKeys::TKeyAction;

// DecideKey returns the action and, separately, whether the key is consumed. The two are
// independent: Insert and F7 have an action but are not consumed.
TEST(MapKeys, Table) {
    // The keypad flag matters for plus and minus under Ctrl, where only the keypad keys zoom.
    // Ctrl+5 works from either place, and without Ctrl the 5 does nothing. Shift turns the page
    // keys from points to sections.
    const struct {
        int key;
        bool shift, ctrl, keypad;
        TKeyAction action;
        bool consumed;
    } cases[] = {
        {Qt::Key_Insert, false, false, false, TKeyAction::InsertMode, false},
        {Qt::Key_Plus, false, false, true, TKeyAction::AddMode, false},
        {Qt::Key_Equal, false, false, false, TKeyAction::AddMode, false},
        {Qt::Key_Plus, false, true, true, TKeyAction::ZoomIn, true},
        {Qt::Key_Plus, false, true, false, TKeyAction::None, false}, // Ctrl with the main "+": nothing
        {Qt::Key_Minus, false, true, true, TKeyAction::ZoomOut, true},
        {Qt::Key_Minus, false, true, false, TKeyAction::None, false},
        {Qt::Key_5, false, true, false, TKeyAction::Zoom50, true},
        {Qt::Key_5, false, true, true, TKeyAction::Zoom50, true},
        {Qt::Key_2, false, true, true, TKeyAction::Zoom200, true},
        {Qt::Key_5, false, false, false, TKeyAction::None, false},
        {Qt::Key_Asterisk, false, true, true, TKeyAction::Zoom100, true},
        {Qt::Key_Slash, false, false, false, TKeyAction::ReclickPoint, false},
        {Qt::Key_Home, false, true, false, TKeyAction::FirstPoint, true},
        {Qt::Key_Home, false, false, false, TKeyAction::None, false},
        {Qt::Key_End, false, true, false, TKeyAction::LastPoint, true},
        {Qt::Key_Left, false, true, false, TKeyAction::ScrollLeft, true},
        {Qt::Key_Down, false, true, false, TKeyAction::ScrollDown, true},
        {Qt::Key_Left, false, false, false, TKeyAction::None, false},
        {Qt::Key_PageDown, false, false, false, TKeyAction::NextPoint, true},
        {Qt::Key_PageDown, true, false, false, TKeyAction::NextSection, true},
        {Qt::Key_PageUp, false, false, false, TKeyAction::PreviousPoint, true},
        {Qt::Key_PageUp, true, false, false, TKeyAction::PreviousSection, true},
        {Qt::Key_F5, true, false, false, TKeyAction::AltitudeDown, true},
        {Qt::Key_F6, false, false, false, TKeyAction::AltitudeUp, true},
        {Qt::Key_F7, false, false, false, TKeyAction::Interpolate, false},
        {Qt::Key_A, false, false, false, TKeyAction::None, false},
    };
    for (const auto& c : cases) {
        const auto d = DecideKey(c.key, c.shift, c.ctrl, c.keypad);
        // The key is printed in hex, the form in which Qt's header lists its key codes.
        EXPECT_EQ(d.action, c.action) << std::hex << c.key << " shift " << c.shift << " ctrl " << c.ctrl;
        EXPECT_EQ(d.consumed, c.consumed) << std::hex << c.key;
    }
}

TEST(MapKeys, AltitudeStepsSnapToTheStep) {
    // The results match cutting the value to a multiple of the step towards zero and then moving
    // one step. 1234 becomes 1230, then 1235 or 1225; -12 becomes -10, then -15 or -5. A step of 0
    // acts as 1.
    const struct {
        int value, direction, step, expected;
    } cases[] = {{1234, +1, 5, 1235}, {1234, -1, 5, 1225}, {1234, +1, 1, 1235}, {1230, +1, 5, 1235},
                 {1230, -1, 5, 1225}, {-12, -1, 5, -15},   {-12, +1, 5, -5},    {0, +1, 0, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(mapMouse::SteppedAltitude(c.value, c.direction, c.step), c.expected)
            << c.value << " " << c.direction << " " << c.step;
}

TEST(MapKeys, WheelNotchesActAtOnceAndSmallDeltasAddUp) {
    mapMouse::TWheelSteps wheel;
    // A full notch of 120 gives one step, although small deltas give one for each 60.
    EXPECT_EQ(wheel.Add(120), +1);
    EXPECT_EQ(wheel.Add(-120), -1);
    EXPECT_EQ(wheel.Add(59), 0) << "less than half a notch does nothing alone";
    // Drops the 59 still held. Otherwise the first small delta below would already reach 69 and
    // give a step.
    wheel.Reset();
    // A touchpad's small deltas: one step each time they reach half a notch.
    int steps = 0;
    for (int i = 0; i < 12; ++i)
        steps += wheel.Add(10);
    EXPECT_EQ(steps, 2);
    // A turn back starts afresh.
    EXPECT_EQ(wheel.Add(50), 0);
    // The change of sign discards the +50, so the sum is -50 here and reaches -60 with the next
    // delta. Were the +50 kept, the sums would be 0 and -10 and no step would come.
    EXPECT_EQ(wheel.Add(-50), 0);
    EXPECT_EQ(wheel.Add(-10), -1);
}

TEST(FormatChoice, AnIndexOutsideTheListDesignatesNothing) {
    const std::vector<int> formats{10, 20, 30};
    // The expected values are addresses inside formats, so At must return a pointer to the
    // caller's own element and not to a copy. Such a pointer lasts only as long as the vector's
    // storage.
    const struct {
        int index;
        const int* expected;
    } cases[] = {{-1, nullptr}, {0, &formats[0]}, {2, &formats[2]}, {3, nullptr}, {1000, nullptr}};
    for (const auto& c : cases)
        EXPECT_EQ(formatChoice::At(formats, c.index), c.expected) << c.index;
    // Index 0 is out of range too when the list is empty.
    EXPECT_EQ(formatChoice::At(std::vector<int>{}, 0), nullptr);
}
