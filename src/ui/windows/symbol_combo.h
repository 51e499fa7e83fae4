#pragma once
// The symbol lists of the point panel and the balise panel: entry 0 is "no
// symbol", then one entry per symbol of the set, its code as the entry's data
// and its picture as the icon when the pictures are installed.
#include <cstdint>

class QComboBox;

void FillSymbolCombo(QComboBox& combo, std::int8_t symbolSet);
