#include "gps/live_position.h"

#include "calibration/grid_conversion.h"
#include "calibration/map_catalogue.h"
#include "calibration/scaler.h"
#include "foundation/c_format.h"
#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "gps/com_share.h"
#include "gps/gps_message_error.h"
#include "gps/gps_simulator.h"
#include "platform/exception_barrier.h"
#include "platform/string_false_alarms.h"
#include "route/document_read.h"
#include "route/route.h"

#include <QImage>

#include <chrono>
#include <cmath>
#include <iterator>

namespace {

// The caption's receiver names: NMEA, the simulator, Garmin.
constexpr const char* kReceiverCaptions[] = {"NMEA", "Simulator", "Garmin"};

// Numbers the manually recorded points of the program's run.
int& ManualCounter() {
    static int counter = 0;
    return counter;
}

std::uint32_t SteadyMilliseconds() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool IsOffMap(const TScaler& scaler, const TPos& pos) {
    if (!scaler.IsMapAvailable(pos)) return true;
    return !scaler.PluginInUse() && scaler.picture->isNull();
}

} // namespace

TLivePosition::TLivePosition(TLiveHost& host) : tickCount(SteadyMilliseconds), host_(host) {}

TLivePosition::~TLivePosition() {
    TDocumentRead::Forget(this);
    DetachPort();
}

platform::TOutcome TLivePosition::OpenFromOptions(std::string& forwardMessage) {
    const TOptions& options = GetOptions();
    std::unique_ptr<TGPS> receiver = TGPS::Create(static_cast<std::uint8_t>(options.DefaultGPSModel));
    if (receiver) {
        try {
            const bool usb = options.DefaultGPSUSB && options.DefaultGPSModel != 1;
            receiver->port =
                usb ? nullptr : GetComShare()->GetPort(options.DefaultGPSPort, options.DefaultGPSBaud);
        } catch (const TCommPort::ECommError&) {
            Close();
            error_ = true;
            return platform::TOutcome::Failure(LoadStr(strid::LiveCheckConnexion));
        }
    }
    std::unique_ptr<TLiveForwarder> forwarder = MakeLiveForwarder(options, forwardMessage);
    return Open(std::move(receiver), std::move(forwarder));
}

platform::TOutcome TLivePosition::Open(std::unique_ptr<TGPS> receiver,
                                       std::unique_ptr<TLiveForwarder> forwarder) {
    Close();
    receiver_ = std::move(receiver);
    forwarder_ = std::move(forwarder);
    lastSend_ = 0;
    // Nothing of an earlier opening is shown or recorded: its last fixes are older than this one.
    positions_[0] = positions_[1] = last_ = TWayPoint{};
    recording_ = false;
    runStarting_ = false;
    display_ = TLiveDisplay{};
    hasPosition_ = false;
    error_ = false;
    errorText_.clear();
    unreadableMaps_.clear(); // mended meanwhile, perhaps
    if (!receiver_) {
        error_ = true;
        return platform::TOutcome::Failure(LoadStr(strid::LiveError));
    }
    // Receiver errors go to the window's error state, not to one message box after another.
    receiver_->SetEvents(
        {},
        [this](std::uint8_t) {
            if (onTraffic) onTraffic();
        },
        {}, [this](const std::string& text) { ReceiverError(text); }, {}, {});
    try {
        receiver_->StartRTPosition();
    } catch (...) {
        errorText_ = ReceiverFailureText(std::current_exception());
        error_ = true;
        return platform::TOutcome::Failure(LoadStr(strid::LiveCheckConnexion));
    }
    return {};
}

void TLivePosition::Close() {
    if (receiver_) {
        TRoute& document = host_.Document();
        if (document.Position.Selected) {
            std::vector<TRect> rects;
            host_.CollectPositionRects(rects);
            document.SetPosition(nullptr);
            host_.InvalidateRects(rects);
        }
    }
    DetachPort();
    if (receiver_) {
        try {
            receiver_->StopRTPosition();
        } catch (...) {
            // The receiver goes anyway.
        }
    }
    receiver_.reset();
    forwarder_.reset();
    hasPosition_ = false;
}

