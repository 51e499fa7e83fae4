/*
 * Holds small calculations on text, zoom and rectangles, each independent of the others and
 * without state of its own.
 */
#include "ui/small_windows_logic.h"

#include "foundation/number_scan.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "platform/text_ends.h"

#include <algorithm>

std::string MemoLines(std::string_view text) {
    return platform::ReplaceLineEnds(text, "\n");
}

std::vector<std::string> ShortcutChartLines() {
    std::vector<std::string> lines;
    // Ends at the first number without a text, so a gap in the string table would cut off the
    // lines after it.
    for (int id = strid::ChartPointInput;; ++id) {
        std::string text = LoadStr(id);
        if (text.empty()) break;
        lines.push_back(std::move(text));
    }
    return lines;
}

TChartLine SplitChartLine(const std::string& line) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) return {true, line, ""};
    return {false, line.substr(0, tab), line.substr(tab + 1)};
}

double MagnifierZoom(double zoom, const std::vector<std::string>& zoomList) {
    for (const std::string& item : zoomList) {
        double percent = 0.0;
        // Texts that hold no number are skipped. The first match wins, so the list should ascend:
        // zoom 1.0 with 50 %, 100 %, 150 % gives 1.5.
        if (ScanDouble(item, percent) && percent * 0.01 > zoom) return percent * 0.01;
    }
    return 2.0 * zoom;
}

TRect FitPicture(int w, int h, int areaWidth, int areaHeight) {
    if (w <= 0 || h <= 0) return {};
    int width = w;
    int height = h;
    if (w > areaWidth || h > areaHeight) {
        width = areaWidth;
        // Multiplied in 64 bits against overflow. A 4000 x 3000 picture in 800 x 500 first gives
        // 800 x 600, too high, then 666 x 500.
        height = int(static_cast<long long>(areaWidth) * h / w);
        if (height > areaHeight) {
            height = areaHeight;
            width = int(static_cast<long long>(areaHeight) * w / h);
        }
    }
    const int left = (areaWidth - width) / 2;
    const int top = (areaHeight - height) / 2;
    return TRect{left, top, left + width, top + height};
}
