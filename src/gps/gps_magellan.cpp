// The Magellan receiver over the serial link, and its live positions.
#include "gps/gps_magellan.h"

#include "foundation/c_format.h"
#include "foundation/number_format.h"
#include "foundation/number_scan.h"
#include "foundation/options.h"
#include "geodesy/datums.h"
#include "gps/magellan_route_legs.h"
#include "gps/mgn_message.h"
#include "gps/nmea_fields.h"
#include "gps/receiver_shared.h"

#include <filesystem>

TGPSMagellan::~TGPSMagellan() {
    try {
        if (port) port->Close();
    } catch (const TCommPort::ECommError&) {
        // Nothing to tell at destruction: the descriptor is gone either way.
    }
    port = nullptr;
}

// Turns a missing port into an ECommError, which Guard and Detect already catch, so transfers need
// no null test of their own. Callers without such a catch, like Reinit and StartRTPosition, let it
// through.
TCommPort& TGPSMagellan::Port() {
    if (!port) throw TCommPort::ECommError(7);
    return *port;
}

int TGPSMagellan::GetSymbolSet() {
    return GetOptions().SymbolSet;
}

// The answer travels through ok, not through Guard's outcome: an exception on the way leaves ok
// false, after Guard has shown the error.
bool TGPSMagellan::GetProductData(int& productId, std::string& version, std::string& description) {
    if (!usbDrive.empty()) return DriveProductData(productId, version, description);
    bool ok = false;
    Guard([&] {
        TMGNMessageCommand("VERSION").Send(Port());
        TMGNMessageProductData reply;
        reply.Receive(Port());
        reply.CheckProductData();
        std::int64_t id = 0;
        ScanInteger(reply.fields[0], id);
        // The number is cut to 16 signed bits: 40000 would come out as -25536. The drive branch
        // makes no such cut.
        productId = static_cast<std::int16_t>(id);
        version = qorUtil::FormatC("%.2f", double(reply.GetSoftwareVersion()));
        description = reply.fields[2];
        ok = true;
    });
    return ok;
}

// Asks the same question as GetProductData, but without Guard: a port with no receiver on it gives
// a quiet false instead of an error message. On a drive the presence of the transfer folder is
// enough.
bool TGPSMagellan::Detect() {
    if (!usbDrive.empty()) return std::filesystem::is_directory(GetTransferFolder());
    try {
        TMGNMessageCommand("VERSION").Send(Port());
        TMGNMessageProductData reply;
        reply.Receive(Port());
        reply.CheckProductData();
        return true;
    } catch (const TGPSMessage::EGPSMessageError&) {
    } catch (const TCommPort::ECommError&) {
    }
    return false;
}

platform::TOutcome TGPSMagellan::getLog(std::vector<TGPSTrack>& tracks) {
    if (!usbDrive.empty()) return ReadTrackLogFiles(tracks);
    return Guard([&] {
        Item("");
        TMGNMessageCommand command("TRACK");
        command.fields.push_back("2");
        command.Send(Port());
        // Emptied after the command has gone out, so a port that fails before this leaves the
        // caller's tracks as they were.
        tracks.clear();
        TMGNMessageTrackData reply;
        int foreign = 0;
        for (;;) {
            reply.Receive(Port());
            if (reply.IsEnd()) break;
            TSemicircle point;
            // A track sentence whose point cannot be read counts as foreign too. A good point sets
            // the count back to 0, so ten strays in a row are skipped and the eleventh ends the
            // read.
            if (reply.IsTrackData() && reply.GetTrackPoint(point)) {
                foreign = 0;
                // The whole log becomes a single track, named from the sentence of its first good
                // point.
                if (tracks.empty()) tracks.emplace_back().name = reply.GetTrackName();
                tracks.front().points.push_back(point);
                Item(FormatSemicircle(point));
            } else if (++foreign > kMaxForeignSentences) {
                // The unit went on with something else: the read is incomplete.
                throw TGPSMessage::EGPSMessageError(gps_error::InvalidTrackData, reply.GetDescription());
            }
        }
        Item("Ok.");
    });
}

