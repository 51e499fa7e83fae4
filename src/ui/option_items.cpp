/*
 * Holds two constant tables that tie the text of each colour or size item to the TOptions field it
 * edits. Callers get the tables as spans and reach the value through the pointer to member, so one
 * loop can show and edit the whole list without a case per option. OptionItemTableText turns an
 * item's text description into words, and ClampOptionSize bounds a size before it is stored.
 */
#include "ui/option_items.h"

#include "foundation/string_ids.h"
#include "foundation/string_table.h"

#include <algorithm>

namespace {

// The order here is the order of the list. An item with only a string number has an empty literal
// and no component, so nothing replaces a string the table lacks; "Route", "Points", "Beacons" and
// "Records" carry a literal and a component name as well.
constexpr TColourOptionItem kColours[] = {
    {{strid::TabRoute, "Route", "tabRoute"}, &TOptions::RouteColor},
    {{strid::ColourOtherRoutes}, &TOptions::TripDefaultColor},
    {{-1, "Points", "grpPoints"}, &TOptions::PointColor},
    {{strid::ColourCurrentPoint}, &TOptions::CurrentPointColor},
    {{strid::TabBeacons, "Beacons", "tabBalises"}, &TOptions::BaliseColor},
    {{strid::ColourCurrentBeacon}, &TOptions::CurrentBaliseColor},
    {{strid::ColourPointsText}, &TOptions::TextColor},
    {{strid::ColourCurrentPointText}, &TOptions::CurrentTextColor},
    {{strid::ColourBeaconText}, &TOptions::BaliseTextColor},
    {{strid::ColourCurrentBeaconText}, &TOptions::CurrentBaliseTextColor},
    {{strid::ColourPointsTextBackground}, &TOptions::BackTextColor},
    {{strid::ColourNoteFlagSquare}, &TOptions::NoteSquareColor},
    {{strid::ColourElevationCurve}, &TOptions::CurveColor},
    {{strid::ColourElevationCurveGrid}, &TOptions::GridColor},
    {{strid::ColourGpsRealTimePosition}, &TOptions::RealTimeGPSColor},
    {{strid::ColourGpsGrid}, &TOptions::GeoGridColor},
    {{strid::ColourGridOverlay}, &TOptions::SpecialGridColor},
    {{strid::ColourSpeedVector}, &TOptions::SpeedVectorColor},
    {{strid::TabRecords, "Records", "tabReleve"}, &TOptions::ReleveColor},
    {{strid::ColourCurrentRecord}, &TOptions::CurrentReleveColor},
    {{strid::ColourMobiles}, &TOptions::MobileColor},
    {{strid::ColourCurrentMobile}, &TOptions::CurrentMobileColor},
    {{strid::ColourMobileText}, &TOptions::MobileTextColor},
    {{strid::ColourCurrentMobileText}, &TOptions::CurrentMobileTextColor},
    {{strid::ColourMobileBackground}, &TOptions::MobileLabelBackColor},
    {{strid::ColourCurrentMobileBackground}, &TOptions::CurrentMobileLabelBackColor},
};

// These fields are std::int16_t, unlike the 32-bit colours, hence a separate item type. The
// entries with -1 have no string number, so their literal is shown whatever the string table
// holds.
constexpr TSizeOptionItem kSizes[] = {
    {{strid::SizeRouteThickness}, &TOptions::PenWidth},
    {{strid::SizeOtherRouteThickness}, &TOptions::TripPenWidth},
    {{strid::SizeReleveThickness}, &TOptions::RelevePenWidth},
    {{strid::SizeCurrentReleveThickness}, &TOptions::CurrentRelevePenWidth},
    {{-1, "Mobiles"}, &TOptions::MobileSize},
    {{-1, "Mobile courant"}, &TOptions::CurrentMobileSize},
    {{-1, "Épaisseur mobiles"}, &TOptions::MobileWidth},
    {{strid::SizePointSize}, &TOptions::PointSize},
    {{strid::SizeCurrentPointSize}, &TOptions::CurrentPointSize},
    {{strid::SizeFontSize}, &TOptions::FontSize},
    {{strid::SizeBackTextOffset}, &TOptions::BackTextOffset},
    {{strid::SizeCurveThickness}, &TOptions::CurveWidth},
    {{strid::SizeBeaconCircle}, &TOptions::BaliseSize},
    {{strid::SizeCurrentBeaconCircle}, &TOptions::CurrentBaliseSize},
    {{strid::SizeBeaconCircleThickness}, &TOptions::BaliseWidth},
    {{strid::SizeBeaconCrossThickness}, &TOptions::BaliseCrossWidth},
    {{strid::SizeSymbolPercent}, &TOptions::SymbolZoomPercent},
    {{strid::SizeScaleCrosses}, &TOptions::ScalerCrosses},
    {{strid::SizeGpsGridWidth}, &TOptions::GeoGridPenWidth},
    {{strid::SizeCreationLine}, &TOptions::CreationLineWidth},
    {{strid::OptionRealTimePosition}, &TOptions::RTPositionSize},
    {{strid::SizeSpeedVectorLength}, &TOptions::SpeedVectorRatio},
};

} // namespace

// The span views a constant array with static storage, so it stays valid for the whole run and
// callers need not copy it.
std::span<const TColourOptionItem> ColourOptionItems() {
    return kColours;
}

std::span<const TSizeOptionItem> SizeOptionItems() {
    return kSizes;
}

// A string number from 0 up is looked up first; -1 goes straight to the literal.
std::string OptionItemTableText(const TOptionItemText& text) {
    if (text.textId >= 0) {
        std::string s = LoadStr(text.textId);
        // An empty table string counts as missing: the item of TabRoute then falls back to
        // "Route".
        if (!s.empty()) return s;
    }
    return text.literal;
}

// Negative sizes draw nothing sensible (negative pens and fonts), so the page keeps them out.
int ClampOptionSize(int value) {
    // Both bounds are allowed values and fit the std::int16_t fields: -5 becomes 0, 999 stays,
    // 1200 becomes 999.
    return std::clamp(value, kMinOptionSize, kMaxOptionSize);
}
