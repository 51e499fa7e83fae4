// Reads direwolf's decode_aprs output: "N 48 52.3400, E 002 20.1200, 52 MPH,
// course 123, alt 1234 ft" after the line naming the packet and its symbol.
#include "aprs_test_support.h"

#include "peers.h"

#include <regex>
#include <sstream>

namespace aprs_test {

// Feeds the packet to decode_aprs as one input line, then scans the output; the first line that
// starts with a position fills the numbers, and the last non-empty line before it becomes the
// description.
TDecoded DecodeAprs(const std::string& packet) {
    TDecoded d;
    const auto r = testing_support::RunPeer("decode_aprs", {}, packet + "\n", 20000);
    // The position pattern is anchored at the line start, so a colour code left there would
    // prevent a match.
    d.text = std::regex_replace(r.out + r.err, std::regex("\x1b\\[[0-9;]*[A-Za-z]"), "");
    static const std::regex position(R"(^([NS]) (\d+) ([\d.]+), ([EW]) (\d+) ([\d.]+))");
    std::istringstream in(d.text);
    std::string previous;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!d.position && std::regex_search(line, m, position)) {
            d.position = true;
            d.description = previous;
            // Degrees plus minutes over 60: "N 48 52.3400" gives 48 + 52.34 / 60 = 48.8723.
            d.lat = testing_support::ParseNumber(m[2]) + testing_support::ParseNumber(m[3]) / 60.0;
            if (m[1] == "S") d.lat = -d.lat;
            d.lon = testing_support::ParseNumber(m[5]) + testing_support::ParseNumber(m[6]) / 60.0;
            if (m[4] == "W") d.lon = -d.lon;
            // This search overwrites m, so the coordinates and hemispheres must be read before it.
            if (std::regex_search(line, m, std::regex(R"((\d+) MPH)")))
                d.mph = testing_support::ParseNumber(m[1]);
            if (std::regex_search(line, m, std::regex(R"(course (\d+))")))
                d.course = testing_support::ParseNumber(m[1]);
            if (std::regex_search(line, m, std::regex(R"(alt (-?\d+) ft)")))
                d.feet = testing_support::ParseNumber(m[1]);
        }
        if (!line.empty()) previous = line;
    }
    return d;
}

} // namespace aprs_test
