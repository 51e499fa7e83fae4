#pragma once
// The live position without its window: it drives a receiver in real time, shows
// each position in the chosen coordinate format, moves the document's live
// marker and keeps it in view, opens a better map from the catalogue when the
// position leaves the map, forwards the position at its interval and records it
// into the route, automatically or on demand. The window shows what it says and
// passes on the state of its controls; the main window is reached through TLiveHost.
#include "foundation/rect.h"
#include "gps/gps_receiver.h"
#include "gps/live_recording.h"
#include "gps/position_forwarding.h"
#include "platform/outcome.h"
#include "route/waypoint.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TRoute;
class TScaler;

// The main window as the live position uses it.
class TLiveHost {
public:
    virtual ~TLiveHost() = default;
    virtual TRoute& Document() = 0;
    // A whole copy of the document onto the undo stack, under the label.
    virtual void PushUndo(const std::string& label) = 0;
    // What became of a map put under the document for a fix: opened and usable; not now,
    // while the user holds what it would replace; or failed, with what to say (may be empty).
    enum class TMapOpening { Opened, NotNow, Failed };
    virtual TMapOpening OpenMap(const std::string& fileName, std::string& failure) = 0;
    // A failure of the work done for the fixes: said where it stops no one, the status line.
    virtual void SayInBackground(const std::string& text) = 0;
    virtual void CenterOn(int x, int y) = 0;      // unzoomed picture pixels
    virtual void EnsureVisible(int x, int y) = 0; // view pixels
    virtual void InvalidateMap() = 0;
    virtual void InvalidateRects(const std::vector<TRect>& rects) = 0;
    // The view rectangles of the live marker as it stands, and of the current point
    // with its neighbours and segments.
    virtual void CollectPositionRects(std::vector<TRect>& rects) = 0;
    virtual void CollectPointRects(std::vector<TRect>& rects) = 0;
    // The document's calibration changed: calibration page and balise tree.
    virtual void CalibrationChanged() = 0;
    // Whether a recorded point may become current. For a manual point (the user's click)
    // what the user typed is committed first, and false holds the point back. For a fix
    // nothing is committed or asked: false while a field holds typed text, and the fix
    // is recorded all the same behind the current point, whose field keeps the text.
    virtual bool AboutToRecord(bool manual) = 0;
    // A point was recorded: point panel, route information, elevation window;
    // currentMoved when the recorded point became current.
    virtual void PointsChanged(bool currentMoved) = 0;
    // The live position moved: lists sorted by the distance to it follow.
    virtual void PositionMoved() = 0;
    // The calibration of a coordinate format of the list; null outside the list.
    virtual const TScaler* FormatCalibration(int index) = 0;
    // The items and the selection of the main window's coordinate-format combo.
    virtual std::vector<std::string> FormatNames() = 0;
    virtual int SelectedFormat() = 0;
    virtual std::string SpeedText(double kmh) = 0;
    virtual std::string DateTimeText(double date) = 0;
};

// What the window shows after an update.
struct TLiveDisplay {
    std::string position;
    std::string altitude;
    std::string speed;
    std::string heading;
    std::string caption;
    bool positionRed = false; // no valid fix
    bool altitudeRed = false; // no three-dimensional fix
    bool offMap = false;      // the position is not on the map
};

// The state of the window's controls that an update reads.
struct TLiveSwitches {
    bool autoScroll = true;
    bool autoMap = true;
    bool center = true;
    liveRecording::TRules rules;
};

class TLivePosition {
public:
    enum class TUpdate {
        Nothing, // no new position: the window keeps what it shows
        Shown,   // Display() holds the new texts
        Failed,  // the receiver failed: error state
    };

    explicit TLivePosition(TLiveHost& host);
    ~TLivePosition();
    TLivePosition(const TLivePosition&) = delete;
    TLivePosition& operator=(const TLivePosition&) = delete;

