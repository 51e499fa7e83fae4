#pragma once
// The AGW engine client as the unproto link of the position senders.
#include "gps/unproto_link.h"

class TAgwUnprotoLink : public TUnprotoLink {
public:
    // Copies the call (cut to 9 characters) into the client's own call, then
    // starts it.
    bool Start(const std::string& ownCall) override;
    // An unproto frame through the client; a lost link is started again once
    // first.
    bool SendUnproto(const std::string& destination, const std::string& bytes, int radioPort) override;
};

// Installs the getter of the process-wide link over the AGW client (at
// start-up).
void InstallAgwUnprotoLink();
