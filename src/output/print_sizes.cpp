/*
 * Rescales the size fields of the options for paper, for an enlarged picture or for a small
 * preview. The three Scale functions overwrite the fields in place, so calling one twice would
 * scale twice; the two drawing functions guard against this with a SizeSaver around the scaling
 * and the drawing. Label offsets are scaled by a fraction, LabelScaleNum over LabelScaleDen, which
 * each function sets anew.
 */
#include "output/print_sizes.h"

#include "foundation/options.h"
#include "foundation/pixel.h"
#include "foundation/print_params.h"
#include "output/route_map.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The fields are 16 bits: a large percentage or resolution must not wrap to a
// negative size, so the products are held at the field's limits.
std::int16_t Clamp16(long long value) {
    return static_cast<std::int16_t>(std::clamp<long long>(value, std::numeric_limits<std::int16_t>::min(),
                                                           std::numeric_limits<std::int16_t>::max()));
}

void Multiply(std::int16_t& field, long long factor) {
    // The product is formed in long long, so the clamp sees its true value: 200 times 200 is 40000
    // and is held at 32767.
    field = Clamp16(field * factor);
}

} // namespace

void ScaleSizesForPrinter(TOptions& o, int sizePercent, double pixelsPerMm) {
    const double f = sizePercent * 0.01;
    const double p = pixelsPerMm;
    // The factors are whole pixels. At 100 percent and 10 pixels per mm, k is 2, so a pen of 3
    // becomes 6 pixels, which is 0.6 mm.
    const long long k = ToPixel(f * p * 0.2);
    const long long g = ToPixel(f * p * 0.3333333333333333);
    const long long s = ToPixel(f * p * 0.23809523809523808);

    for (std::int16_t* field :
         {&o.PenWidth, &o.TripPenWidth, &o.RelevePenWidth, &o.PointSize, &o.BackTextOffset, &o.BaliseSize,
          &o.BaliseWidth, &o.BaliseCrossWidth, &o.MobileSize, &o.MobileWidth, &o.ScalerCrosses})
        Multiply(*field, k);
    // The current sizes are copied from the fields just scaled, so this must follow the loop.
    o.CurrentRelevePenWidth = o.RelevePenWidth;
    o.CurrentPointSize = o.PointSize;
    o.CurrentBaliseSize = o.BaliseSize;
    o.CurrentMobileSize = o.MobileSize;
    // The font takes the percentage alone, without the resolution: 10 at 150 percent becomes 15.
    o.FontSize = Clamp16(static_cast<long long>(sizePercent) * o.FontSize / 100);
    Multiply(o.SymbolZoomPercent, s);
    Multiply(o.GeoGridPenWidth, g);
    o.LabelScaleNum = Clamp16(ToPixel(f * p));
    o.LabelScaleDen = 4;
}

void ScaleSizesForPicture(TOptions& o, double factor) {
    // Written as a negation so that a NaN factor also returns here, with nothing changed.
    if (!(factor > 1.0)) return;
    const auto scale = [factor](std::int16_t& field) { field = Clamp16(std::llround(field * factor)); };
    for (std::int16_t* field :
         {&o.PenWidth, &o.TripPenWidth, &o.RelevePenWidth, &o.CurrentRelevePenWidth, &o.FontSize,
          &o.PointSize, &o.BackTextOffset, &o.CurrentPointSize, &o.BaliseSize, &o.CurrentBaliseSize,
          &o.BaliseWidth, &o.BaliseCrossWidth, &o.MobileSize, &o.CurrentMobileSize, &o.MobileWidth,
          &o.SymbolZoomPercent, &o.GeoGridPenWidth, &o.RTPositionSize, &o.ScalerCrosses})
        scale(*field);
    // The fraction keeps two decimals of the factor: 2.5 becomes 250 / 100.
    o.LabelScaleNum = Clamp16(std::llround(factor * 100));
    o.LabelScaleDen = 100;
}

void ScaleSizesForPreview(TOptions& o, int previewWidth, const TPrintParams& params) {
    const long long w = previewWidth;
    const long long q = params.SizePercent;

    // The font is capped at a fiftieth of the width before the percentage applies: at 100 percent,
    // 12 stays 12 on a preview 1000 wide and becomes 8 on one 400 wide. The result is at least 1.
    o.FontSize = Clamp16(std::max(1LL, q * std::min<long long>(o.FontSize, w / 50) / 100));
    o.LabelScaleNum = Clamp16(q * w / 100);
    o.LabelScaleDen = 1350;
    o.PenWidth = Clamp16(q * o.PenWidth / 200);
    o.TripPenWidth = Clamp16(q * o.TripPenWidth / 200);
    o.RelevePenWidth = Clamp16(q * o.RelevePenWidth / 300);
    o.CurrentRelevePenWidth = Clamp16(q * o.CurrentRelevePenWidth / 300);
    o.PointSize = 0;
    o.BackTextOffset = 0;
    o.CurrentPointSize = 0;
    o.BaliseWidth = Clamp16(2 * q / 100);
    // A width of 0 stays 0 rather than being given the preview's width.
    if (o.BaliseCrossWidth != 0) o.BaliseCrossWidth = Clamp16(2 * q / 100);
    // Sizes shrink below a width of 800 and never grow above it: at 100 percent, 10 becomes 5 at
    // 400 wide and stays 10 at 1600.
    o.BaliseSize = Clamp16(q * std::min<long long>(o.BaliseSize, o.BaliseSize * w / 800) / 100);
    o.CurrentBaliseSize = o.BaliseSize;
    o.MobileWidth = Clamp16(2 * q / 100);
    o.MobileSize = Clamp16(q * std::min<long long>(o.MobileSize, o.MobileSize * w / 800) / 100);
    o.CurrentMobileSize = o.MobileSize;
    o.SymbolZoomPercent = Clamp16(50 * q / 100);
    o.GeoGridPenWidth = Clamp16(q / 100);
    o.ScalerCrosses = Clamp16(2 * q / 100);
}

bool DrawRouteMapPreview(TRoute& route, TCanvas& canvas, int width, int height, const TPrintParams& params) {
    TOptions& options = GetOptions();
    const TOptions::SizeSaver sizes(&options);
    ScaleSizesForPreview(options, width, params);
    return DrawRouteMap(route, &canvas, width, height, params);
}

bool DrawRouteMapOnSheet(TRoute& route, TCanvas& canvas, int width, int height, const TPrintParams& params) {
    TOptions& options = GetOptions();
    const TOptions::SizeSaver sizes(&options);
    // Read before the preview scaling, which overwrites the font size with its capped value.
    const std::int16_t fontSize = options.FontSize;
    ScaleSizesForPreview(options, width, params);
    options.FontSize = Clamp16(static_cast<long long>(params.SizePercent) * fontSize / 100); // as printed
    return DrawRouteMap(route, &canvas, width, height, params);
}
