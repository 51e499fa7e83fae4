/*
 * Keeps the list of protocol tags and numbers that says what a unit supports, and fills it from
 * built-in defaults by product id and version. SetDefaultProtocols picks a comma-separated text,
 * parses it and replaces the shared list; HasProtocol answers from that list, so it has to be
 * filled before the answers reflect a given unit. Two further functions turn entries back into the
 * same notation.
 */
#include "gps/garmin_protocols.h"

#include "foundation/c_format.h"

#include <cstdlib>

namespace garmin {

std::vector<Protocol_Data_Type>& ProtocolList() {
    static std::vector<Protocol_Data_Type> list;
    return list;
}

bool HasProtocol(char tag, std::uint16_t number) {
    const auto& list = ProtocolList();
    // Before the list is filled, D108 is the one entry reported as present; a filled list is
    // matched exactly, tag and number together.
    if (list.empty()) return tag == 'D' && number == 108;
    for (const Protocol_Data_Type& p : list)
        if (p.tag == tag && p.number == number) return true;
    return false;
}

// Each entry is one letter and three digits with a comma between, the shape ParseProtocolText
// counts on. Order and repeats, such as D100 after A100 and again after D200, are carried into the
// list.
const char* DefaultProtocolText(std::int16_t productId, std::int16_t version) {
    static const char* const kOther = "L001,A010,A100,D103,A200,D201,D103,A300,D300,A400,D403,A500,D501";
    switch (productId) {
    case 7:
        return "L001,A010,A100,D100,A200,D200,D100,A500,D500";
    case 13:
    case 18:
    case 23:
    case 24:
    case 25:
    case 35:
    case 42:
        return "L001,A010,A100,D100,A200,D200,D100,A300,D300,A400,D400,A500,D500";
    case 14:
        return "L001,A010,A100,D100,A200,D200,D100,A400,D400,A500,D500";
    case 15:
        return "L001,A010,A100,D151,A200,D200,D151,A400,D151,A500,D500";
    case 20:
    case 33:
    case 34:
    case 52:
        return "L002,A011,A100,D150,A200,D201,D150,A400,D450,A500,D550";
    case 22:
        return "L001,A010,A100,D152,A200,D200,D152,A300,D300,A400,D152,A500,D500";
    case 36:
        return version < 300 ? "L001,A010,A100,D152,A200,D200,D152,A300,D300,A400,D152,A500,D500"
                             : "L001,A010,A100,D152,A200,D200,D152,A300,D300,A500,D500";
    case 29:
        return version < 400 ? "L001,A010,A100,D101,A200,D201,D101,A300,D300,A400,D101,A500,D500"
                             : "L001,A010,A100,D102,A200,D201,D102,A300,D300,A400,D102,A500,D500";
    case 43:
        return "L001,A010,A100,D101,A200,D201,D101,A300,D300,A400,D101,A500,D500";
    case 31:
    case 41:
    case 47:
    case 55:
    case 56:
    case 59:
    case 61:
    case 62:
    case 74:
        return "L001,A010,A100,D100,A200,D201,D100,A300,D300,A500,D500";
    case 39:
        return "L001,A010,A100,D151,A200,D201,D151,A300,D300,A500,D500";
    case 45:
        return "L001,A010,A100,D152,A200,D201,D152,A300,D300,A500,D500";
    case 48:
        return "L001,A010,A100,D154,A200,D201,D154,A300,D300,A500,D501";
    case 49:
    case 76:
    case 88:
        return "L001,A010,A100,D102,A200,D201,D102,A300,D300,A400,D102,A500,D501";
    case 50:
    case 53:
    case 112:
        return "L001,A010,A100,D152,A200,D201,D152,A300,D300,A500,D501";
    case 64:
    case 98:
        return "L002,A011,A100,D150,A200,D201,D150,A400,D450,A500,D551";
    case 71:
        return "L001,A010,A100,D155,A200,D201,D155,A300,D300,A500,D501";
    case 72:
        return "L001,A010,A100,D104,A200,D201,D104,A300,D300,A500,D501";
    case 73:
    case 97:
        return "L001,A010,A100,D103,A200,D201,D103,A300,D300,A500,D501";
    case 77:
        // Versions fall into four ranges: 300 gets D100 and A400, 355 gets D103 without A400,
        // while 301 to 349 and anything above 360 take the common text.
        if (version < 301) return "L001,A010,A100,D100,A200,D201,D100,A300,D300,A400,D400,A500,D501";
        if (version >= 350 && version <= 360) return "L001,A010,A100,D103,A200,D201,D103,A300,D300,A500,D501";
        return kOther;
    case 111:
        return "L001,A010,A100,D108,A201,D202,D108,D210,A301,D310,D301";
    case 141:
        return "L001,A010,A100,D108,A201,D202,D108,D210,A301,D310,D301,A500,D501,A600,D600,A700,D700,A800,"
               "D800";
    default:
        return kOther;
    }
}

std::vector<Protocol_Data_Type> ParseProtocolText(const std::string& text) {
    std::vector<Protocol_Data_Type> list;
    // Five characters are one entry and its comma: in "L001,A010" index 0 gives L and 1, index 5
    // gives A and 10. strtol stops at the comma, and base 10 keeps leading zeros from meaning
    // octal.
    for (std::size_t i = 0; i < text.size(); i += 5) {
        const char* digits = text.c_str() + i + 1;
        const long number = std::strtol(digits, nullptr, 10);
        list.push_back({text[i], static_cast<std::uint16_t>(number)});
    }
    return list;
}

void SetDefaultProtocols(std::int16_t productId, std::int16_t version) {
    ProtocolList() = ParseProtocolText(DefaultProtocolText(productId, version));
}

std::string ProtocolName(const Protocol_Data_Type& p) {
    // Padding to three digits turns tag A and number 10 into A010, as the parser needs; a number
    // above 999 would print wider and no longer parse back.
    return qorUtil::FormatC("%c%03u", p.tag, static_cast<unsigned>(p.number));
}

std::string ProtocolListText(const std::vector<Protocol_Data_Type>& list) {
    std::string text;
    for (const Protocol_Data_Type& p : list) {
        if (!text.empty()) text += ',';
        text += ProtocolName(p);
    }
    return text;
}

} // namespace garmin
