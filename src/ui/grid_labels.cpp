#include "ui/grid_labels.h"

#include <algorithm>

namespace {

bool Same(const TRect& a, const TRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

// An area that starts at or before the visible part's left or top edge, and reaches
// into it, holds the labels along that edge.
bool DrawsGridLabels(const TRect& repaintArea, const TRect& visible) {
    return (repaintArea.left <= visible.left && repaintArea.right > visible.left) ||
           (repaintArea.top <= visible.top && repaintArea.bottom > visible.top);
}

std::vector<TRect> StaleGridLabels(const std::vector<TRect>& previous, const std::vector<TRect>& current) {
    std::vector<TRect> stale;
    // A label of one list that the other lacks: gone, or not drawn yet where the
    // scrolled pixels arrived.
    const auto addMissing = [&stale](const std::vector<TRect>& from, const std::vector<TRect>& other) {
        for (const TRect& label : from) {
            if (std::none_of(other.begin(), other.end(), [&label](const TRect& r) { return Same(r, label); }))
                stale.push_back(TRect{label.left - 8, label.top - 1, label.right + 8, label.bottom + 1});
        }
    };
    addMissing(previous, current);
    addMissing(current, previous);
    return stale;
}
