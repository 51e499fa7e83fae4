/*
 * Gives grid types their display names and short codes through tables indexed by the type value. A
 * new type needs an entry at the same position in both tables, together with a higher
 * GridTypeCount.
 */
#include "geodesy/grid_type.h"

#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "geodesy/angle_text.h"

namespace {

// The string-table names of the grid types, by type; latitude/longitude is named by its degree format.
constexpr int kNameIds[GridTypeCount] = {strid::GridUtmUps,
                                         strid::GridFrenchLambert,
                                         0,
                                         strid::GridFrenchLambertIIExtended,
                                         strid::GridSwiss,
                                         strid::GridBritish,
                                         strid::GridBelgianLambert,
                                         strid::GridDutchRd};

} // namespace

std::string GetGridTypeName(TGridType type) {
    // Must come before the table lookup, as the table holds 0 instead of a string id for this
    // type.
    if (type == GridLatLon) return GetDegreeFormatName(static_cast<TDegreeFormat>(GetOptions().DegreeUnit));
    // The type is unsigned, so this upper bound alone keeps the index inside the table.
    if (type >= GridTypeCount) return "?";
    return LoadStr(kNameIds[type]);
}

std::string GetGridTypeCode(TGridType type) {
    static const char* const codes[GridTypeCount] = {"UTM", "L", "d°", "L2E", "CH", "BNG", "LB", "RD"};
    return type < GridTypeCount ? codes[type] : "?";
}

void FillGridTypeList(std::vector<std::string>& list) {
    // Counting up from 0 makes the position in an initially empty list equal the type.
    for (TGridType t = 0; t < GridTypeCount; ++t)
        list.push_back(GetGridTypeName(t));
}
