// Emptying the serial line of what a unit still sends, frame by frame.
#include "gps/comm_port.h"
#include "gps/garmin_link.h"
#include "gps/receiver_shared.h"

namespace {

// Frames as they pass, unstuffed: id, size, data and checksum; a lone DLE in
// the middle of one (the line read from half-way through a frame) starts the next.
class TFrameSplitter {
public:
    // True when b ends a frame; Content() holds it then.
    bool Put(std::uint8_t b) {
        constexpr std::uint8_t DLE = TGRMMessage::DLE;
        if (!inFrame_) {
            if (b == DLE) Start();
            return false;
        }
        if (lastDle_) {
            lastDle_ = false;
            if (b == TGRMMessage::ETX) {
                inFrame_ = false;
                return true;
            }
            if (b != DLE) {
                Start();
                content_.push_back(b);
                return false;
            }
        } else if (b == DLE) {
            lastDle_ = true;
            return false;
        }
        if (content_.size() < TGRMMessage::kFrameBufferSize) content_.push_back(b);
        return false;
    }
    const std::vector<std::uint8_t>& Content() const { return content_; }
    // id + size + data + checksum = 0 modulo 256, with as many data bytes as the size says.
    bool Sound() const {
        if (content_.size() < 3 || content_.size() != static_cast<std::size_t>(content_[1]) + 3) return false;
        std::uint8_t sum = 0;
        for (std::uint8_t b : content_)
            sum = static_cast<std::uint8_t>(sum + b);
        return sum == 0;
    }

private:
    void Start() {
        inFrame_ = true;
        lastDle_ = false;
        content_.clear();
    }
    std::vector<std::uint8_t> content_;
    bool inFrame_ = false;
    bool lastDle_ = false;
};

} // namespace

int TGRMMessage::Drain(TCommPort* port, int quietMs, int limitMs) {
    TGpsClock& clock = GpsClock();
    const std::int64_t start = clock.NowMs();
    std::int64_t heard = start;
    TFrameSplitter frames;
    int acknowledged = 0;
    GpsTrace("Draining the line...\n");
    try {
        port->Open();
        for (std::int64_t now = start; now - heard < quietMs && now - start < limitMs; now = clock.NowMs()) {
            CheckCancel(); // window events go on; a second Stop ends the wait
            if (port->BytesWaiting() == 0) {
                clock.SleepMs(10);
                continue;
            }
            heard = clock.NowMs();
            while (port->BytesWaiting() > 0) {
                if (!frames.Put(port->ReadByte()) || !frames.Sound()) continue;
                const std::uint8_t id = frames.Content()[0];
                if (!NeedsAckFor(id)) continue;
                TGRMMessageAck(id).Write(port);
                ++acknowledged;
            }
        }
    } catch (const EGPSMessageError&) {
    } catch (const TCommPort::ECommError&) {
        // The line is gone: nothing is left to drain.
    }
    GpsTrace("Line drained: %d frame(s) acknowledged\n", acknowledged);
    return acknowledged;
}
