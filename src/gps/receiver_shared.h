#pragma once
// Process-wide state of the receivers that the protocol layers reach without a
// receiver pointer: the cancel flag, the trace switch, the status callbacks of
// the receiver configured last, the hook that lets window events run while a
// transfer waits, and the clock of every time-out (tests put in a fast one).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class TGPS;

extern std::atomic<bool> GPSCancel;
extern bool GPSTrace;

// Traces printf-style text when GPSTrace is set.
void GpsTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The status callbacks of the latest receiver. Its destructor clears them, so a
// copy never outlives the receiver whose object it calls.
struct TGpsStatusCopies {
    std::function<void(const std::string&)> statusText;
    std::function<void(const std::string&)> statusItem;
    const TGPS* textOwner = nullptr;
    const TGPS* itemOwner = nullptr;
};
TGpsStatusCopies& GpsStatusCopies();
void GPSStatusText(const std::string& text);
void GPSStatusItem(const std::string& text);

// The plural ending of a count in the receivers' status lines.
inline const char* Plural(std::size_t count) {
    return count > 1 ? "s" : "";
}

// Lets pending window events run (installed by the application; nothing by default),
// then, when GPSCancel is set, clears it and throws EGPSMessageError code 14.
void CheckCancel();
void SetGpsEventPump(std::function<void()> pump);

// Milliseconds on a steady clock and a wait; every receiver time-out uses them.
class TGpsClock {
public:
    virtual ~TGpsClock() = default;
    virtual std::int64_t NowMs() = 0;
    virtual void SleepMs(int ms) = 0;
};
TGpsClock& GpsClock();
// Installs a clock (not owned); null puts the steady clock back.
void SetGpsClock(TGpsClock* clock);
