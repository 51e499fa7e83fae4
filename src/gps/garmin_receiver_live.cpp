// The Garmin receiver's detection, NMEA-mode test and live positions.
#include "gps/garmin_receiver.h"

#include "foundation/options.h"
#include "gps/garmin_link.h"
#include "gps/garmin_pvt.h"
#include "gps/garmin_records.h"
#include "gps/receiver_shared.h"

#include <optional>
#include <string>

namespace {

constexpr int kNmeaSilenceMs = 100;
constexpr int kMaxForeignBytes = 10;
// Bytes looked through for a sentence start before the unit counts as no NMEA one.
constexpr int maxNmeaBytes = 1000;

} // namespace

bool TGPSGarmin::IsNMEAChar(std::uint8_t b) {
    return b >= 32 || b == '\n' || b == '\r' || b == '\t';
}

bool TGPSGarmin::IsInNMEAMode() {
    if (!port) return false;
    GpsTrace("Checking if GPS already sends NMEA data...\n");
    port->Open();
    std::string text;
    int foreign = 0;
    int count = 0;
    // Looks at one byte more: true or false once it can tell, nothing while it cannot.
    const auto look = [&](std::uint8_t b) -> std::optional<bool> {
        if (!IsNMEAChar(b) && ++foreign > kMaxForeignBytes) {
            GpsTrace("Too much Non-NMEA char detected: GPS is not NMEA\n");
            return false;
        }
        if (b >= 32) text += static_cast<char>(b);
        if (text.find("$GP") != std::string::npos || text.find("$P") != std::string::npos) {
            GpsTrace("NMEA data detected: GPS IS NMEA\n");
            return true;
        }
        if (++count > maxNmeaBytes) {
            GpsTrace("No NMEA data detected: GPS is not NMEA\n");
            return false;
        }
        return std::nullopt;
    };
    // What the link read out of the line after a frame that went wrong comes first:
    // a unit that sends its sentences in one burst a second may have nothing more
    // to send for a while.
    for (const char c : TGRMMessage::TakeReadOut())
        if (const std::optional<bool> told = look(static_cast<std::uint8_t>(c))) return *told;
    TGpsClock& clock = GpsClock();
    for (;;) {
        const std::int64_t start = clock.NowMs();
        while (port->InputCount() == 0) {
            if (clock.NowMs() - start > kNmeaSilenceMs) {
                GpsTrace("No data available on serial port: GPS is not NMEA\n");
                return false;
            }
            clock.SleepMs(10);
            CheckCancel();
        }
        if (const std::optional<bool> told = look(port->ReadByte())) return *told;
        clock.SleepMs(1);
    }
}

bool TGPSGarmin::Detect() {
    bool found = false;
    try {
        if (!port) usb_->Close();
        Send(TGRMMessage(garmin::Pid_Product_Rqst));
        TGRMMessage product(garmin::Pid_Product_Data);
        Receive(product);
        garmin::ReadProductData(product.id, product.data).ValueOrThrow();
        if (!port) usb_->Close();
        found = true;
    } catch (const TGPSMessage::EGPSMessageError&) {
        Status("No Garmin");
    } catch (const TCommPort::ECommError&) {
        Status("No Garmin");
    }
    if (found || !port) return found;
    Status("Garmin NMEA test...");
    try {
        found = IsInNMEAMode();
    } catch (const TGPSMessage::EGPSMessageError&) {
        found = false;
    } catch (const TCommPort::ECommError&) {
        found = false;
    }
    if (found)
        Item("Garmin NMEA mode detect.");
    else
        Status("Garmin NMEA KO");
    return found;
}

void TGPSGarmin::SwitchToNMEA() {
    if (nmea_) nmea_->port = nullptr; // the port is this receiver's: the delegate must not close it
    nmea_ = TGPS::Create(1);
    nmea_->port = port;
    nmea_->StartRTPosition();
}

void TGPSGarmin::StartRTPosition() {
    if (port) {
        // The port stays open between uses: what it queued meanwhile is older than this start.
        port->Open();
        port->Purge();
    }
    if (IsInNMEAMode()) {
        SwitchToNMEA();
    } else {
        try {
            Send(TGRMMessage(garmin::Pid_Command, garmin::Cmnd_Start_Pvt_Data));
        } catch (const TGPSMessage::EGPSMessageError&) {
            // A serial unit that refuses the command may speak NMEA. On USB the
            // failure stays with the caller: every later poll would wait for nothing.
            if (!port) throw;
            SwitchToNMEA();
        } catch (const TCommPort::ECommError&) {
            if (!port) throw;
            SwitchToNMEA();
        }
    }
    realTime = true;
}

bool TGPSGarmin::GetRTPosition(TSemicircle& position, bool& valid, bool& b3D, double& course, double& speed) {
    if (nmea_) return nmea_->GetRTPosition(position, valid, b3D, course, speed);
    valid = false;
    if (!realTime) return false;
    // The port let go after its unit went away: the unit plugged in again is started afresh.
    if (GetOptions().GarminSimuFile.empty() && port && !port->IsOpen()) StartRTPosition();
    if (GetOptions().GarminSimuFile.empty() && port && port->InputCount() == 0) return false;
    try {
        if (!port && !usb_->IsOpen()) StartRTPosition();
        TGRMMessage packet(garmin::Pid_Pvt_Data);
        Receive(packet);
        const garmin::TRealTimePosition p = garmin::ReadPvt(packet.id, packet.data).ValueOrThrow();
        position = p.point;
        valid = p.valid;
        b3D = p.b3D;
        course = p.course;
        speed = p.speed;
        return true;
    } catch (...) {
        valid = false;
        b3D = false;
        throw;
    }
}

void TGPSGarmin::StopRTPosition() {
    if (!realTime) return;
    if (nmea_) {
        nmea_->StopRTPosition();
        nmea_->port = nullptr;
        nmea_.reset();
    } else {
        Send(TGRMMessage(garmin::Pid_Command, garmin::Cmnd_Stop_Pvt_Data));
    }
    realTime = false;
}
