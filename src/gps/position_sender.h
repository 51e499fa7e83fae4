#pragma once
// Position senders: the live-position window forwards the own position every
// few seconds as an NMEA sentence or an APRS position report (plain or
// compressed), written to a serial port or sent as an unproto frame through the
// AGW Packet Engine. Send never throws.
#include "geodesy/datums.h"

#include <cstdint>
#include <string>

struct TGPSWayPoint;
class TUnprotoLink;

class TPositionSender {
public:
    enum : std::uint8_t { kNmea = 0, kAprs = 1, kAprsCompressed = 2 };

    explicit TPositionSender(const std::string& ownId) : ownId(ownId) {}
    virtual ~TPositionSender() = default;
    TPositionSender(const TPositionSender&) = delete;
    TPositionSender& operator=(const TPositionSender&) = delete;

    // True when the report was handed on.
    virtual bool Send(const TGPSWayPoint& record) = 0;
    // The text to send (UTF-8): a GPGLL sentence with CR LF, "!" and a plain
    // position, or "!" and a compressed one; empty for another data type.
    std::string MakeReport(const TGPSWayPoint& record) const;

    std::uint16_t datum = static_cast<std::uint16_t>(DatumWGS84);
    bool trace = false;
    std::uint8_t dataType = kNmea;
    std::string ownId;
};

class TPositionSenderSerial : public TPositionSender {
public:
    TPositionSenderSerial(const std::string& ownId, const std::string& portName = "COM2",
                          std::int32_t baud = 4800)
        : TPositionSender(ownId), portName(portName), baud(baud) {}
    // Writes the report to the shared port, left open; false on any port error.
    bool Send(const TGPSWayPoint& record) override;

    std::string portName;
    std::int32_t baud;
};

class TPositionSenderAgw : public TPositionSender {
public:
    TPositionSenderAgw(const std::string& ownId, const std::string& destination = "APRS",
                       std::int32_t radioPort = 0)
        : TPositionSender(ownId), destination(destination), radioPort(radioPort) {}
    // Starts the link on the first send (an own id over 9 characters is cut,
    // with a warning); while the engine cannot be reached every send shows
    // message 31008 and fails.
    bool Send(const TGPSWayPoint& record) override;

    std::string destination;
    std::int32_t radioPort;

private:
    TUnprotoLink* link_ = nullptr; // started; not owned
};

// Four base-91 characters of (a + b) * scale.
std::string EncodeBase91(double a, double b, double scale);
// The altitude bytes and the type byte of a compressed report: " 0K" (no
// altitude: the receiver ignores the bytes) for an unknown altitude, one below
// 1 ft or a negative one, else the two base-91 characters of log1.002(feet) and "S".
std::string EncodeAPRSAltitude(float metres);