    // Called for every byte the receiver's port reads.
    std::function<void()> onTraffic;
    // The document's calibration changed: the window's format list follows.
    std::function<void()> onFormatsChanged;
    // The milliseconds clock of the forwarding interval.
    std::function<std::uint32_t()> tickCount;

    // Receiver and forwarder from the options (DefaultGPSModel, its port,
    // SendAPRSPosition...). A forwarding that cannot be made leaves its text in
    // forwardMessage. A failure carries the text to show; the error state is on.
    platform::TOutcome OpenFromOptions(std::string& forwardMessage);
    // The receiver given (on its port already), started in real-time mode.
    platform::TOutcome Open(std::unique_ptr<TGPS> receiver, std::unique_ptr<TLiveForwarder> forwarder);
    // Hides the marker, ends the real-time mode and drops receiver and forwarder.
    void Close();

    // One position update. A failed forwarding leaves its text in forwardFailure
    // and ends forwarding until the next Open.
    TUpdate Update(const TLiveSwitches& switches, int formatIndex, std::string& forwardFailure);
    const TLiveDisplay& Display() const { return display_; }
    // Every caption a fix of that date can give, one per kind of receiver.
    std::vector<std::string> CaptionsAt(double date) const;

    // Automatic recording: one undo entry per run.
    void StartRecording();
    void StopRecording() { recording_ = false; }
    bool Recording() const { return recording_; }
    // Records the latest position as a point named by the run's counter; false
    // (nothing pushed, no name used) before the first valid position.
    bool RecordManual();

    // The latest valid position, or null before it and after a receiver error.
    const TWayPoint* CurrentPosition() const { return hasPosition_ ? &positions_[0] : nullptr; }
    bool IsOpen() const { return receiver_ != nullptr; }
    bool InError() const { return error_; }
    // The receiver's last error text; empty when it reported none.
    const std::string& ErrorText() const { return errorText_; }
    bool Forwarding() const { return forwarder_ != nullptr; }
    TGPS* Receiver() const { return receiver_.get(); }
    // Set while a map found by the search is being opened: nothing is recorded.
    bool MapSwitching() const { return mapSwitching_; }

private:
    void ReceiverError(const std::string& text);
    void Fail(const std::string& text);
    void MoveMarker(const TWayPoint& point);
    bool SearchMap(const TSemicircle& gps);
    // False when the send failed: forwarding ends.
    bool Forward(const TSemicircle& gps, bool b3D, double course, double speed);
    void FollowInView(const TWayPoint& point, const TLiveSwitches& switches);
    void RecordAutomatically(const liveRecording::TRules& rules);
    // Appended (through the route's near-duplicate filter), or inserted before point `at`.
    static constexpr std::size_t kAppend = static_cast<std::size_t>(-1);
    void RecordPoint(TWayPoint point, std::size_t at = kAppend);
    // Into the document now; the points held while work read it, in their order.
    TWayPoint StorePoint(TWayPoint point, std::size_t at); // the point as recorded
    void RecordHeld();
    void PlaceEmptyDocument(const TWayPoint& point);
    void DetachPort();

    TLiveHost& host_;
    std::unique_ptr<TGPS> receiver_;
    std::unique_ptr<TLiveForwarder> forwarder_;
    std::uint32_t lastSend_ = 0;
    TWayPoint positions_[2]; // the latest valid position, and the one before
    TWayPoint last_;         // the point last recorded, or the latest position while stopped
    bool hasPosition_ = false;
    bool recording_ = false;
    bool runStarting_ = false; // the next point recorded is the run's first
    bool error_ = false;
    bool mapSwitching_ = false;
    // Catalogue maps that failed to open since the receiver was opened: not tried at every fix.
    std::vector<std::string> unreadableMaps_;
    struct THeldPoint {
        TWayPoint point;
        std::size_t at;
    };
    std::vector<THeldPoint> held_; // recorded while work read the document
    std::string errorText_;
    TLiveDisplay display_;
};
