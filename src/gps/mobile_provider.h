#pragma once
// The data sources of the mobiles window: each gives, when polled, the next
// station report it received. They share a status text (empty when all is
// well, else an error text the window shows), the datum in which positions are
// read and the trace switch.
#include "geodesy/datums.h"

#include <cstdint>
#include <string>

struct TGPSWayPoint;

class TMobileProvider {
public:
    explicit TMobileProvider(bool trace) : trace(trace) {}
    virtual ~TMobileProvider() = default;
    TMobileProvider(const TMobileProvider&) = delete;
    TMobileProvider& operator=(const TMobileProvider&) = delete;

    // True when the record, passed fresh with an empty name, now holds a station position.
    virtual bool GetPosition(TGPSWayPoint& record) = 0;

    std::string status;
    std::uint16_t datum = static_cast<std::uint16_t>(DatumWGS84);
    bool trace = false;
};
