#pragma once
// The three APRS data sources of the mobiles window: a terminal node controller
// on a serial port, the AGW Packet Engine, and a replay file. Each turns what
// it receives into one line of packet text for the parser of
// APRSMobileProvider.
#include "gps/aprs_parser.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TCommPort;
class TAgw;
class TtxtFile;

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
    APRSMobileProviderFile(const std::string& fileName, bool trace);
    ~APRSMobileProviderFile() override;
    void Open(const std::string& fileName);
    bool GetPosition(TGPSWayPoint& record) override;
    bool IsAgwTrace() const { return agwTrace_; }
    // The pacing draw: a report is read when it gives 0, 1 or 2 modulo 10.
    std::function<int()> Draw;

private:
    bool Rewind();
    std::string fileName_;
    std::unique_ptr<TtxtFile> file_;
    bool agwTrace_ = false;
};
