/*
 * Adapts the process-wide TAgw to the unproto link interface, holding no state itself.
 */
#include "gps/agw_unproto_link.h"

#include "gps/agw_client.h"

#include <cstring>

bool TAgwUnprotoLink::Start(const std::string& ownCall) {
    TAgw* agw = TAgw::Get();
    const std::string call = ownCall.substr(0, sizeof agw->ownCall - 1);
    // Clears the tail of a longer earlier call. The call must be in place before AGWStart, as
    // Connect registers it.
    std::memset(agw->ownCall, 0, sizeof agw->ownCall);
    std::memcpy(agw->ownCall, call.data(), call.size());
    agw->ownCallLength = static_cast<std::int32_t>(call.size());
    return agw->AGWStart();
}

bool TAgwUnprotoLink::SendUnproto(const std::string& destination, const std::string& bytes, int radioPort) {
    TAgw* agw = TAgw::Get();
    // An empty report would be taken as "the length of the text": nothing to
    // send.
    if (bytes.empty() || !agw->AGWStart()) return false;
    return agw->Send(destination.c_str(), bytes.data(), 'U', static_cast<int>(bytes.size()), radioPort);
}

void InstallAgwUnprotoLink() {
    // The static link is built on the getter's first call.
    SetUnprotoLinkGetter([] {
        static TAgwUnprotoLink link;
        return &link;
    });
}