platform::TOutcome TGPSMagellan::ReadWaypoints(std::vector<TGPSWayPoint>& waypoints) {
    if (!usbDrive.empty()) return ReadPOIFiles(waypoints);
    return Guard([&] {
        Progress(0);
        Item("");
        TMGNMessageCommand("WAYPOINT").Send(Port());
        TMGNMessageWayPointData reply(false);
        int foreign = 0;
        for (;;) {
            reply.Receive(Port());
            if (reply.IsEnd()) break;
            TGPSWayPoint w;
            if (reply.IsWayPointData() && reply.GetWayPoint(w)) {
                foreign = 0;
                // Added behind what the list already holds; what came in before a failure stays in
                // it.
                waypoints.push_back(w);
                Item(FormatGPSWayPoint(w));
            } else if (++foreign > kMaxForeignSentences) {
                throw TGPSMessage::EGPSMessageError(gps_error::InvalidWaypointData, reply.GetDescription());
            }
        }
        Item("Ok.");
    });
}

// Has no Guard of its own: Port() may throw, so the caller must provide one, as SendWaypoints
// does.
void TGPSMagellan::SendWaypointSentences(const std::vector<TGPSWayPoint>& waypoints) {
    Progress(0);
    Item("");
    Item(qorUtil::FormatC("%d Waypoint%s :", static_cast<int>(waypoints.size()), Plural(waypoints.size())));
    const int count = static_cast<int>(waypoints.size());
    for (int i = 0; i < count; ++i) {
        const TGPSWayPoint& w = waypoints[static_cast<std::size_t>(i)];
        TMGNMessageWayPointData message(false);
        message.SetWayPoint(w);
        message.Send(Port());
        Progress(qorUtil::Percent(i, count));
        Item(FormatGPSWayPoint(w));
    }
    Progress(101);
    Item("Ok.");
}

platform::TOutcome TGPSMagellan::SendWaypoints(const std::vector<TGPSWayPoint>& waypoints) {
    // Having nothing to send is a success, settled before the port or the drive is touched.
    if (waypoints.empty()) return {};
    if (!usbDrive.empty()) return DriveSendWaypoints(waypoints);
    return Guard([&] { SendWaypointSentences(waypoints); });
}

platform::TOutcome TGPSMagellan::WriteTrack(const std::vector<TGPSTrack>& tracks) {
    if (!usbDrive.empty()) return WriteTrackLogFiles(tracks);
    return Guard([&] {
        Progress(0);
        Item("");
        for (const TGPSTrack& t : tracks) {
            // Progress is counted per track, so it starts again with the next one. The name of the
            // track is not sent, only its points.
            const int count = static_cast<int>(t.points.size());
            Item(qorUtil::FormatC("%d point%s :", count, Plural(t.points.size())));
            for (int i = 0; i < count; ++i) {
                const TSemicircle& p = t.points[static_cast<std::size_t>(i)];
                TMGNMessageTrackData message;
                message.SetTrackPoint(p);
                message.Send(Port());
                Item(FormatSemicircle(p));
                Progress(qorUtil::Percent(i, count));
            }
        }
        Progress(101);
        Item("Ok.");
    });
}

platform::TOutcome TGPSMagellan::SendRoutes(const std::vector<TGpsRoute>& routes, int firstRouteNumber) {
    if (routes.empty() || routes.front().waypoints.empty()) return {};
    if (!usbDrive.empty()) return DriveSendRoutes(routes, firstRouteNumber);
    Progress(0);
    const std::vector<TGPSWayPoint> distinct = DistinctRouteWaypoints(routes);
    // A failure of the waypoints is reported by them; the routes are still sent.
    platform::TOutcome waypointsSent = SendWaypoints(distinct);
    platform::TOutcome routesSent = Guard([&] {
        PutRouteLegs(routes, firstRouteNumber, false, static_cast<int>(distinct.size()),
                     [&](const TMGNMessage& leg) { leg.Send(Port()); });
    });
    // When both transfers fail the caller gets the waypoints' failure; that of the routes has
    // already been shown by its Guard.
    return waypointsSent.Ok() ? routesSent : waypointsSent;
}

