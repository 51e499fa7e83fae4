/*
 * Builds the list of grids by copying the document's calibration and restating its origin in each
 * grid type, then converts positions between the document and one of those formats. The origin
 * passes through a TSemicircle, which serves as the common form for every variant. Reading text
 * goes through ReadGridPos first, so both parse functions interpret it the same way.
 */
#include "ui/coordinate_formats.h"

#include "calibration/grid_conversion.h"
#include "calibration/position_domain.h"
#include "calibration/scaler.h"
#include "foundation/options.h"
#include "geodesy/grid_domain.h"

namespace {

std::unique_ptr<TScaler> CopyOf(const TScaler& source) {
    auto copy = std::make_unique<TScaler>(TScaler::WithoutPlugin{});
    copy->Assign(source);
    return copy;
}

// The first of two equal grids stays, so the order of the calls decides which variant is listed.
void AppendUnlessKnown(TCoordinateFormats& formats, std::unique_ptr<TScaler> variant) {
    for (const auto& f : formats)
        if (f->IsSameGrid(*variant)) return;
    formats.push_back(std::move(variant));
}

} // namespace

void BuildCoordinateFormats(const TScaler& document, TCoordinateFormats& formats) {
    formats.clear();
    formats.push_back(CopyOf(document));
    if (!document.IsCalibrated()) return;
    TSemicircle gps;
    // Without a geographic origin no other grid can be derived, and the list keeps only the
    // document's copy.
    if (!document.origin.GetSemicircle(gps, document.GridSystem())) return;
    const std::int16_t datums[3] = {document.datum, GetOptions().DefaultDatum, DatumWGS84};
    for (int t = 0; t < GridTypeCount; ++t) {
        const TGridType type = static_cast<TGridType>(t);
        const int variants = type == GridUTM || type == GridLatLon ? 3 : 1;
        for (int v = 0; v < variants; ++v) {
            auto variant = CopyOf(document);
            variant->origin.gridType = type;
            variant->fitted = false;
            if (variants == 3) variant->datum = datums[v];
            if (type != GridLatLon) variant->keepsGeographic = false;
            // The type and datum must be set before this call, because GridSystem() is read from
            // the variant to place the origin.
            variant->origin.SetSemicircle(gps, variant->GridSystem());
            AppendUnlessKnown(formats, std::move(variant));
        }
    }
}

void FormatPosition(const TScaler& document, const TScaler& format, const TPos& pos, std::string& xText,
                    std::string& yText) {
    TGridPos grid;
    ConvertPosToGrid(grid, pos, document, format);
    grid.Format(xText, yText, format.datum);
}

namespace {

TGridPos ReadGridPos(const TScaler& format, const std::string& xText, const std::string& yText) {
    TGridPos grid;
    grid.gridType = format.GridType();
    // The grid type and square come from the format and are in place before Parse reads the texts.
    std::copy(format.origin.square, format.origin.square + 3, grid.square);
    grid.Parse(xText, yText, format.datum);
    return grid;
}

} // namespace

void ParsePosition(const TScaler& document, const TScaler& format, const std::string& xText,
                   const std::string& yText, TPos& pos) {
    ConvertGridToPos(ReadGridPos(format, xText, yText), pos, document, format);
}

bool ParsedPositionNamesAPlace(const TScaler& document, const TScaler& format, const std::string& xText,
                               const std::string& yText, TPos& pos) {
    const TGridPos grid = ReadGridPos(format, xText, yText);
    // A refusal here leaves pos untouched, while one from the last check comes after pos was
    // written.
    if (!GridPosNamesAPlace(grid, format.GridSystem())) return false;
    ConvertGridToPos(grid, pos, document, format);
    return PositionNamesAPlace(pos, document);
}
