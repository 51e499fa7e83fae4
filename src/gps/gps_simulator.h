#pragma once
// A receiver that lives in memory: what is sent to it stays stored for the whole
// run (shared by every simulator) and can be read back; in real-time mode it
// replays the first stored track or, without one, takes a random walk.
#include "gps/gps_receiver.h"

#include <functional>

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
        lastAsked_ = 0.0;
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
    // The clock the positions are dated by (days, as NowDateTime counts them);
    // empty: the current local date and time.
    static std::function<double()>& Clock();

private:
    platform::TOutcome ListTracks(const std::vector<TGPSTrack>& tracks);
    void ListWaypoints(const std::vector<TGPSWayPoint>& waypoints);
    void RandomWalk(TSemicircle& position, bool& valid, bool& b3D, double& course, double& speed,
                    double seconds);

    // When the last position was asked for (0 before the first of a real-time
    // run): positions are dated by the clock, and the speeds are what the
    // simulator moves per second of it, whatever the rate it is asked at.
    double lastAsked_ = 0.0;
};
