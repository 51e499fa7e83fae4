/*
 * Translates between symbol codes and their positions in a receiver's list, and fills the lists a
 * user picks models and symbols from. SetSymbolSet copies one of the constant tables, or the
 * generated full list, into Codes, and both lookups then work on that copy. The order of a table
 * is therefore its meaning: moving an entry changes the index of the symbols after it.
 * GetSymbolImageIndex goes through the one shared set, so its results follow whatever set was last
 * chosen there.
 */
#include "route/gps_symbols.h"

#include "foundation/string_ids.h"
#include "foundation/string_table.h"

#include <algorithm>
#include <array>
#include <span>

namespace {

constexpr int kGarmin12[] = {18, 10, 8, 170, 7, 150, 0, 19, 177, 14, 178, 151, 179, 171, 156, 8196};
constexpr int kGarminETrex[] = {178, 10,  170, 151, 18,  171, 150, 7,  0,   19, 163,  162,  175,   14,   156,
                                155, 152, 157, 159, 161, 160, 8,   11, 173, 6,  8197, 8234, 16384, 16395};
constexpr int kGarminEMap[] = {
    18,   178,   16384, 8204, 0,    169,   6,    13,   150, 8205, 8233, 8234,  151,   170,  8206,  8207,
    8235, 8236,  8200,  8199, 8198, 8220,  8238, 164,  14,  166,  8218, 154,   8208,  7,    8209,  8245,
    8,    16393, 8197,  173,  171,  157,   8240, 8221, 21,  156,  174,  8210,  8211,  8242, 16395, 159,
    158,  8212,  160,   8213, 8214, 8215,  10,   11,   152, 8226, 161,  8216,  16402, 19,   172,   16392,
    153,  162,   8217,  8246, 163,  16391, 155,  8227, 175, 176,  8243, 16394, 8219};
constexpr int kMagellanColortrak[] = {18, 36, 29, 25, 0,   8246, 3,   2,  1, 14,
                                      5,  7,  10, 4,  170, 151,  150, 11, 8, 159};
constexpr int kMagellanNav600[] = {18, 7, 17, 12, 0, 178, 3, 2, 19, 10, 150, 8, 14, 5, 11};
constexpr int kMagellanMeridian[] = {18, 178, 17, 2, 36, 4, 0, 8237, 7, 16399};
constexpr int kMagellanTrailblazer[] = {18,  178, 17, 2,    36,  4,   0,   8237,  7,  16399,
                                        170, 10,  13, 8246, 165, 159, 154, 16393, 171};
constexpr int kMagellanExplorist[] = {18,  165,   10,    16395, 16384, 8204, 6,   8207, 150,  151,  177,
                                      156, 16386, 25,    8,     8245,  8197, 173, 171,  8200, 12,   8203,
                                      0,   8199,  8211,  14,    159,   8212, 11,  8246, 163,  8215, 8241,
                                      161, 8198,  16398, 8217,  157,   8253, 154, 19,   8219};
constexpr int kMagellanMap330[] = {18,  36,   10,   16395, 16384, 8204, 6,   8207, 150,  151,  177,
                                   156, 8223, 17,   8,     8245,  8197, 173, 7,    8200, 37,   8203,
                                   0,   8199, 8211, 14,    159,   160,  11,  8246, 163,  8215, 171,
                                   161, 8198, 8222, 8217,  157,   8253, 13,  19,   8219};

// Set 5: every code, in increasing order, in runs.
void AppendAllCodes(std::vector<int>& codes) {
    // Both ends of a run are included, which makes 38 + 30 + 32 + 29 + 19 = 148 codes. Code 150
    // follows 37 directly and so has index 38, and 16384 has index 129; widening a run shifts the
    // indices of the later ones.
    constexpr std::array<std::pair<int, int>, 5> runs{
        {{0, 37}, {150, 179}, {8192, 8223}, {8226, 8254}, {16384, 16402}}};
    for (const auto& [first, last] : runs)
        for (int c = first; c <= last; ++c)
            codes.push_back(c);
}

std::span<const int> Table(std::int8_t set) {
    switch (set) {
    case ssGarmin12:
        return kGarmin12;
    case ssGarminETrex:
        return kGarminETrex;
    case ssGarminEMap:
        return kGarminEMap;
    case ssMagellanColortrak:
        return kMagellanColortrak;
    case ssMagellanNav600:
        return kMagellanNav600;
    case ssMagellanMeridian:
        return kMagellanMeridian;
    case ssMagellanTrailblazer:
        return kMagellanTrailblazer;
    case ssMagellanExplorist:
        return kMagellanExplorist;
    case ssMagellanMap330:
        return kMagellanMap330;
    default:
        // An unknown id ends here as well as ssNone and ssAnyCode, and leaves Codes empty. The
        // other spans point into constants with static lifetime, so they stay valid after the
        // return.
        return {};
    }
}

} // namespace

