#pragma once
// The computations of the small windows of the main window that need no widget:
// the notes lines, the shortcut chart's lines, the magnifier's zoom and the
// fitting of a point's picture.
#include "foundation/rect.h"

#include <string>
#include <string_view>
#include <vector>

// The text with each line end, as the file readers count them, as one LF: the
// lines a memo shows of a document's notes.
std::string MemoLines(std::string_view text);

// The shortcut chart's lines: the string-table texts from the first chart
// number on, up to the first number without a text.
std::vector<std::string> ShortcutChartLines();
// A line without a tab is a heading; otherwise the label and the keys around the first tab.
struct TChartLine {
    bool heading = false;
    std::string left;
    std::string right;
};
TChartLine SplitChartLine(const std::string& line);

// The magnifier's zoom for the map zoom z: the first zoom of the list (texts such
// as "150 %", read as percents) above z; 2 z without one.
double MagnifierZoom(double zoom, const std::vector<std::string>& zoomList);

// A picture of w x h in an area of W x H: never enlarged, else fitted keeping its
// proportions, and centred. Empty for an empty picture.
TRect FitPicture(int w, int h, int areaWidth, int areaHeight);
