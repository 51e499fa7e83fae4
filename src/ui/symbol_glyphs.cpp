/*
 * Gives each map symbol a look: the name of a glyph, short letters and a colour. Garmin codes are
 * searched in one table of complete looks. An APRS index is first split into a table and a code
 * character, and that character is then searched in the chosen table. All tables are constants
 * built at compile time, so lookups share no changing state and can run in any order. Both
 * functions return a usable look for unknown input too, so callers need no error path.
 */
#include "ui/symbol_glyphs.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Colours by kind of place.
constexpr std::uint32_t kMarine = 0x1565C0;
// The Garmin table also writes this value as a plain number, for instance in entries 3 and 16, so
// a change here leaves those as they are.
constexpr std::uint32_t kDanger = 0xC62828;
// Same value as the plain number in Garmin entries 2 and 15, which do not follow a change made
// here.
constexpr std::uint32_t kService = 0x2E7D32;
constexpr std::uint32_t kTravel = 0x6A1B9A;
constexpr std::uint32_t kPlace = 0x5D4037;
constexpr std::uint32_t kAir = 0x00838F;
// Also the colour of the fallbacks: the "?" for an unknown Garmin code and the empty look for an
// APRS index out of range.
constexpr std::uint32_t kPlain = 0x37474F;
// Used by the APRS tables; Garmin entry 28 has the same value as a number of its own.
constexpr std::uint32_t kWeather = 0xEF6C00;

// One row of the Garmin table. The codes come in blocks with wide gaps, such as 37 to 150 and 179
// to 8192, so the table is searched by code and cannot be indexed with it.
struct TGarminEntry {
    // The search key. The search stops at the first match, so a second row with the same code
    // would never be found.
    int code;
    // Glyph name, letters and colour, then a flag that is set in the two rows where both texts are
    // empty, 20 and 168. Rows with an empty glyph name have just their letters. Some rows differ
    // in colour alone, such as 2 and 3 or the "B" rows, so recolouring one can make two symbols
    // look the same.
    TSymbolGlyph look;
};

