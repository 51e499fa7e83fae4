/*
 * Keeps the zoom steps as percent texts and parses the factors out of them, so each step is
 * defined once. A zoom is matched back to a step by its formatted text or by the nearest factor.
 * ItemText clamps a bad index; failed lookups return -1.
 */
#include "ui/zoom_steps.h"

#include "foundation/number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace zoomSteps {
namespace {

constexpr std::array<std::string_view, kCount> kTexts = {
    "0.1 %", "0.25 %", "0.5 %",  "1 %",    "1.25 %", "2.5 %",  "5 %",   "10 %",
    "25 %",  "50 %",   "100 %",  "200 %",  "300 %",  "400 %",  "500 %", "600 %",
    "800 %", "1000 %", "1200 %", "1400 %", "1600 %", "1800 %", "2000 %"};

// The largest zoom a selection rectangle may ask for.
constexpr double kRubberBandZoomLimit = 3.0;

} // namespace

std::string_view ItemText(int index) {
    return kTexts[static_cast<std::size_t>(Clamp(index))];
}

double FactorFromText(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    double value = 0.0;
    // Parsing stops at the first character after the number, so "25 %" gives 0.25; unreadable text
    // counts as 1 %.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) return 0.01;
    return value * 0.01;
}

double FactorOf(int index) {
    return FactorFromText(ItemText(index));
}

std::string TextOfZoom(double zoom) {
    return qorUtil::FormatDouble(zoom * 100.0) + " %";
}

int IndexOfZoom(double zoom) {
    const std::string text = TextOfZoom(zoom);
    const auto at = std::find(kTexts.begin(), kTexts.end(), text);
    return at == kTexts.end() ? -1 : static_cast<int>(at - kTexts.begin());
}

int ClosestIndex(double wanted) {
    int best = 0;
    // A tie keeps the lower step: 0.75 gives 50 %, not 100 %.
    for (int i = 1; i < kCount; ++i)
        if (std::fabs(FactorOf(i) - wanted) < std::fabs(FactorOf(best) - wanted)) best = i;
    return best;
}

int RubberBandIndex(double zoom, int viewWidth, int viewHeight, int bandWidth, int bandHeight) {
    if (bandWidth <= 0 || bandHeight <= 0) return -1;
    // The band's longer side decides: 400 x 300 in an 800 x 600 view at zoom 1 gives 2.0.
    const double ratio =
        bandWidth <= bandHeight ? double(viewHeight) / bandHeight : double(viewWidth) / bandWidth;
    const double wanted = zoom * ratio;
    if (wanted > kRubberBandZoomLimit) return -1;
    return ClosestIndex(wanted);
}

int Clamp(int index) {
    return std::clamp(index, 0, kCount - 1);
}

double StartZoom(double lastZoom) {
    // NaN would pass through the clamp unchanged.
    if (std::isnan(lastZoom) || qorUtil::IsZero(lastZoom)) return 1.0;
    return std::clamp(lastZoom, FactorOf(0), FactorOf(kCount - 1));
}

} // namespace zoomSteps
