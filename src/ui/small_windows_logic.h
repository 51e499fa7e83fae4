#pragma once
// The computations of the small windows of the main window that need no widget:
// the notes text, the shortcut chart's lines, the magnifier's zoom and the
// fitting of a point's picture.
#include "foundation/rect.h"

#include <string>
#include <string_view>
#include <vector>

// A "#" at the start of a notes line ends the document's notes section, so the
// notes editors drop every "#", typed or pasted.
std::string SanitisedNotes(std::string text);

// The text with each line end, as the file readers count them, as one LF: the
// lines a memo shows of a document's notes, and gives back.
std::string MemoLines(std::string_view text);

// Whether a memo's text (lines joined by LF) is the notes a document holds, whose
// lines a file joined by CR LF: the same lines are the same notes.
bool SameNotes(std::string_view typed, std::string_view held);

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