// The Garmin waypoint symbol codes with the meaning their public names give them.
constexpr TGarminEntry kGarmin[] = {
    {0, {"anchor", "An", kMarine}},
    {1, {"bell", "Be", kMarine}},
    {2, {"diamond", "Di", 0x2E7D32}},
    {3, {"diamond", "Di", 0xC62828}},
    {4, {"", "D1", kMarine}},
    {5, {"", "D2", kMarine}},
    {6, {"currency-usd", "$", kService}},
    {7, {"fish", "Fi", kMarine}},
    {8, {"gas-station", "Fu", kService}},
    {9, {"bullhorn", "Ho", kMarine}},
    {10, {"home", "Ho", kPlace}},
    {11, {"silverware", "Re", kService}},
    {12, {"lightbulb", "Li", kMarine}},
    {13, {"glass-mug", "Ba", kService}},
    {14, {"", "Sk", kDanger}},
    {15, {"checkbox-blank", "Sq", 0x2E7D32}},
    {16, {"checkbox-blank", "Sq", 0xC62828}},
    {17, {"", "B", 0xECEFF1}},
    {18, {"checkbox-blank-circle", "Wp", kPlain}},
    {19, {"", "Wk", kMarine}},
    {20, {"", "", kPlain, true}},
    {21, {"human-handsup", "MO", kDanger}},
    {22, {"", "B", 0xFFB300}},
    {23, {"", "B", 0x212121}},
    {24, {"", "B", 0x1565C0}},
    {25, {"", "B", 0x2E7D32}},
    {26, {"", "GR", 0x2E7D32}},
    {27, {"", "GW", 0x2E7D32}},
    {28, {"", "B", 0xEF6C00}},
    {29, {"", "B", 0xC62828}},
    {30, {"", "RG", 0xC62828}},
    {31, {"", "RW", 0xC62828}},
    {32, {"", "B", 0x6A1B9A}},
    {33, {"", "B", 0xECEFF1}},
    {34, {"", "WG", 0xECEFF1}},
    {35, {"", "WR", 0xECEFF1}},
    {36, {"checkbox-blank-circle", "Do", 0xFAFAFA}},
    {37, {"radio-tower", "RB", kMarine}},
    {150, {"ferry", "BR", kMarine}},
    {151, {"tent", "Ca", kService}},
    {152, {"human-male-female", "WC", kService}},
    {153, {"water", "Sh", kService}},
    {154, {"cup-water", "DW", kService}},
    {155, {"phone", "Ph", kService}},
    {156, {"hospital", "+", kDanger}},
    {157, {"information", "i", kService}},
    {158, {"parking", "P", kService}},
    {159, {"pine-tree", "Pk", 0x2E7D32}},
    {160, {"food", "Pi", kService}},
    {161, {"binoculars", "Sc", kPlace}},
    {162, {"", "Sk", kService}},
    {163, {"swim", "Sw", kMarine}},
    {164, {"", "Dm", kMarine}},
    {165, {"octagon", "CA", kDanger}},
    {166, {"alert", "!", kDanger}},
    {167, {"block-helper", "RA", kDanger}},
    {168, {"", "", kPlain, true}},
    {169, {"soccer", "Ba", kService}},
    {170, {"car", "Ca", kTravel}},
    {171, {"paw", "Hu", kPlace}},
    {172, {"cart", "Sh", kService}},
    {173, {"hotel", "Lo", kService}},
    {174, {"", "Mi", kPlace}},
    {175, {"walk", "TH", kTravel}},
    {176, {"truck", "TS", kTravel}},
    {177, {"exit-to-app", "Ex", kTravel}},
    {178, {"flag", "Fl", kDanger}},
    {179, {"close-circle", "X", kPlain}},
    {8192, {"highway", "IH", kTravel}},
    {8193, {"highway", "US", kTravel}},
    {8194, {"road", "SH", kTravel}},
    {8195, {"", "Mi", kTravel}},
    {8196, {"history", "TB", kPlain}},
    {8197, {"", "Go", kService}},
    {8198, {"home-modern", "SC", kPlace}},
    {8199, {"domain", "MC", kPlace}},
    {8200, {"city", "LC", kPlace}},
    {8201, {"highway", "Fw", kTravel}},
    {8202, {"", "NH", kTravel}},
    {8203, {"", "Cp", kPlace}},
    {8204, {"castle", "AP", kService}},
    {8205, {"bowling", "Bo", kService}},
    {8206, {"key", "CR", kTravel}},
    {8207, {"wrench", "Re", kTravel}},
    {8208, {"food", "FF", kService}},
    {8209, {"dumbbell", "Fi", kService}},
    {8210, {"movie", "Mo", kService}},
    {8211, {"bank", "Mu", kService}},
    {8212, {"pharmacy", "Rx", kService}},
    {8213, {"pizza", "Pz", kService}},
    {8214, {"email", "PO", kService}},
    {8215, {"", "RV", kTravel}},
    {8216, {"school", "Sc", kService}},
    {8217, {"trophy", "St", kService}},
    {8218, {"store", "St", kService}},
    {8219, {"panda", "Zo", kService}},
    {8220, {"gas-station", "G+", kService}},
    {8221, {"emoticon", "Th", kService}},
    {8222, {"directions-fork", "RI", kTravel}},
    {8223, {"", "SI", kTravel}},
    {8226, {"weight", "WS", kTravel}},
    {8227, {"cash", "TB", kTravel}},
    {8228, {"elevation-rise", "El", kPlace}},
    {8229, {"", "Ex", kTravel}},
    {8230, {"factory", "MM", kPlace}},
    {8231, {"water", "Wa", kMarine}},
    {8232, {"terrain", "La", kPlace}},
    {8233, {"bridge", "Br", kPlace}},
    {8234, {"office", "Bu", kPlace}},
    {8235, {"", "Ce", kPlace}},
    {8236, {"church", "Ch", kPlace}},
    {8237, {"", "Cv", kPlace}},
    {8238, {"", "Xg", kTravel}},
    {8239, {"castle", "HT", kPlace}},
    {8240, {"", "Lv", kPlace}},
    {8241, {"shield", "Mi", kPlace}},
    {8242, {"oil", "Oi", kPlace}},
    {8243, {"", "Tu", kTravel}},
    {8244, {"beach", "Be", kMarine}},
    {8245, {"tree", "Fo", 0x2E7D32}},
    {8246, {"image-filter-hdr", "Su", kPlace}},
    {8247, {"", "RI", kTravel}},
    {8248, {"", "Ex", kTravel}},
    {8249, {"certificate", "Bd", kDanger}},
    {8250, {"cards", "Ca", kService}},
    {8251, {"", "Sk", kService}},
    {8252, {"", "IS", kService}},
    {8253, {"truck", "Wr", kDanger}},
    {8254, {"", "Bo", kPlace}},
    {16384, {"airplane", "Ai", kAir}},
    {16385, {"triangle", "In", kAir}},
    {16386, {"radio-tower", "ND", kAir}},
    {16387, {"hexagon", "VO", kAir}},
    {16388, {"", "H", kAir}},
    {16389, {"airplane-landing", "Pr", kAir}},
    {16390, {"airplane-landing", "SF", kAir}},
    {16391, {"radio-tower", "TT", kAir}},
    {16392, {"access-point", "ST", kAir}},
    {16393, {"airplane-takeoff", "Gl", kAir}},
    {16394, {"", "UL", kAir}},
    {16395, {"", "Pa", kAir}},
    {16396, {"hexagon", "VT", kAir}},
    {16397, {"hexagon-outline", "VD", kAir}},
    {16398, {"triangle-outline", "FA", kAir}},
    {16399, {"radio", "LO", kAir}},
    {16400, {"map-marker", "MP", kAir}},
    {16401, {"hexagon", "TA", kAir}},
    {16402, {"ferry", "SP", kAir}},
};

