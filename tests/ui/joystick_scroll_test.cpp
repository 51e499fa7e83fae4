/*
 * Checks how a scroll thumb action turns into a map movement and a new thumb position over a range
 * of 800. A drag moves the map four times the thumb's travel, a step moves it by the plain
 * difference.
 */
#include "ui/joystick_scroll.h"

#include <gtest/gtest.h>

using joystickScroll::Apply;
using joystickScroll::Kind;

TEST(JoystickScroll, EachActionMovesTheMapAndPlacesTheThumb) {
    // Worked rows: a drag from 400 to 395 gives 4 * -5 = -20 and leaves the thumb at 395.
    struct Case {
        Kind kind;
        int current;
        int wanted;
        int distance;
        int thumb;
    } cases[] = {
        {Kind::End, 300, 300, 0, 300},   {Kind::Release, 340, 340, 0, 400}, // back to the middle of 0..800
        {Kind::Drag, 400, 410, 40, 410}, {Kind::Drag, 400, 395, -20, 395},  {Kind::Step, 400, 450, 50, 400},
        {Kind::Step, 400, 0, -400, 400}, {Kind::Step, 400, 400, 0, 400}, // at an end of the range: nothing
                                                                         // moves
    };
    for (const Case& c : cases) {
        const joystickScroll::TMove move = Apply(c.kind, c.current, c.wanted, 800);
        EXPECT_EQ(move.distance, c.distance) << int(c.kind) << " " << c.wanted;
        EXPECT_EQ(move.thumb, c.thumb) << int(c.kind) << " " << c.wanted;
    }
}
