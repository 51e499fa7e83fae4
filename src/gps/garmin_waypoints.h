#pragma once
// Garmin waypoint records (packets 35, and 30 inside a route) in the sixteen
// data protocols the program knows: D100-D110 and D150-D155. One codec states
// each layout once for both directions; the layout is the first of the sixteen
// in the receiver's capability list (D108 while it is empty). The same list
// gives the longest waypoint name and the symbol set of the receiver.
#include "gps/files/gps_data.h"
#include "gps/garmin_fields.h"

#include <array>
#include <cstdint>

namespace garmin {

// The sixteen layouts, in the order they are looked for.
inline constexpr std::array<std::uint16_t, 16> kWaypointLayouts = {100, 101, 102, 103, 104, 105, 106, 107,
                                                                   108, 109, 110, 150, 151, 152, 154, 155};

// The first layout of the capability list; 0 when none of the sixteen is there.
std::uint16_t WaypointLayout();

// The record of a waypoint in the receiver's layout; error 10 "Unsupported
// protocol" (with the description of packet id) when it has none of them.
TGarminResult<TBytes> WriteWayPoint(const TGPSWayPoint& w, std::uint8_t id = 35);
// The waypoint of a received record. Error 9 "Invalid Waypoint Data" for a packet
// that is no waypoint (ids 30 and 35) or a record shorter than its layout.
TGarminResult<TGPSWayPoint> ReadWayPoint(std::uint8_t id, TByteSpan data);

// The same in a given layout (one of kWaypointLayouts).
TBytes WriteWayPointAs(std::uint16_t layout, const TGPSWayPoint& w);
TGarminResult<TGPSWayPoint> ReadWayPointAs(std::uint16_t layout, std::uint8_t id, TByteSpan data);

// Longest name kept by the receiver: 6, or 0 for no limit.
int GetWaypointNameLength();
// Symbol set for the receiver's symbols: 2 (16 symbols of D103/D107), 0 (none), 1 (any 16-bit code).
int GetWaypointSymbolSet();

} // namespace garmin