// APRS symbols by table and code character, after the published symbol tables.
struct TAprsEntry {
    // The character within its table. It doubles as the letter of the look, which is why these
    // rows have no letters of their own, unlike the Garmin ones.
    char code;
    // Views a string literal, which lives as long as the program, so looks returned to callers can
    // hold on to it.
    std::string_view glyph;
    std::uint32_t colour;
};

// Characters without a row, such as '%', are allowed: AprsSymbolGlyph then falls back to the
// character itself. The rows stand in character order for the reader; the search does not depend
// on it.
constexpr TAprsEntry kAprsPrimary[] = {
    {'!', "security", kDanger},
    {'#', "access-point-network", kAir},
    {'$', "phone", kService},
    {'\'', "airplane", kAir},
    {')', "wheelchair-accessibility", kService},
    {'+', "hospital", kDanger},
    {'-', "home", kPlace},
    {'.', "close", kPlain},
    {'/', "checkbox-blank-circle", kDanger},
    {':', "fire", kDanger},
    {';', "tent", kService},
    {'<', "motorbike", kTravel},
    {'=', "train", kTravel},
    {'>', "car", kTravel},
    {'?', "server", kPlain},
    {'@', "weather-windy", kWeather},
    {'A', "hospital-building", kDanger},
    {'B', "forum", kPlain},
    {'C', "rowing", kMarine},
    {'E', "eye", kPlain},
    {'G', "grid", kPlain},
    {'H', "hotel", kService},
    {'I', "lan", kPlain},
    {'K', "school", kService},
    {'L', "laptop", kPlain},
    {'O', "airballoon", kAir},
    {'P', "security", kDanger},
    {'S', "rocket", kAir},
    {'T', "television", kPlain},
    {'U', "bus", kTravel},
    {'W', "weather-cloudy", kWeather},
    {'Y', "ferry", kMarine},
    {'[', "run", kTravel},
    {']', "email", kService},
    {'^', "airplane", kAir},
    {'_', "weather-partlycloudy", kWeather},
    {'`', "satellite", kPlain},
    {'a', "ambulance", kDanger},
    {'b', "bike", kTravel},
    {'d', "fire", kDanger},
    {'f', "truck", kDanger},
    {'h', "hospital", kDanger},
    {'j', "car", kTravel},
    {'k', "truck", kTravel},
    {'l', "laptop", kPlain},
    {'n', "access-point", kAir},
    {'p', "paw", kPlace},
    {'r', "radio-tower", kAir},
    {'s', "ferry", kMarine},
    {'t', "gas-station", kService},
    {'u', "truck", kTravel},
    {'v', "bus", kTravel},
    {'w', "water", kMarine},
    {'y', "access-point", kAir},
};

