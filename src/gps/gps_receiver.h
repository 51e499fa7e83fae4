#pragma once
// The one interface through which the program talks to a GPS receiver, whatever
// its make and link. Receivers report through four callbacks, signal device and
// protocol failures with TGPSMessage::EGPSMessageError or TCommPort::ECommError,
// and stop at the next cancel poll after Cancel. Transfers catch those errors
// themselves: they show the text through OnError and also return it as a failure.
#include "geodesy/semicircle.h"
#include "gps/comm_port.h"
#include "gps/files/gps_data.h"
#include "platform/outcome.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TGPS {
public:
    using TTextEvent = std::function<void(const std::string&)>;
    using TProgressEvent = std::function<void(int)>;

    TCommPort* port;           // one of the shared ports (not owned); null for a receiver on USB
    std::string usbDrive;      // root of the unit's mass-storage drive; empty: the serial link
    std::string documentName;  // name of the current document, for the files written on a drive
    TTextEvent OnStatusText;   // one line of status text
    TTextEvent OnError;        // an error text for the user (default: the "GPS link" message)
    TProgressEvent OnProgress; // percent; above 100 ends the progress display
    TTextEvent OnStatusItem;   // appends a line to the status list; an empty text clears it
    bool realTime = false;     // between StartRTPosition and StopRTPosition

    // 0 Garmin (when a Garmin receiver is installed), 1 Magellan, any other value the simulator.
    static std::unique_ptr<TGPS> Create(std::uint8_t type);
    using TFactory = std::function<std::unique_ptr<TGPS>()>;
    static void SetGarminFactory(TFactory factory);

    TGPS();
    virtual ~TGPS(); // does not close the port; clears the status copies it installed
    TGPS(const TGPS&) = delete;
    TGPS& operator=(const TGPS&) = delete;

    // Each callback is applied only when set: an empty one keeps the current binding.
    virtual void SetEvents(const TCommPort::TActivity& onSend, const TCommPort::TActivity& onReceive,
                           const TTextEvent& onStatusText, const TTextEvent& onError,
                           const TProgressEvent& onProgress, const TTextEvent& onStatusItem);
    virtual bool GetProductData(int& productId, std::string& version, std::string& description);
    virtual void Close();
    virtual platform::TOutcome getLog(std::vector<TGPSTrack>& tracks) = 0;
    virtual platform::TOutcome WriteTrack(const std::vector<TGPSTrack>& tracks) = 0;
    virtual bool CanWriteTrack() = 0;
    virtual bool CanPowerOff() = 0;
    virtual platform::TOutcome PowerOff() = 0;
    virtual void Reinit() = 0;
    virtual platform::TOutcome SendRoutes(const std::vector<TGpsRoute>& routes, int firstRouteNumber);
    virtual platform::TOutcome SendWaypoints(const std::vector<TGPSWayPoint>& waypoints);
    virtual platform::TOutcome ReadWaypoints(std::vector<TGPSWayPoint>& waypoints);
    virtual bool Detect();
    virtual void ShowProtocols();
    virtual void StartRTPosition();
    virtual bool GetRTPosition(TSemicircle& position, bool& valid, bool& b3D, double& course, double& speed);
    virtual void StopRTPosition();
    virtual void SendRTPosition(const TSemicircle& position, const std::string* prefix, std::uint16_t datum);
    virtual int MaxWaypointNameLength();
    virtual int GetSymbolSet() = 0;
    virtual bool IsNMEA() = 0;
    virtual void Cancel();

    static void CheckCancel();
    // ", z = %.1f m", empty for an unknown altitude.
    static std::string AltitudeText(float altitude);
    // "lat = %s, lon = %s" in WGS 84 and the DegreeUnit format, the altitude, ", N" on a new segment.
    static std::string PointText(const TSemicircle& point);
    static std::string WayPointText(const TGPSWayPoint& w);
    // The name starts with "99Z" (any case): the name given to an unnamed point sent to a receiver.
    static bool HasGeneratedName(const std::string& name);

protected:
    // Runs a transfer: receiver and port errors, and anything else thrown, end it;
    // the text goes to OnError and is returned as the failure. After the user's
    // Stop, SettleAfterStop leaves the link ready for the next command.
    platform::TOutcome Guard(const std::function<void()>& body);
    // The unit may go on with a transfer stopped on our side: what it still sends
    // would answer the next command. Nothing to do by default.
    virtual void SettleAfterStop() {}
    // After such a Stop on a serial line: the quiet time that shows the unit has
    // stopped sending, and the longest wait for it.
    static constexpr int kStoppedQuietMs = 1000;
    static constexpr int kStoppedLimitMs = 15000;
    void Status(const std::string& text) const {
        if (OnStatusText) OnStatusText(text);
    }
    void Item(const std::string& text) const {
        if (OnStatusItem) OnStatusItem(text);
    }
    void Progress(int percent) const {
        if (OnProgress) OnProgress(percent);
    }
    void Error(const std::string& text) const {
        if (OnError) OnError(text);
    }
};

// The status-list texts of GPS points and waypoints.
inline std::string FormatSemicircle(const TSemicircle& p) {
    return TGPS::PointText(p);
}
inline std::string FormatGPSWayPoint(const TGPSWayPoint& w) {
    return TGPS::WayPointText(w);
}
