#pragma once
// Forwarding of the live position to other stations while the live-position
// window runs: one forwarder made from the settings, handed a station record at
// the forwarding interval.
#include "gps/files/gps_data.h"

#include <cstdint>
#include <memory>
#include <string>

struct TOptions;

class TLiveForwarder {
public:
    virtual ~TLiveForwarder() = default;
    // Never throws: false when the report could not be handed on.
    virtual bool Send(const TGPSWayPoint& station) = 0;
};

// The GPGLL sentence of the station's position in the datum, with CR LF. The
// process-wide datum of real-time sentences is left as it was, so that the
// receiver keeps reading in its own datum.
std::string NmeaPositionReport(const TGPSWayPoint& station, std::uint16_t datum);

// Writes the NMEA report to a shared serial port, left open for the next send.
class TNmeaSerialForwarder : public TLiveForwarder {
public:
    TNmeaSerialForwarder(std::string portName, std::int32_t baud, std::uint16_t datum, bool trace);
    bool Send(const TGPSWayPoint& station) override;

private:
    std::string portName_;
    std::int32_t baud_;
    std::uint16_t datum_;
    bool trace_;
};

// The forwarder the options ask for: null when forwarding is off or cannot be
// made, with the text to show in message (empty when there is nothing to say).
std::unique_ptr<TLiveForwarder> MakeLiveForwarder(const TOptions& options, std::string& message);
