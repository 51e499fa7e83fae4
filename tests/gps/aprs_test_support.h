#pragma once
// What the APRS tests share: a source that only parses, a parse of one packet,
// the degrees of a record, and direwolf's decode_aprs read back.
#include "geodesy/datums.h"
#include "gps/aprs_parser.h"
#include "gps/files/gps_data.h"

#include <string>
#include <utility>

namespace aprs_test {

class TTestProvider : public APRSMobileProvider {
public:
    TTestProvider() : APRSMobileProvider(false) {}
    bool GetPosition(TGPSWayPoint&) override { return false; }
};

// The record of one packet parsed by a fresh source (empty when refused).
inline TGPSWayPoint Parse(const std::string& packet) {
    TTestProvider p;
    TGPSWayPoint w;
    if (!p.ParsePacket(packet, w)) return TGPSWayPoint();
    return w;
}

inline std::pair<double, double> Degrees(const TGPSWayPoint& w) {
    double lat = 0, lon = 0;
    SemicircleToLatLon(w.position, lat, lon, DatumWGS84);
    return {lat, lon};
}

// What decode_aprs (direwolf) makes of one TNC2 packet; NaN where it says nothing.
struct TDecoded {
    bool position = false;
    double lat = 0, lon = 0;
    double mph = -1, course = -1, feet = -1e9;
    std::string description; // the line that names the packet type and the symbol
    std::string text;        // the whole output, colours removed
};
TDecoded DecodeAprs(const std::string& packet);

} // namespace aprs_test
