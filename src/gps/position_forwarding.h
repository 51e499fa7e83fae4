#pragma once
// Forwarding of the live position to other stations while the live-position
// window runs: one forwarder made from the settings, handed a station record at
// the forwarding interval.
#include "gps/files/gps_data.h"

#include <memory>
#include <string>

class TOptions;
class TPositionSender;

class TLiveForwarder {
public:
    virtual ~TLiveForwarder() = default;
    // Never throws: false when the report could not be handed on.
    virtual bool Send(const TGPSWayPoint& station) = 0;
};

// A position sender (NMEA sentence, plain or compressed APRS report, on a serial
// port or through the AGW Packet Engine) as the live position's forwarder. The
// process-wide datum of real-time sentences, which an NMEA report sets, is put
// back after each send, so that the receiver keeps reading in its own datum.
class TSenderForwarder : public TLiveForwarder {
public:
    explicit TSenderForwarder(std::unique_ptr<TPositionSender> sender);
    ~TSenderForwarder() override;
    bool Send(const TGPSWayPoint& station) override;
    const TPositionSender& Sender() const { return *sender_; }

private:
    std::unique_ptr<TPositionSender> sender_;
};

// The forwarder the options ask for: null when forwarding is off or its channel
// is unknown, with the text to show in message (empty when there is nothing to say).
std::unique_ptr<TLiveForwarder> MakeLiveForwarder(const TOptions& options, std::string& message);
