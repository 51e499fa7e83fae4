// The position sender through the AGW Packet Engine: the report sent as an
// unproto frame by the process-wide link, started on the first send.
#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/trace.h"
#include "foundation/util_messages.h"
#include "gps/aprs_text.h"
#include "gps/position_sender.h"
#include "gps/unproto_link.h"

namespace {

// The length of an AX.25 call with its SSID ("F4ABC-15"), which the engine's call fields hold.
constexpr std::size_t kMaxCallLength = 9;

TUnprotoLinkGetter& Getter() {
    static TUnprotoLinkGetter getter;
    return getter;
}

} // namespace

void SetUnprotoLinkGetter(TUnprotoLinkGetter getter) {
    Getter() = std::move(getter);
}

TUnprotoLink* GetUnprotoLink() {
    return Getter() ? Getter()() : nullptr;
}

bool TPositionSenderAgw::Send(const TGPSWayPoint& record) {
    const std::string report = MakeReport(record);
    if (link_ == nullptr) {
        if (trace) qorUtil::Trace("TPositionSenderAgw : getting TAgw AGW Packet Engine instance\n");
        TUnprotoLink* link = GetUnprotoLink();
        std::string call = ownId;
        if (call.size() > kMaxCallLength) {
            call.resize(kMaxCallLength);
            if (!callWarned_)
                qorUtil::ShowMessageFmt(LoadStr(strid::AprsOwnCallCut).c_str(), ownId.c_str(), call.c_str());
            callWarned_ = true; // once per sender, not at every retry
        }
        if (link == nullptr || !link->Start(call)) {
            qorUtil::ShowMessageFmt("%s", LoadStr(strid::AgwNotRunning).c_str());
            if (trace) qorUtil::Trace("AGWStart FAILED !!!!\n");
            return false;
        }
        if (trace) qorUtil::Trace("AGWStart success\n");
        link_ = link;
    }
    if (!link_->SendUnproto(destination, aprs::OnAirBytes(report), radioPort)) {
        // A lost connection: start again on the next send.
        link_ = nullptr;
        return false;
    }
    return true;
}