// The port is shared and outlives this window: its callbacks must not point here.
void TLivePosition::DetachPort() {
    if (receiver_ && receiver_->port) {
        receiver_->port->OnReceive = nullptr;
        receiver_->port->OnSend = nullptr;
    }
}

void TLivePosition::ReceiverError(const std::string& text) {
    if (text.empty()) return;
    Fail(text);
}

void TLivePosition::Fail(const std::string& text) {
    error_ = true;
    errorText_ = text;
    hasPosition_ = false;
}

STRING_FALSE_ALARMS_OFF
TLivePosition::TUpdate TLivePosition::Update(const TLiveSwitches& switches, int formatIndex,
                                             std::string& forwardFailure) {
    forwardFailure.clear();
    if (!receiver_) return TUpdate::Nothing;
    TSemicircle gps{};
    bool valid = false;
    bool b3D = false;
    double course = 0.0;
    double speed = 0.0;
    const std::string errorBefore = errorText_;
    errorText_.clear();
    try {
        const bool got = receiver_->GetRTPosition(gps, valid, b3D, course, speed);
        if (!errorText_.empty()) return TUpdate::Failed; // reported through OnError
        errorText_ = errorBefore;
        if (!got) return TUpdate::Nothing;
    } catch (...) {
        Fail(ReceiverFailureText(std::current_exception()));
        return TUpdate::Failed;
    }
    error_ = false;
    errorText_.clear();

    TRoute& document = host_.Document();
    TAltitude altitude(0.0f);
    if (IsAltitudeKnown(gps.alt))
        altitude.Set(gps.alt, false);
    else
        b3D = false;

    TPos pos;
    pos.SetSemicircle(gps, document.Scaler);
    display_.offMap = IsOffMap(document.Scaler, pos);
    if (display_.offMap && switches.autoMap && !document.Scaler.PluginInUse() && SearchMap(gps)) {
        pos = TPos{};
        pos.SetSemicircle(gps, document.Scaler);
        display_.offMap = IsOffMap(document.Scaler, pos);
    }

    // An index outside the format list (no selection, a list that changed) shows the first format.
    const TScaler* format = host_.FormatCalibration(formatIndex);
    if (!format) format = host_.FormatCalibration(0);
    if (!format) format = &document.Scaler;
    TGridPos grid;
    ConvertPosToGrid(grid, pos, document.Scaler, *format);
    display_.position = grid.GetText(format->datum);
    // The caption names the receiver the positions come from.
    display_.caption = kReceiverCaptions[receiver_->IsNMEA()                                   ? 0
                                         : dynamic_cast<const TGPSSimulator*>(receiver_.get()) ? 1
                                                                                               : 2];
    if (gps.date != 0.0) display_.caption += " " + host_.DateTimeText(gps.date);
    display_.altitude = altitude.TextWithUnit();
    display_.altitudeRed = !b3D;
    display_.positionRed = !valid;
    display_.speed = host_.SpeedText(speed * 3.6);
    display_.heading = qorUtil::FormatC("%.1lf°", course);
    if (!valid) return TUpdate::Shown;

    positions_[1] = positions_[0];
    // A receiver that starts a new segment jumped there: recorded, the point opens a section.
    positions_[0] = TWayPoint(pos, altitude, !b3D, gps.newSegment, "", "", "", document.Scaler);
    positions_[0].SetCourseSpeed(course, speed);
    positions_[0].Date = gps.date;
    hasPosition_ = true;

    // Work reading the document draws the marker as it stood: the next fix moves it.
    if (!TDocumentRead::Held(document)) MoveMarker(positions_[0]);
    if (forwarder_ && !Forward(gps, b3D, course, speed))
        forwardFailure = "Impossible d'envoyer la position. Vérifier la configuration APRS.";
    host_.PositionMoved();
    if (!display_.offMap && switches.autoScroll) FollowInView(positions_[0], switches);

    if (!recording_) {
        last_ = positions_[0];
    } else {
        // A failure of the rules ends this update without recording; the next one tries again.
        try {
            RecordAutomatically(switches.rules);
        } catch (...) {
        }
    }
    return TUpdate::Shown;
}
STRING_FALSE_ALARMS_ON

