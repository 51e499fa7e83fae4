/*
 * Feeds the APRS parser from an AGW Packet Engine client: the constructor starts the client, then
 * each GetPosition call takes at most one frame and hands its text to the inherited ParsePacket.
 */
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/trace.h"
#include "gps/agw_client.h"
#include "gps/aprs_sources.h"
#include "gps/aprs_text.h"

#include <cstring>

APRSMobileProviderAgw::APRSMobileProviderAgw(bool trace) : APRSMobileProvider(trace) {
    if (trace) qorUtil::Trace("APRSMobileProviderAgw::APRSMobileProviderAgw\n");
    agw_ = TAgw::Get();
    if (trace) qorUtil::Trace("TAgw::Get() %s", agw_ ? "Ok.\n" : "FAILED.\n");
    if (!agw_->AGWStart()) {
        if (trace) qorUtil::Trace("m_pAgw->AGWStart() failed\n");
        status = LoadStr(strid::AgwCanNotConnect);
        // Null marks the failed start, so GetPosition returns false from then on.
        agw_ = nullptr;
    }
}

bool APRSMobileProviderAgw::GetPosition(TGPSWayPoint& record) {
    // This also wipes the constructor's failure message, which must be read before the first call.
    status.clear();
    if (!agw_) return false;
    char call[10];
    char data[sizeof TAgw::stframe::data];
    int kind = 0, length = 0, port = 0;
    if (!agw_->GetFrame(call, data, kind, length, port)) return false;
    if (trace)
        qorUtil::Trace("APRSMobileProviderAgw: DataKind: %c, DataLen: %d, RadioPort: %d\n", kind, length,
                       port);
    // A frame of another kind is already taken here and is dropped.
    if (kind != 'U') return false;
    // The data as text: its length, ending earlier at a zero byte.
    const std::size_t n = strnlen(data, static_cast<std::size_t>(length));
    return ParsePacket(aprs::ReceivedText(std::string_view(data, n)), record);
}
