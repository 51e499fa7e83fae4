#pragma once
// What the Garmin record tests share: the capability list set for one test and
// put back after it, and byte texts written as hex.
#include "gps/garmin_fields.h"
#include "gps/garmin_protocols.h"

#include <string>
#include <vector>

namespace garmin_test {

// Sets the process-wide capability list ("D108,A100" form; empty: never learnt)
// for the scope and restores the previous one.
class ScopedProtocols {
public:
    explicit ScopedProtocols(const std::string& text) : previous_(garmin::ProtocolList()) {
        garmin::ProtocolList() = garmin::ParseProtocolText(text);
    }
    ~ScopedProtocols() { garmin::ProtocolList() = previous_; }
    ScopedProtocols(const ScopedProtocols&) = delete;
    ScopedProtocols& operator=(const ScopedProtocols&) = delete;

private:
    std::vector<Protocol_Data_Type> previous_;
};

// The bytes of a hex text; blanks between bytes are ignored.
inline garmin::TBytes Hex(const std::string& text) {
    garmin::TBytes bytes;
    std::string digits;
    for (char c : text)
        if (c != ' ') digits += c;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The bytes as a text (for comparing records that hold texts).
inline std::string Text(const garmin::TBytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

} // namespace garmin_test
