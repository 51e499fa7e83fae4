/*
 * Supplies what the receivers have in common: a port taken from the shared pool, event callbacks,
 * do-nothing defaults for operations, and status texts for points. Derived receivers run port work
 * inside Guard, which turns exceptions into a shown error and a failed outcome. The status
 * callbacks are also copied to a place outside the object, where owner pointers record which
 * receiver set them, so that one receiver's end does not silence another.
 */
#include "gps/gps_receiver.h"

#include "foundation/c_format.h"
#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "geodesy/datums.h"
#include "gps/com_share.h"
#include "gps/gps_message_error.h"
#include "gps/receiver_shared.h"
#include "platform/ui_provider.h"

#include <QString>

#include <cmath>

TGPS::TGPS() : port(GetComShare()->GetFirstPort()) {
    GPSCancel = false;
    OnError = [](const std::string& text) {
        // An empty text only clears a dialog's status line: no empty message box.
        if (!text.empty())
            platform::Ui().ShowMessage(LoadStr(strid::GpsLinkCaption), text, platform::MessageIcon::Warning);
    };
    TGpsStatusCopies& copies = GpsStatusCopies();
    copies.statusText = nullptr; // the defaults of the new receiver do nothing
    copies.statusItem = nullptr;
    copies.textOwner = this;
    copies.itemOwner = this;
}

// If receiver B is created before A is destroyed, the copies already belong to B and A leaves them
// alone. Text and item have separate owners because SetEvents can replace one without the other.
TGPS::~TGPS() {
    TGpsStatusCopies& copies = GpsStatusCopies();
    if (copies.textOwner == this) {
        copies.statusText = nullptr;
        copies.textOwner = nullptr;
    }
    if (copies.itemOwner == this) {
        copies.statusItem = nullptr;
        copies.itemOwner = nullptr;
    }
}

// An empty callback leaves the present one in force, so passing one does not switch an event off.
void TGPS::SetEvents(const TCommPort::TActivity& onSend, const TCommPort::TActivity& onReceive,
                     const TTextEvent& onStatusText, const TTextEvent& onError,
                     const TProgressEvent& onProgress, const TTextEvent& onStatusItem) {
    if (port) {
        if (onSend) port->OnSend = onSend;
        if (onReceive) port->OnReceive = onReceive;
    }
    TGpsStatusCopies& copies = GpsStatusCopies();
    if (onStatusText) {
        OnStatusText = onStatusText;
        copies.statusText = onStatusText;
        copies.textOwner = this;
    }
    if (onError) OnError = onError;
    if (onProgress) OnProgress = onProgress;
    if (onStatusItem) {
        OnStatusItem = onStatusItem;
        copies.statusItem = onStatusItem;
        copies.itemOwner = this;
    }
}

bool TGPS::GetProductData(int&, std::string&, std::string&) {
    return false;
}

void TGPS::Close() {
    if (port) port->Close();
}

// The defaults of this kind return the same empty outcome as a successful Guard: a receiver that
// does not override them reports success with nothing sent.
platform::TOutcome TGPS::SendRoutes(const std::vector<TGpsRoute>&, int) {
    return {};
}

platform::TOutcome TGPS::SendWaypoints(const std::vector<TGPSWayPoint>&) {
    return {};
}

platform::TOutcome TGPS::ReadWaypoints(std::vector<TGPSWayPoint>&) {
    return {};
}

bool TGPS::Detect() {
    return false;
}

void TGPS::ShowProtocols() {}

void TGPS::StartRTPosition() {}

bool TGPS::GetRTPosition(TSemicircle&, bool&, bool&, double&, double&) {
    return false;
}

void TGPS::StopRTPosition() {}

void TGPS::SendRTPosition(const TSemicircle&, const std::string*, std::uint16_t) {}

int TGPS::MaxWaypointNameLength() {
    return 0;
}

void TGPS::Cancel() {
    // Raises a flag and interrupts nothing by itself; a new receiver starts with it lowered.
    GPSCancel = true;
}

void TGPS::CheckCancel() {
    ::CheckCancel();
}

// Exceptions outside the three kinds caught here pass on to the caller.
platform::TOutcome TGPS::Guard(const std::function<void()>& body) {
    std::string text;
    try {
        body();
        return {};
    } catch (const TGPSMessage::EGPSMessageError& e) {
        text = e.GetMessage();
        // The line is settled before Error, whose default handler opens a message box, so the
        // unit's remaining sentences are dealt with first. SettleAfterStop must not throw: no
        // handler here would catch it.
        if (e.code == gps_error::UserCancel) SettleAfterStop();
    } catch (const TCommPort::ECommError& e) {
        text = e.GetMessage();
    } catch (const std::exception& e) {
        text = e.what();
    }
    Error(text);
    return platform::TOutcome::Failure(text);
}

std::string TGPS::AltitudeText(float altitude) {
    // Compared with a tolerance, not for equality. An unknown altitude adds no text, while 123.46
    // gives ", z = 123.5 m".
    if (std::fabs(double(altitude) - double(UnknownAltitude)) < 1e-4) return {};
    return qorUtil::FormatC(", z = %.1f m", double(altitude));
}

std::string TGPS::PointText(const TSemicircle& point) {
    std::string lat, lon;
    // Coordinates are shown in WGS84 whatever datum is set for NMEA; only the degree format
    // follows the options.
    SemicircleToText(point, lat, lon, DatumWGS84, static_cast<std::uint8_t>(GetOptions().DegreeUnit));
    std::string text =
        qorUtil::FormatC("lat = %s, lon = %s", lat.c_str(), lon.c_str()) + AltitudeText(point.alt);
    // The N marks the start of a new track segment, not north.
    if (point.newSegment) text += ", N";
    return text;
}

std::string TGPS::WayPointText(const TGPSWayPoint& w) {
    return w.name + " " + PointText(w.position);
}

bool TGPS::HasGeneratedName(const std::string& name) {
    // Tests the start of the name in either case: 99z001 matches, A99Z does not.
    return QString::fromStdString(name).startsWith("99Z", Qt::CaseInsensitive);
}