void TLivePosition::MoveMarker(const TWayPoint& point) {
    TRoute& document = host_.Document();
    std::vector<TRect> before;
    host_.CollectPositionRects(before);
    TWayPoint marker = point;
    marker.SectionStart = false; // the marker always shows its speed vector
    document.SetPosition(&marker);
    document.Position.RecalcScreen(document.Scaler);
    std::vector<TRect> after;
    host_.CollectPositionRects(after);
    if (before == after) return;
    before.insert(before.end(), after.begin(), after.end());
    host_.InvalidateRects(before);
}

// The catalogue's map under the position, of the precision closest to the current map's.
bool TLivePosition::SearchMap(const TSemicircle& gps) {
    TRoute& document = host_.Document();
    const std::string found =
        GetMapArchive().FindMap({gps.lat, gps.lon}, document.Scaler.metersPerPixel, 0, unreadableMaps_);
    // Work reading the document draws its map: the search waits for a later fix.
    if (found.empty() || TDocumentRead::Held(document)) return false;
    mapSwitching_ = true;
    struct TClear {
        bool& flag;
        ~TClear() { flag = false; }
    } clear{mapSwitching_};
    std::string failure;
    const TLiveHost::TMapOpening opening = host_.OpenMap(found, failure);
    // Said once: the next fixes look past it.
    if (opening == TLiveHost::TMapOpening::Failed) {
        unreadableMaps_.push_back(found);
        if (!failure.empty()) host_.SayInBackground(failure);
    }
    if (onFormatsChanged) onFormatsChanged();
    return opening == TLiveHost::TMapOpening::Opened;
}

bool TLivePosition::Forward(const TSemicircle& gps, bool b3D, double course, double speed) {
    const TOptions& options = GetOptions();
    const std::uint32_t now = tickCount();
    if (std::uint32_t(now - lastSend_) <= std::uint32_t(options.SendAPRSSeconds) * 1000u) return true;
    TGPSWayPoint station;
    station.position = gps;
    // A 2-D fix measures no altitude: what the receiver put there is not sent.
    if (!b3D) station.position.alt = UnknownAltitude;
    station.comment = options.SendAPRScomment;
    station.symbol = static_cast<std::uint16_t>(options.SendAPRSsymbol);
    if (!options.SendAPRSoverlay.empty())
        station.symbol = static_cast<std::uint16_t>(
            (station.symbol & 0xFF) | (static_cast<unsigned char>(options.SendAPRSoverlay[0]) << 8));
    station.course = course;
    station.speed = speed;
    const bool sent = forwarder_->Send(station);
    lastSend_ = tickCount();
    if (!sent) forwarder_.reset();
    return sent;
}

std::vector<std::string> TLivePosition::CaptionsAt(double date) const {
    std::vector<std::string> captions;
    for (const char* receiver : kReceiverCaptions)
        captions.push_back(std::string(receiver) + " " + host_.DateTimeText(date));
    return captions;
}

void TLivePosition::FollowInView(const TWayPoint& point, const TLiveSwitches& switches) {
    const TScaler& scaler = host_.Document().Scaler;
    const double x = std::round(point.Screen.x);
    const double y = std::round(point.Screen.y);
    if (switches.center)
        host_.CenterOn(static_cast<int>(std::lround(x / scaler.zoom)),
                       static_cast<int>(std::lround(y / scaler.zoom)));
    else
        host_.EnsureVisible(static_cast<int>(x), static_cast<int>(y));
}

// Started when the window opens as well as by its button: what the user is typing
// stays in its field, to be taken when the field is left.
void TLivePosition::StartRecording() {
    host_.PushUndo(LoadStr(strid::LiveGpsRecording));
    last_.Pos = TPos{}; // (0, 0): the next point is far from it
    recording_ = true;
    // Whenever it comes (a receiver's first fix may follow the start), the run's
    // first point starts a section: no leg joins it to where the route ended.
    runStarting_ = true;
    if (!hasPosition_) return;
    RecordPoint(positions_[0]);
}