TGPSSymbols::TGPSSymbols(std::int8_t symbolSet) {
    SetSymbolSet(symbolSet);
}

void TGPSSymbols::SetSymbolSet(std::int8_t symbolSet) {
    // AppendAllCodes adds to what is there, so the codes of the former set must go first.
    Codes.clear();
    SymbolSet = symbolSet;
    AnyCode = symbolSet == ssAnyCode;
    if (symbolSet == ssAll) {
        AppendAllCodes(Codes);
    } else {
        const std::span<const int> table = Table(symbolSet);
        Codes.assign(table.begin(), table.end());
    }
}

// Linear search for the code, then for the default. With the eTrex set, 170 gives 2, while 36 is
// not in the table and gives 4, the place of 18.
int TGPSSymbols::CodeToIndex(int code) const {
    // Codes is empty in this mode, so the answer must come before the search; only -1, no symbol,
    // is replaced by the default.
    if (AnyCode) return code == -1 ? kDefaultSymbolCode : code;
    auto at = std::find(Codes.begin(), Codes.end(), code);
    if (at == Codes.end()) at = std::find(Codes.begin(), Codes.end(), kDefaultSymbolCode);
    if (at == Codes.end()) return 0;
    return static_cast<int>(at - Codes.begin());
}

int TGPSSymbols::IndexToCode(int index) const {
    // No bounds apply here: the index is the code, and even -1 is handed back as it is.
    if (AnyCode) return index;
    if (index < 0 || index >= static_cast<int>(Codes.size())) return -1;
    return Codes[static_cast<std::size_t>(index)];
}

TGPSSymbols& GetGPSSymbols() {
    // Built on the first call and shared from then on; a caller that switches the set switches it
    // for all users of this reference.
    static TGPSSymbols symbols(ssGarmin12);
    return symbols;
}

int GetSymbolImageIndex(int symbol, bool aprs) {
    return aprs ? symbol : GetGPSSymbols().CodeToIndex(symbol);
}

void FillSymbolSetList(std::vector<TSymbolListItem>& list) {
    // A row is not a set id: row 3 holds set 6 and set 5 comes last, so a selection must be read
    // from Value.
    list = {
        {"Garmin 12", ssGarmin12},
        {"Garmin eTrex", ssGarminETrex},
        {"Garmin eMap", ssGarminEMap},
        {"Magellan Colortrak, Tracker, GPS 315/320, MAP 410 Sportrak", ssMagellanColortrak},
        {"Magellan NAV 600", ssMagellanNav600},
        {"Magellan Meridan XL", ssMagellanMeridian},
        {"Magellan Trailblazer XL", ssMagellanTrailblazer},
        {"Magellan eXplorist", ssMagellanExplorist},
        {"Magellan MAP 330, ProMark 2, Meridian (new), Sportrak Map, Sportrak Pro", ssMagellanMap330},
        {LoadStr(strid::SymbolSetAll), ssAll},
    };
}

void FillSymbolList(std::vector<TSymbolListItem>& list, std::int8_t symbolSet) {
    list.clear();
    list.push_back({"", -1});
    // The loop binds to a member of the temporary, which keeps the whole object alive until the
    // loop ends. For ssAnyCode there are no codes, and only the empty item remains.
    for (const int code : TGPSSymbols(symbolSet).Codes)
        list.push_back({"", code});
}

int SelectSymbolItem(const std::vector<TSymbolListItem>& list, int symbol) {
    if (symbol == -1) return 0;
    // Item 0 is the "no symbol" entry and is skipped. Unlike CodeToIndex, a missing code does not
    // fall back to 18 here.
    for (std::size_t i = 1; i < list.size(); ++i)
        if (list[i].Value == symbol) return static_cast<int>(i);
    return -1;
}
