#pragma once
// The process-wide table of serial ports: one TCommPort for each of COM1 to
// COM19, and one more for each absolute device path asked for. Users never make
// ports; two users naming the same port share one object and one open handle.
#include "gps/comm_port.h"

#include <deque>
#include <string>
#include <vector>

class TComShare {
public:
    static constexpr int kPortCount = 19;
    TComShare();
    void Init();
    TCommPort* GetFirstPort();
    TCommPort* FirstPort() { return GetFirstPort(); }
    // Index of the port of that name, letters compared without regard to case; -1 when none.
    int FindPort(const std::string& name) const;
    // The shared port, closed first when it is open at another rate, the rate
    // applied. An absolute device path gets a port of its own on first use; any
    // other name outside the table is refused with code 0 ("Bad serial port").
    TCommPort* GetPort(const std::string& name, int baud);
    // The 19 names COM1 to COM19, whatever is open.
    void GetPortNames(std::vector<std::string>& names);
    // The rates the port lists offer, slowest first.
    static const std::vector<int>& BaudRates();
    void FillPortNames(std::vector<std::string>& names) { GetPortNames(names); }

private:
    std::deque<TCommPort> ports_; // a deque: pointers handed out stay valid as paths are added
};

TComShare* GetComShare();
