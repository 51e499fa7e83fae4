#include "geodesy/grid_type.h"

#include "foundation/options.h"
#include "foundation/string_table.h"
#include "geodesy/angle_text.h"

namespace {

constexpr int kFirstNameId = 31300; // + grid type

} // namespace

std::string GetGridTypeName(TGridType type) {
    if (type == GridLatLon) return GetDegreeFormatName(static_cast<TDegreeFormat>(GetOptions().DegreeUnit));
    if (type >= GridTypeCount) return "?";
    return LoadStr(kFirstNameId + type);
}

std::string GetGridTypeCode(TGridType type) {
    static const char* const codes[GridTypeCount] = {"UTM", "L", "d°", "L2E", "CH", "BNG", "LB", "RD"};
    return type < GridTypeCount ? codes[type] : "?";
}

void FillGridTypeList(std::vector<std::string>& list) {
    for (TGridType t = 0; t < GridTypeCount; ++t)
        list.push_back(GetGridTypeName(t));
}
