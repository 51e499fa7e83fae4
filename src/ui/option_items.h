#pragma once
// The colour and size items of the options page: the text each item shows and
// the option field it edits. A text comes from the string table, or, for four
// colour items, from the plain caption of a component of the main window (which
// follows the page and group titles), or is a literal of the program.
#include "foundation/options.h"

#include <cstdint>
#include <span>
#include <string>

struct TOptionItemText {
    int textId = -1;            // string number; -1 when none
    const char* literal = "";   // the text when there is no string number
    const char* component = ""; // a component whose plain caption is the text, when it exists
};

struct TColourOptionItem {
    TOptionItemText text;
    std::uint32_t TOptions::*field;
};

struct TSizeOptionItem {
    TOptionItemText text;
    std::int16_t TOptions::*field;
};

std::span<const TColourOptionItem> ColourOptionItems(); // 26 items, in list order
std::span<const TSizeOptionItem> SizeOptionItems();     // 22 items, in list order

// The item's text without looking at components: the string-table text or the literal.
std::string OptionItemTableText(const TOptionItemText& text);

// Sizes edited on the page lie in this range; a value outside it is clamped.
inline constexpr int kMinOptionSize = 0;
inline constexpr int kMaxOptionSize = 999;
int ClampOptionSize(int value);