// The point is where the user was when asking for it: the position is taken before
// the user may be asked about a typed text, while which the fixes go on.
bool TLivePosition::RecordManual() {
    if (!hasPosition_) return false;
    TWayPoint point = positions_[0];
    const std::size_t pointsBefore = host_.Document().Points.size();
    if (!host_.AboutToRecord(true)) return false;
    // Fixes recorded while the user was asked came after it: the point goes before them.
    const std::size_t at = host_.Document().Points.size() > pointsBefore ? pointsBefore : kAppend;
    const TWayPoint lastFix = last_;
    last_.Pos = TPos{};
    last_.Pos.x = last_.Pos.y = -1.0; // the point is never a near duplicate
    point.Name = qorUtil::FormatC("%03d", ++ManualCounter());
    host_.PushUndo(LoadStr(strid::LiveManualPoint) + point.Name);
    RecordPoint(point, at);
    // The rules go on measuring from the route's end.
    if (at != kAppend) last_ = lastFix;
    return true;
}

void TLivePosition::RecordAutomatically(const liveRecording::TRules& rules) {
    const liveRecording::TDecision decision =
        liveRecording::Decide(last_, positions_[1], positions_[0], rules);
    if (decision.corner) RecordPoint(positions_[1]);
    if (decision.latest) RecordPoint(positions_[0]);
}

void TLivePosition::RecordPoint(TWayPoint point, std::size_t at) {
    if (mapSwitching_) return;
    if (point.Pos.IsSameXY(TPos{})) return; // no position received yet
    if (liveRecording::IsNearDuplicate(last_, point)) return;
    if (recording_ && runStarting_) point.SectionStart = true;
    runStarting_ = false;
    // While work reads the document (an export, a print) it stays as it stood: the
    // point waits, in its order, and is recorded once that work has ended.
    TRoute& document = host_.Document();
    if (TDocumentRead::Held(document)) {
        if (held_.empty()) TDocumentRead::AfterReading(document, this, [this] { RecordHeld(); });
        held_.push_back({point, at});
        last_ = point;
        return;
    }
    last_ = StorePoint(point, at);
}

void TLivePosition::RecordHeld() {
    std::vector<THeldPoint> held = std::move(held_);
    held_.clear();
    for (THeldPoint& h : held)
        StorePoint(h.point, h.at);
}

TWayPoint TLivePosition::StorePoint(TWayPoint point, std::size_t at) {
    // While a field holds typed text the fix is recorded all the same, and the point the
    // text was typed for stays current: typing never leaves a gap in the track.
    const bool committed = host_.AboutToRecord(false);
    TRoute& document = host_.Document();
    PlaceEmptyDocument(point);
    TSemicircle gps;
    if (point.Pos.GetSemicircle(gps, document.Scaler)) point.Pos.SetSemicircle(gps, document.Scaler);
    point.RecalcScreen(document.Scaler);

    std::vector<TRect> rects;
    host_.CollectPointRects(rects);
    const bool hadCurrent = document.Current != document.Points.end();
    TRoute::iterator recorded;
    if (at < document.Points.size()) {
        recorded = document.Points.insert(std::next(document.Points.begin(), std::ptrdiff_t(at)), point);
    } else {
        document.AddTrackPoint(point);
        recorded = std::prev(document.Points.end());
    }
    // Each fix is a change of its own: one that comes after a save (or while it
    // runs) goes into the next.
    document.Modified = true;
    if (committed || !hadCurrent) document.SetCurrent(recorded);
    document.ComputeDistances();
    host_.CollectPointRects(rects);
    host_.InvalidateRects(rects);
    host_.PointsChanged(committed || !hadCurrent);
    return point;
}

// An empty document on no usable map gets a UTM frame on the first point.
void TLivePosition::PlaceEmptyDocument(const TWayPoint& point) {
    TRoute& document = host_.Document();
    TScaler& scaler = document.Scaler;
    if (scaler.PluginInUse() || !document.Points.empty()) return;
    if (!scaler.picture->isNull() && scaler.IsCalibrated()) return;
    TSemicircle gps;
    if (!point.Pos.GetSemicircle(gps, scaler)) return;
    liveRecording::PlaceUtmFrame(scaler, gps);
    host_.InvalidateMap();
    host_.CalibrationChanged();
    if (onFormatsChanged) onFormatsChanged();
}
