#include "ui/grid_labels.h"

#include <algorithm>

namespace {

bool Same(const TRect& a, const TRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

bool DrawsGridLabels(const TRect& repaintArea, const TRect& visible) {
    return repaintArea.left == visible.left || repaintArea.top == visible.top;
}

std::vector<TRect> StaleGridLabels(const std::vector<TRect>& previous, const std::vector<TRect>& current) {
    std::vector<TRect> stale;
    for (const TRect& old : previous) {
        if (std::none_of(current.begin(), current.end(), [&old](const TRect& r) { return Same(r, old); }))
            stale.push_back(TRect{old.left - 8, old.top - 1, old.right + 8, old.bottom + 1});
    }
    return stale;
}
