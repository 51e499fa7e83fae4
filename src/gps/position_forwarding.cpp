/*
 * Builds the position sender that the settings ask for and wraps it so that each send leaves the
 * process-wide NMEA datum as it was before.
 */
#include "gps/position_forwarding.h"

#include "foundation/options.h"
#include "gps/nmea_fields.h"
#include "gps/position_sender.h"

namespace {

// The forwarding channels of the SendAPRSWith option.
constexpr int kSerialChannel = 0;
constexpr int kAgwChannel = 1;

} // namespace

TSenderForwarder::TSenderForwarder(std::unique_ptr<TPositionSender> sender) : sender_(std::move(sender)) {}

// Defined here, where TPositionSender is a complete type, because the unique_ptr has to delete it.
TSenderForwarder::~TSenderForwarder() = default;

bool TSenderForwarder::Send(const TGPSWayPoint& station) {
    // Read before the send, since making an NMEA report sets the global datum to the sender's own.
    const std::uint16_t receiverDatum = NMEADatum();
    const bool sent = sender_->Send(station);
    SetNMEADatum(receiverDatum);
    return sent;
}

std::unique_ptr<TLiveForwarder> MakeLiveForwarder(const TOptions& options, std::string& message) {
    message.clear();
    if (!options.SendAPRSPosition) return nullptr;
    std::unique_ptr<TPositionSender> sender;
    if (options.SendAPRSWith == kSerialChannel)
        sender = std::make_unique<TPositionSenderSerial>(options.SendAPRSid, options.SendAPRSPort,
                                                         options.SendAPRSBaud);
    else if (options.SendAPRSWith == kAgwChannel)
        sender = std::make_unique<TPositionSenderAgw>(options.SendAPRSid, options.SendAPRSDest,
                                                      options.SendAPRSAgwPort);
    // A SendAPRSWith other than 0 or 1 leaves sender null, so this test has to come before the
    // fields are written below.
    if (!sender) {
        message = "Canal de sortie position inconnu !";
        return nullptr;
    }
    sender->datum = static_cast<std::uint16_t>(options.APRSDatum);
    sender->trace = options.APRSTrace;
    sender->dataType = static_cast<std::uint8_t>(options.SendAPRSDataType);
    return std::make_unique<TSenderForwarder>(std::move(sender));
}
