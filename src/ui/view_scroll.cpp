/*
 * Works out new scroll bar positions from plain numbers, without touching a widget. CenterOn and
 * EnsureVisible each run a one-bar helper twice, so the horizontal and vertical bars are decided
 * independently. A bar that is hidden or need not move reports its current position with its moved
 * flag false.
 */
#include "ui/view_scroll.h"

#include <cstdlib>

namespace viewScroll {
namespace {

constexpr int kCentreDeadZone = 18;
constexpr int kEdgeMargin = 15;

// One bar of CenterOn: the wanted position, raised to 0 below 1.
void CentreBar(bool visible, int current, int wanted, int& pos, bool& moved) {
    pos = current;
    if (wanted < 1) wanted = 0;
    if (visible && std::abs(wanted - current) > kCentreDeadZone) {
        pos = wanted;
        moved = true;
    }
}

// One bar of EnsureVisible.
void KeepBar(bool visible, int current, int visible_extent, int paintExtent, int at, int& pos, bool& moved) {
    pos = current;
    if (!visible) return;
    // With 200 pixels visible from position 100, points from 115 to 285 leave the bar alone.
    if (at + kEdgeMargin > current + visible_extent || at < current + kEdgeMargin) {
        int wanted = at - visible_extent / 2;
        // The order of the two limits matters: a paint box of 150 in a visible extent of 200 gives
        // -50 here, which the next line raises to 0.
        if (wanted > paintExtent - visible_extent) wanted = paintExtent - visible_extent;
        if (wanted < 0) wanted = 0;
        pos = wanted;
        moved = true;
    }
}

} // namespace

TScrollMove CenterOn(const TScrollBox& box, int px, int py) {
    const int halfW = (box.width - box.barExtent) / 2;
    const int halfH = (box.height - box.barExtent) / 2;
    TScrollMove move;
    CentreBar(box.hVisible, box.hPos, px - halfW, move.hPos, move.hMoved);
    CentreBar(box.vVisible, box.vPos, py - halfH, move.vPos, move.vMoved);
    return move;
}

TScrollMove EnsureVisible(const TScrollBox& box, int x, int y) {
    const int visW = box.width - box.barExtent;
    const int visH = box.height - box.barExtent;
    TScrollMove move;
    KeepBar(box.hVisible, box.hPos, visW, box.paintWidth, x, move.hPos, move.hMoved);
    KeepBar(box.vVisible, box.vPos, visH, box.paintHeight, y, move.vPos, move.vMoved);
    return move;
}

} // namespace viewScroll
