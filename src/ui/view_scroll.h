#pragma once
// Where the scroll bars of the map view go when a position is centred or kept
// in view. Small moves are ignored so that the map does not jitter while the
// current point moves a little.

namespace viewScroll {

// The scroll box as the decisions see it. Sizes are those of the whole box,
// scroll bars included; barExtent is the thickness of a scroll bar.
struct TScrollBox {
    int width = 0;
    int height = 0;
    int barExtent = 0;
    int hPos = 0; // 0 when the horizontal bar is hidden
    int vPos = 0;
    bool hVisible = false;
    bool vVisible = false;
    int paintWidth = 0; // the paint box, in view pixels
    int paintHeight = 0;
};

struct TScrollMove {
    int hPos = 0;
    int vPos = 0;
    bool hMoved = false;
    bool vMoved = false;
    bool Moved() const { return hMoved || vMoved; }
};

// Centres view pixel (px, py) (picture pixels times the zoom, truncated): a bar
// moves only when its wanted position is more than 18 pixels away from where it is.
TScrollMove CenterOn(const TScrollBox& box, int px, int py);

// Keeps view pixel (x, y) at least 15 pixels inside the visible area: a bar that
// must move puts the position in the middle, held within the paint box.
TScrollMove EnsureVisible(const TScrollBox& box, int x, int y);

} // namespace viewScroll
