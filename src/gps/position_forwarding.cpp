#include "gps/position_forwarding.h"

#include "foundation/options.h"
#include "foundation/trace.h"
#include "gps/com_share.h"
#include "gps/mgn_message.h"
#include "gps/nmea_fields.h"

namespace {

// The data type of the forwarded report (SendAPRSDataType): an NMEA sentence.
constexpr int kNmeaReport = 0;
// The forwarding channel (SendAPRSWith): a serial port.
constexpr int kSerialChannel = 0;

class TNmeaDatumSaver {
public:
    explicit TNmeaDatumSaver(std::uint16_t datum) : saved_(NMEADatum()) { SetNMEADatum(datum); }
    ~TNmeaDatumSaver() { SetNMEADatum(saved_); }
    TNmeaDatumSaver(const TNmeaDatumSaver&) = delete;
    TNmeaDatumSaver& operator=(const TNmeaDatumSaver&) = delete;

private:
    std::uint16_t saved_;
};

} // namespace

std::string NmeaPositionReport(const TGPSWayPoint& station, std::uint16_t datum) {
    const TNmeaDatumSaver datumGuard(datum);
    TMGNMessageRTPosition message;
    message.SetRTPosition(station.position);
    std::string text;
    message.BuildSentence(text);
    return text;
}

TNmeaSerialForwarder::TNmeaSerialForwarder(std::string portName, std::int32_t baud, std::uint16_t datum,
                                           bool trace)
    : portName_(std::move(portName)), baud_(baud), datum_(datum), trace_(trace) {}

bool TNmeaSerialForwarder::Send(const TGPSWayPoint& station) {
    const std::string report = NmeaPositionReport(station, datum_);
    if (trace_) qorUtil::Trace("TPositionSender : position string made :\n%s\n", report.c_str());
    try {
        TCommPort* port = GetComShare()->GetPort(portName_, baud_);
        port->Open();
        port->WriteString(report);
        return true;
    } catch (const TCommPort::ECommError&) {
        if (trace_) qorUtil::Trace("TPositionSenderSerial : Exception while trying to write to COM port\n");
        return false;
    }
}

std::unique_ptr<TLiveForwarder> MakeLiveForwarder(const TOptions& options, std::string& message) {
    message.clear();
    if (!options.SendAPRSPosition) return nullptr;
    if (options.SendAPRSWith != kSerialChannel && options.SendAPRSWith != 1) {
        message = "Canal de sortie position inconnu !";
        return nullptr;
    }
    const auto datum = static_cast<std::uint16_t>(options.APRSDatum);
    if (options.SendAPRSWith == kSerialChannel && options.SendAPRSDataType == kNmeaReport)
        return std::make_unique<TNmeaSerialForwarder>(options.SendAPRSPort, options.SendAPRSBaud, datum,
                                                      options.APRSTrace);
    // APRS reports and the AGW channel are not available in this build.
    return nullptr;
}
