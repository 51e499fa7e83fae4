#pragma once
// The automatic search for a receiver: the USB link first (each drive of a
// Magellan unit, one try for the others), then every serial port at every rate,
// rates outside and ports inside. Each try configures the receiver and asks it
// to answer; the status list tells where it was and was not found.
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct TReceiverLink {
    bool usb = false;
    std::string drive; // a Magellan unit's drive, on USB
    std::string port;  // a serial port name, off USB
    int baud = 0;

    bool operator==(const TReceiverLink&) const = default;
};

struct TPortSearchSteps {
    std::function<void(const TReceiverLink&)> setup; // points the receiver at the link
    std::function<bool()> detect;                    // true when a receiver answers
    std::function<void(const std::string&)> item;    // one status-list line
    std::function<bool()> stopRequested;             // checked before each serial try
};

// The link where a receiver answered, or none (stopped, or found nowhere; the
// caller then puts its own link back).
std::optional<TReceiverLink> SearchReceiverPort(bool magellan, const std::vector<std::string>& drives,
                                                const std::vector<std::string>& ports,
                                                const std::vector<int>& rates, const TPortSearchSteps& steps);
