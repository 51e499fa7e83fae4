#pragma once
// A receiver that lives in memory: what is sent to it stays stored for the whole
// run (shared by every simulator) and can be read back; in real-time mode it
// replays the first stored track or, without one, takes a random walk.
#include "gps/gps_receiver.h"

class TGPSSimulator : public TGPS {
public:
    ~TGPSSimulator() override;
    bool GetProductData(int& productId, std::string& version, std::string& description) override;
    platform::TOutcome getLog(std::vector<TGPSTrack>& tracks) override;
    platform::TOutcome WriteTrack(const std::vector<TGPSTrack>& tracks) override;
    bool CanWriteTrack() override { return true; }
    bool CanPowerOff() override { return false; }
    platform::TOutcome PowerOff() override { return {}; }
    void Reinit() override;
    platform::TOutcome SendRoutes(const std::vector<TGpsRoute>& routes, int firstRouteNumber) override;
    platform::TOutcome SendWaypoints(const std::vector<TGPSWayPoint>& waypoints) override;
    platform::TOutcome ReadWaypoints(std::vector<TGPSWayPoint>& waypoints) override;
    bool Detect() override { return true; }
    void ShowProtocols() override;
    void StartRTPosition() override {
        realTime = true;
        replayDate_ = 0.0;
    }
    bool GetRTPosition(TSemicircle& position, bool& valid, bool& b3D, double& course, double& speed) override;
    void StopRTPosition() override { realTime = false; }
    int MaxWaypointNameLength() override { return 6; }
    int GetSymbolSet() override { return 2; }
    bool IsNMEA() override { return false; }

    // The stores and the real-time state of the run.
    struct TStore {
        std::vector<TGPSTrack> tracks;
        std::vector<TGpsRoute> routes;
        std::vector<TGPSWayPoint> waypoints;
        double walkDistance = 0.0;
        double walkOffset = 0.0;
        double walkAltitude = 0.0;
        double replayIndex = 0.0;
    };
    static TStore& Store();

private:
    platform::TOutcome ListTracks(const std::vector<TGPSTrack>& tracks);
    void ListWaypoints(const std::vector<TGPSWayPoint>& waypoints);
    void RandomWalk(TSemicircle& position, bool& valid, bool& b3D);

    // The time of the last replayed position: the first one of a real-time run
    // is now, each next one ten seconds later, as the replay's speed says.
    double replayDate_ = 0.0;
};
