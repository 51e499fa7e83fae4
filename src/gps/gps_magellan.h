#pragma once
// Magellan handhelds: tracks, waypoints and routes exchanged as Magellan sentences
// over the serial port or, when a drive root is set, as files on the unit's
// mass-storage drive; NMEA positions read live from the port.
#include "gps/gps_receiver.h"
#include "gps/nmea_fix_assembler.h"

#include <functional>

class TMGNMessage;
class TtxtFile;

class TGPSMagellan : public TGPS {
public:
    ~TGPSMagellan() override; // closes the port
    bool GetProductData(int& productId, std::string& version, std::string& description) override;
    platform::TOutcome getLog(std::vector<TGPSTrack>& tracks) override;
    platform::TOutcome WriteTrack(const std::vector<TGPSTrack>& tracks) override;
    bool CanWriteTrack() override { return true; }
    bool CanPowerOff() override { return false; }
    platform::TOutcome PowerOff() override;
    void Reinit() override;
    platform::TOutcome SendRoutes(const std::vector<TGpsRoute>& routes, int firstRouteNumber) override;
    platform::TOutcome SendWaypoints(const std::vector<TGPSWayPoint>& waypoints) override;
    platform::TOutcome ReadWaypoints(std::vector<TGPSWayPoint>& waypoints) override;
    bool Detect() override;
    void StartRTPosition() override;
    bool GetRTPosition(TSemicircle& position, bool& valid, bool& b3D, double& course, double& speed) override;
    void StopRTPosition() override { realTime = false; }
    void SendRTPosition(const TSemicircle& position, const std::string* prefix, std::uint16_t datum) override;
    int MaxWaypointNameLength() override { return usbDrive.empty() ? 6 : 20; }
    int GetSymbolSet() override;
    bool IsNMEA() override { return true; }
    // On the serial line: reads and acknowledges what the unit still sends of a
    // stopped transfer (the protocol has no abort), until the line is quiet.
    void SettleAfterStop() override;

    // Consecutive foreign sentences skipped in a read; one more ends it as a failure.
    static constexpr int kMaxForeignSentences = 10;

    // The drive: folders end with "/".
    std::string GetTransferFolder() const;
    std::string GetUnitFolder(const std::string& englishName) const;
    std::string GetTrackLogFolder() const { return GetUnitFolder("TrackLogs"); }
    std::string GetPOIFolder() const { return GetUnitFolder("MyPOIs"); }
    std::string GetRoutesFolder() const { return GetUnitFolder("Routes"); }

private:
    TCommPort& Port();
    void SendWaypointSentences(const std::vector<TGPSWayPoint>& waypoints);
    // Drive branches.
    bool DriveProductData(int& productId, std::string& version, std::string& description);
    platform::TOutcome ReadTrackLogFiles(std::vector<TGPSTrack>& tracks);
    platform::TOutcome ReadPOIFiles(std::vector<TGPSWayPoint>& waypoints);
    platform::TOutcome WriteTrackLogFiles(const std::vector<TGPSTrack>& tracks);
    platform::TOutcome DriveSendWaypoints(const std::vector<TGPSWayPoint>& waypoints);
    platform::TOutcome DriveSendRoutes(const std::vector<TGpsRoute>& routes, int firstRouteNumber);
    void WriteWaypointLines(const std::vector<TGPSWayPoint>& waypoints, TtxtFile& file);
    // The legs of the routes given to put, with their status lines and progress.
    void PutRouteLegs(const std::vector<TGpsRoute>& routes, int firstRouteNumber, bool drive,
                      int distinctCount, const std::function<void(const TMGNMessage&)>& put);
    // Loads every file of a standard folder of the drive, in name order, and hands
    // each to take (status lines included); a missing folder is the failure.
    platform::TOutcome LoadUnitFiles(const std::string& folder, int noneText, int countText,
                                     const std::function<void(const std::string&, const TGPSFile&)>& take);
    // A folder of the drive that must exist; false (with the 5037 message) when it does not.
    bool RequireFolder(const std::string& folder, std::string& failure);

    TNmeaFixAssembler fixes_; // the live sentences of the fix being received
};