// The same character can look different here: 'O' is a rocket and not a balloon, 'h' a store and
// not a hospital. A new symbol must therefore go into the table it belongs to.
constexpr TAprsEntry kAprsAlternate[] = {
    {'!', "alert", kDanger},
    {'$', "bank", kService},
    {'(', "weather-cloudy", kWeather},
    {'*', "weather-snowy", kWeather},
    {'+', "church", kPlace},
    {'-', "home", kPlace},
    {'8', "wifi", kPlain},
    {'9', "gas-station", kService},
    {':', "weather-hail", kWeather},
    {';', "pine-tree", kService},
    {'>', "car", kTravel},
    {'?', "information", kService},
    {'@', "weather-windy", kWeather},
    {'C', "ferry", kMarine},
    {'H', "weather-fog", kWeather},
    {'I', "weather-rainy", kWeather},
    {'J', "weather-lightning", kWeather},
    {'K', "radio-handheld", kPlain},
    {'O', "rocket", kAir},
    {'P', "parking", kService},
    {'R', "silverware", kService},
    {'S', "satellite", kPlain},
    {'T', "weather-lightning", kWeather},
    {'U', "weather-sunny", kWeather},
    {'W', "weather-cloudy", kWeather},
    {'X', "pharmacy", kService},
    {'^', "airplane", kAir},
    {'`', "weather-pouring", kWeather},
    {'h', "store", kService},
    {'k', "car", kTravel},
    {'n', "triangle", kPlain},
    {'o', "checkbox-blank-circle-outline", kPlain},
    {'r', "human-male-female", kService},
    {'s', "ferry", kMarine},
    {'u', "truck", kTravel},
    {'v', "bus", kTravel},
    {'w', "water", kMarine},
    {'z', "home", kPlace},
    {'{', "weather-fog", kWeather},
};

// The code characters as letters of the unmatched APRS symbols.
constexpr std::array<char, 94> MakeCodeCharacters() {
    std::array<char, 94> chars{};
    // Runs from '!' (33) to '~' (126), the printable ASCII characters without the blank, which
    // makes 94.
    for (int i = 0; i < 94; ++i)
        chars[static_cast<std::size_t>(i)] = static_cast<char>('!' + i);
    return chars;
}
// Kept at namespace scope because AprsSymbolGlyph returns views into it; a local array would leave
// those views dangling.
constexpr std::array<char, 94> kCodeCharacters = MakeCodeCharacters();

} // namespace

// Scans the table from the start: code 8 gives the "gas-station" glyph with the letters "Fu". A
// code from a gap, such as 8224, or a negative one ends up at the "?" look.
TSymbolGlyph GarminSymbolGlyph(int code) {
    const auto at = std::find_if(std::begin(kGarmin), std::end(kGarmin),
                                 [code](const TGarminEntry& e) { return e.code == code; });
    if (at == std::end(kGarmin)) return {"", "?", kPlain};
    return at->look;
}

// Indices 0 to 93 stand for the primary table and 100 to 193 for the alternate one; 94 to 99
// belong to neither. Index 46 is 'O' in the primary table and gives "airballoon", while 146 is 'O'
// in the alternate table and gives "rocket".
TSymbolGlyph AprsSymbolGlyph(int index) {
    const bool alternate = index >= 100;
    const int offset = alternate ? index - 100 : index;
    // Must come before the array accesses below, which do not check offset themselves. A negative
    // index is caught here as well, since it counts as primary and leaves offset negative.
    if (index < 0 || offset < 0 || offset >= 94 || index >= kAprsSymbolCount) return {"", "", kPlain, true};
    const char code = kCodeCharacters[static_cast<std::size_t>(offset)];
    // A view of exactly one character inside the array. No zero follows it, so it has to be read
    // by its length and not as a C string.
    const std::string_view letters(&kCodeCharacters[static_cast<std::size_t>(offset)], 1);
    // The two tables differ in length, but their begin and end are plain pointers of one type,
    // which lets a single search serve both. first and last must come from the same table.
    const auto* first = alternate ? std::begin(kAprsAlternate) : std::begin(kAprsPrimary);
    const auto* last = alternate ? std::end(kAprsAlternate) : std::end(kAprsPrimary);
    const auto at = std::find_if(first, last, [code](const TAprsEntry& e) { return e.code == code; });
    // Unmatched symbols of the alternate table show their character on a dark disc.
    if (at == last) return {"", letters, alternate ? 0x455A64u : 0x1E88E5u};
    // The letter goes along with a matched glyph too, so the caller has both to draw with.
    return {at->glyph, letters, at->colour};
}
