#pragma once
// The three APRS data sources of the mobiles window: a terminal node controller
// on a serial port, the AGW Packet Engine, and a replay file. Each turns what
// it receives into one line of packet text for the parser of
// APRSMobileProvider.
#include "gps/aprs_parser.h"
#include "gps/aprs_replay_lines.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TCommPort;
class TAgw;

class APRSMobileProviderSerial : public APRSMobileProvider {
public:
    // A line is cut at this many bytes: a controller sending without line ends
    // must not grow it without bound.
    static constexpr std::size_t kMaxLine = 512;
    // One poll reads for at most this long; what is read is kept for the next.
    static constexpr int kMaxPollMs = 500;
    // A line ends after this much silence.
    static constexpr int kSilenceMs = 300;

    APRSMobileProviderSerial(const std::string& portName, int baud, bool trace);
    ~APRSMobileProviderSerial() override;
    bool GetPosition(TGPSWayPoint& record) override;

private:
    bool Parse(TGPSWayPoint& record);
    TCommPort* port_ = nullptr;
    bool opened_ = false;
    std::string portName_;
    std::string line_; // bytes read, not yet parsed
};

class APRSMobileProviderAgw : public APRSMobileProvider {
public:
    explicit APRSMobileProviderAgw(bool trace);
    bool GetPosition(TGPSWayPoint& record) override;

private:
    TAgw* agw_ = nullptr; // the process-wide client; null when the engine cannot
                          // be reached
};

class APRSMobileProviderFile : public APRSMobileProvider {
public:
    // A packet is cut at this many bytes: a trace whose packet is never followed
    // by a blank line must not gather the rest of the file into it.
    static constexpr std::size_t kMaxPacket = TReplayLines::kMaxLine;
    // One poll reads at most this many bytes of the file; the next goes on from there.
    static constexpr std::int64_t kPollBytes = std::int64_t{1} << 20;
    // A line the file ends inside is taken as its last once the file has not grown
    // for this long (on the receivers' clock, GpsClock).
    static constexpr std::int64_t kQuietMs = 1000;

    APRSMobileProviderFile(const std::string& fileName, bool trace);
    ~APRSMobileProviderFile() override;
    void Open(const std::string& fileName);
    bool GetPosition(TGPSWayPoint& record) override;
    bool IsAgwTrace() const { return agwTrace_; }
    // The pacing draw: a report is read when it gives 0, 1 or 2 modulo 10.
    std::function<int()> Draw;
    // Bytes read from the file since it was (re)opened, and bytes held now.
    std::int64_t BytesRead() const { return file_ ? file_->BytesRead() : 0; }
    std::size_t BytesHeld() const { return (file_ ? file_->BytesHeld() : 0) + packet_.capacity(); }

private:
    enum class TState {
        Seeking,  // for the next "Parsing data for APRS" line
        Awaiting, // the packet line after it
        InPacket, // the lines that go on the packet
    };
    bool ReadTrace(TGPSWayPoint& record, std::int64_t& budget);
    bool ReadPlain(TGPSWayPoint& record, std::int64_t& budget);
    bool ParseHeld(TGPSWayPoint& record);
    // False when the line did not fit whole: the packet is then full.
    bool AppendToPacket(const std::string& line);
    // At the end of the file: back to its start when this pass gave a packet.
    void AtEnd();
    void Rewind();
    bool WaitsAtEnd(bool awaiting);
    bool TakeUnended();
    std::string fileName_;
    std::unique_ptr<TReplayLines> file_;
    bool agwTrace_ = false;
    TState state_ = TState::Seeking;
    std::string packet_;
    // The pass from the start gave a packet: the end starts the replay again.
    // Without one the file is not read again, only what is written to it later.
    bool passGave_ = false;
    std::int64_t endSeen_ = -1; // how far the file was read when its end was last met
    std::int64_t grownAt_ = 0;  // when endSeen_ last changed
};
