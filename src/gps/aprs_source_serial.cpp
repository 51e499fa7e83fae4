#include "foundation/trace.h"
#include "foundation/util_text.h"
#include "gps/aprs_sources.h"
#include "gps/aprs_text.h"
#include "gps/com_share.h"
#include "gps/files/gps_data.h"
#include "gps/receiver_shared.h"

APRSMobileProviderSerial::APRSMobileProviderSerial(const std::string& portName, int baud, bool trace)
    : APRSMobileProvider(trace), portName_(portName) {
    if (trace) {
        qorUtil::Trace("APRSMobileProviderSerial::APRSMobileProviderSerial\n");
        qorUtil::Trace("Trying to open serial port %s\n", portName.c_str());
    }
    try {
        port_ = GetComShare()->GetPort(portName, baud);
        port_->Open();
        port_->Purge(); // what the controller sent before
        if (trace) qorUtil::Trace("Ok.\n");
        opened_ = true;
    } catch (const TCommPort::ECommError& e) {
        if (trace) qorUtil::Trace("FAILLED.\n");
        status = e.GetMessage();
    }
}

APRSMobileProviderSerial::~APRSMobileProviderSerial() {
    if (port_ && opened_) port_->Close();
}

bool APRSMobileProviderSerial::Parse(TGPSWayPoint& record) {
    const std::string line = qorUtil::Trimmed(aprs::ReceivedText(line_));
    line_.clear();
    return ParsePacket(line, record);
}

bool APRSMobileProviderSerial::GetPosition(TGPSWayPoint& record) {
    status.clear();
    if (!opened_) return false;
    // Reopens a port another user closed, or one let go after its controller was
    // unplugged: each poll tries again, so that the controller plugged in again is heard.
    try {
        port_->Open();
    } catch (const TCommPort::ECommError& e) {
        status = e.GetMessage();
        return false;
    }
    if (port_->BytesWaiting() == 0) {
        // A line left by the previous poll's time bound ends with this silence.
        return !line_.empty() && Parse(record);
    }
    TGpsClock& clock = GpsClock();
    const std::int64_t start = clock.NowMs();
    std::int64_t deadline = start + kSilenceMs;
    if (trace) qorUtil::Trace("\nAPRS Receiving on %s :\n", portName_.c_str());
    for (;;) {
        const std::int64_t now = clock.NowMs();
        if (now > deadline) break;
        if (now - start >= kMaxPollMs) return false; // the next poll goes on with line_
        if (port_->BytesWaiting() == 0) {
            clock.SleepMs(1);
            continue;
        }
        const std::uint8_t byte = port_->ReadByte();
        line_ += static_cast<char>(byte);
        if (trace) qorUtil::TraceChar(byte);
        deadline = clock.NowMs() + kSilenceMs;
        // A blank line (a controller's CR LF alone) is no packet: the next one starts afresh.
        if (byte == '\n' && qorUtil::Trimmed(line_).empty()) {
            line_.clear();
            continue;
        }
        if (byte == '\n' || line_.size() >= kMaxLine) {
            if (trace) qorUtil::Trace("\nMobile position detected\n");
            return Parse(record);
        }
    }
    if (trace) qorUtil::Trace("\nTIME-OUT in APRS receiving: assuming that data is complete\n");
    status.clear();
    return Parse(record);
}
