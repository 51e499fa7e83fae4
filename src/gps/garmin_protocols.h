#pragma once
// The protocol capabilities of the connected Garmin receiver: the list it
// reported (or the built-in one for its product), in the order reported, shared
// by every receiver object for the whole run. Each record layout is chosen by
// asking it for a data protocol.
#include <cstdint>
#include <string>
#include <vector>

struct Protocol_Data_Type {
    char tag = 0;             // 'L' link, 'A' application, 'D' data protocol
    std::uint16_t number = 0; // D108 is {'D', 108}
    bool operator==(const Protocol_Data_Type&) const = default;
};

namespace garmin {

// The process-wide list: replaced by each capability negotiation, kept otherwise.
std::vector<Protocol_Data_Type>& ProtocolList();

// Whether the list holds {tag, number}. An empty list (capabilities never
// learnt) answers true for D108 only, the waypoint record then used.
bool HasProtocol(char tag, std::uint16_t number);

// The built-in capability text of a product id and software version word (in
// hundredths: 301 is 3.01), for a receiver that does not send its protocol array.
const char* DefaultProtocolText(std::int16_t productId, std::int16_t version);
// Replaces the list by the built-in capabilities of the product.
void SetDefaultProtocols(std::int16_t productId, std::int16_t version);

// The entries of a text "L001,A010,D108": every fifth character a tag, the number after it.
std::vector<Protocol_Data_Type> ParseProtocolText(const std::string& text);
// "D108"; a list as its entries separated by ",".
std::string ProtocolName(const Protocol_Data_Type& p);
std::string ProtocolListText(const std::vector<Protocol_Data_Type>& list);

} // namespace garmin
