#pragma once
// What the AGW position sender needs of the AGW Packet Engine client: start it
// under the station's own call and send unproto (UI) frames. The client
// implements it and installs a getter of the process-wide instance at start-up,
// so that this area's senders reach it without knowing its class.
#include <functional>
#include <string>

class TUnprotoLink {
public:
    virtual ~TUnprotoLink() = default;
    // Registers ownCall (at most 9 characters, the length of an AX.25 call with
    // its SSID) and starts the link; false when the engine cannot be reached.
    virtual bool Start(const std::string& ownCall) = 0;
    // Hands one unproto frame to the engine: bytes as they go on the air
    // (Windows-1252), to destination, on radio port radioPort (from 0). False
    // when it was not handed on (not started, connection lost).
    virtual bool SendUnproto(const std::string& destination, const std::string& bytes, int radioPort) = 0;
};

// The process-wide link, or null when none is installed; the getter is
// called at each send that has no started link yet.
using TUnprotoLinkGetter = std::function<TUnprotoLink*()>;
void SetUnprotoLinkGetter(TUnprotoLinkGetter getter);
TUnprotoLink* GetUnprotoLink();
