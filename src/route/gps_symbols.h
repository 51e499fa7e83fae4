#pragma once
// The waypoint symbol codes (Garmin codes) that one receiver model supports, in a
// fixed order; a code's position in the list is the symbol's index. Code 18 is the
// default symbol: a code the set lacks is shown and sent as 18.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kDefaultSymbolCode = 18;

enum : std::int8_t {
    ssNone = 0,
    ssAnyCode = 1, // every code is its own index
    ssGarmin12 = 2,
    ssGarminETrex = 3,
    ssGarminEMap = 4,
    ssAll = 5, // every code, in the order of the symbol picture list
    ssMagellanColortrak = 6,
    ssMagellanNav600 = 7,
    ssMagellanMeridian = 8,
    ssMagellanTrailblazer = 9,
    ssMagellanExplorist = 10,
    ssMagellanMap330 = 11,
};

class TGPSSymbols {
public:
    explicit TGPSSymbols(std::int8_t symbolSet);

    void SetSymbolSet(std::int8_t symbolSet);
    // Position of the code; that of 18 for a code the set lacks, 0 when 18 is missing too.
    int CodeToIndex(int code) const;
    // Code at the position; -1 outside the list.
    int IndexToCode(int index) const;

    std::vector<int> Codes;
    std::int8_t SymbolSet = ssNone;
    bool AnyCode = false;
};

// The program's symbol set, built with set 2; the main window switches it to set 5
// so that an index is the position of the code's picture in the symbol image list.
TGPSSymbols& GetGPSSymbols();

// For an APRS symbol the value itself; otherwise the index of the code in the program's set.
int GetSymbolImageIndex(int symbol, bool aprs);

// One entry of a model or symbol list: its text and the value it stands for.
struct TSymbolListItem {
    std::string Text;
    int Value = 0;
    friend bool operator==(const TSymbolListItem&, const TSymbolListItem&) = default;
};

// The receiver models with their set ids, as offered to the user.
void FillSymbolSetList(std::vector<TSymbolListItem>& list);
// An empty "no symbol" item, then one item per code of the set, the code as value.
void FillSymbolList(std::vector<TSymbolListItem>& list, std::int8_t symbolSet);
// The item to select in a list filled by FillSymbolList: 0 for no symbol (-1),
// else the first item from 1 on holding the symbol, else -1.
int SelectSymbolItem(const std::vector<TSymbolListItem>& list, int symbol);
