#pragma once
// Garmin receivers over a serial port or USB: capability negotiation, track,
// route and waypoint transfers, product data, power off, the NMEA-mode test,
// detection and live positions (PVT packets, or NMEA sentences through a
// Magellan receiver used as a delegate).
#include "gps/garmin_link.h"
#include "gps/garmin_usb.h"
#include "gps/gps_receiver.h"

#include <functional>
#include <memory>

class TGPSGarmin : public TGPS {
public:
    TGPSGarmin();
    // A receiver on the given USB transport (tests give one over a fake device).
    explicit TGPSGarmin(std::unique_ptr<TGRMUsb> usb);
    ~TGPSGarmin() override;

    bool GetProductData(int& productId, std::string& version, std::string& description) override;
    void Close() override;
    platform::TOutcome getLog(std::vector<TGPSTrack>& tracks) override;
    platform::TOutcome WriteTrack(const std::vector<TGPSTrack>& tracks) override;
    bool CanWriteTrack() override { return true; }
    bool CanPowerOff() override { return true; }
    platform::TOutcome PowerOff() override;
    void Reinit() override {}
    platform::TOutcome SendRoutes(const std::vector<TGpsRoute>& routes, int firstRouteNumber) override;
    platform::TOutcome SendWaypoints(const std::vector<TGPSWayPoint>& waypoints) override;
    platform::TOutcome ReadWaypoints(std::vector<TGPSWayPoint>& waypoints) override;
    bool Detect() override;
    void ShowProtocols() override;
    void StartRTPosition() override;
    bool GetRTPosition(TSemicircle& position, bool& valid, bool& b3D, double& course, double& speed) override;
    void StopRTPosition() override;
    // Tells the unit to abort its transfer and, on the serial line, drains what it
    // still sends (a unit may finish the transfer, or send a packet again, first).
    void SettleAfterStop() override;
    int MaxWaypointNameLength() override;
    int GetSymbolSet() override;
    bool IsNMEA() override { return nmea_ != nullptr; }

    using TStatus = std::function<void(const std::string&)>;
    // Learns the receiver's capabilities (protocol array, else the built-in table).
    void InitProtocols(const TStatus& status);
    // Sends the command and receives its records count (four tries); error 7 without one.
    std::uint16_t StartTransfer(std::uint16_t command);
    // The receiver sends NMEA sentences on the serial port (false without one).
    bool IsInNMEAMode();
    static bool IsNMEAChar(std::uint8_t b);
    void SwitchToNMEA();

    // Protocol errors tolerated in one serial track download, each answered by a NAK.
    static constexpr int kMaxNaks = 3;
    // Packets other than the protocol array awaited before the built-in table is used.
    static constexpr int kMaxProtocolWait = 16;

private:
    void TryInitProtocols(); // errors ignored: the list keeps what it held
    // A waypoint transfer: negotiation, A100 required, then the body, under Guard.
    platform::TOutcome WaypointTransfer(const std::function<void()>& body);
    void Send(TGRMMessage message);
    void Receive(TGRMMessage& message);
    void SendRecordsAndComplete(std::uint16_t count, std::uint16_t command,
                                const std::function<void()>& body);

    std::unique_ptr<TGRMUsb> usb_;
    std::unique_ptr<TGPS> nmea_;      // the NMEA delegate
    bool sendsProtocolArray_ = false; // learnt by the last negotiation
};

// Lets TGPS::Create(0) make Garmin receivers.
void InstallGarminReceiver();