// The put function decides whether a leg goes to the port or into a file. The message lives for
// one turn of the loop, so put must be done with it when it returns.
void TGPSMagellan::PutRouteLegs(const std::vector<TGpsRoute>& routes, int firstRouteNumber, bool drive,
                                int distinctCount, const std::function<void(const TMGNMessage&)>& put) {
    int sent = 0;
    int route = -1;
    for (const TMagellanLeg& leg : MagellanLegs(routes, firstRouteNumber)) {
        // A heading is written when the number changes, so the legs of a route must follow one
        // another to share one. The starting -1 stands for no route yet.
        if (leg.routeNumber != route) {
            route = leg.routeNumber;
            Item(qorUtil::FormatC("Route index : %d", route));
        }
        TMGNMessageRouteData message(leg.legCount, leg.routeNumber, drive);
        message.SetLeg(leg.legIndex, *leg.first, *leg.second);
        put(message);
        Item(qorUtil::FormatC("Pair %d/%d : %s --> %s", leg.legIndex, leg.legCount, leg.first->name.c_str(),
                              leg.second->name.c_str()));
        Progress(qorUtil::Percent(++sent, distinctCount));
    }
    Progress(101);
    Item("Ok.");
}

platform::TOutcome TGPSMagellan::PowerOff() {
    // Throwing inside Guard sends the refusal down the usual path: the error is shown and a
    // failure is returned.
    return Guard([] { throw TGPSMessage::EGPSMessageError(gps_error::UnsupportedProtocol); });
}

void TGPSMagellan::SettleAfterStop() {
    // Guard calls this from a catch block, where a new exception would escape it. That is why a
    // missing port is tested here instead of going through Port(), which throws.
    if (usbDrive.empty() && port) TMGNMessage::Drain(*port, kStoppedQuietMs, kStoppedLimitMs);
}

void TGPSMagellan::Reinit() {
    TMGNMessage::InitCommunication(Port());
}

void TGPSMagellan::StartRTPosition() {
    GpsTrace("NMEA RT position starting.\n");
    realTime = true;
    fixes_.Reset();
    Port().Open();
    // The port stays open between uses: what it queued meanwhile is older than this start.
    if (GetOptions().MagellanSimuFile.empty()) Port().Purge();
}

// One fix per call: the sentences of one time of day together (nmea_fix_assembler.h).
bool TGPSMagellan::GetRTPosition(TSemicircle& position, bool& valid, bool& b3D, double& course,
                                 double& speed) {
    // The two flags are cleared on every call, while position, course and speed are written only
    // when the result is true.
    valid = false;
    b3D = false;
    if (!realTime) return false;
    const bool live = GetOptions().MagellanSimuFile.empty();
    // A receiver unplugged and plugged in again is opened afresh at its path.
    if (live) Port().Open();
    // At most 20 sentences are read per call, so a stream without usable positions cannot hold the
    // caller. A live port with nothing waiting ends the loop before Receive is called on it; a
    // simulation file has no such test.
    for (int i = 0; i < 20 && !fixes_.Ready(); ++i) {
        if (!realTime) return false;
        if (live && Port().InputCount() == 0) break;
        TMGNMessageRTPosition message;
        try {
            message.Receive(Port());
        } catch (const TGPSMessage::EGPSMessageError&) {
            return false;
        } catch (const TCommPort::ECommError&) {
            return false;
        }
        if (message.name == "PGRMM" && !message.fields.empty()) {
            const int datum = GetDatumIndex(message.fields[0]);
            if (datum >= 0) {
                SetNMEADatum(static_cast<std::uint16_t>(datum));
                GpsTrace("NMEA Datum id found : %d\n", datum);
            }
        } else if (message.IsRTPosition()) {
            GpsTrace("Parsing NMEA position data...\n");
            fixes_.Add(message, GpsClock().NowMs());
        }
    }
    // A group of sentences may still be open when the input runs dry. Expire gets the time from
    // the same clock as Add, so a call that read nothing can still deliver a fix.
    if (!fixes_.Ready()) fixes_.Expire(GpsClock().NowMs());
    if (!fixes_.Ready()) return false;
    const TNmeaFix fix = fixes_.Take();
    position = fix.position;
    valid = fix.valid;
    b3D = fix.b3D;
    course = fix.course;
    speed = fix.speed;
    return true;
}

void TGPSMagellan::SendRTPosition(const TSemicircle& position, const std::string* prefix,
                                  std::uint16_t datum) {
    SetNMEADatum(datum);
    // The mode is shared by the class, not held by this message, so it stays off after the call.
    TMGNMessage::AcknowledgeMode() = false;
    TMGNMessageRTPosition message;
    message.SetRTPosition(position);
    message.Send(Port(), prefix);
}
