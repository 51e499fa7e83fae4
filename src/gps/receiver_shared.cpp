/*
 * Keeps the receivers' shared hooks, callbacks and clock in function-local statics, built on first
 * use, with the small functions that read, replace or call them.
 */
#include "gps/receiver_shared.h"

#include "foundation/c_format.h"
#include "foundation/trace.h"
#include "gps/gps_message_error.h"

#include <chrono>
#include <cstdarg>
#include <thread>

std::atomic<bool> GPSCancel{false};
bool GPSTrace = false;

void GpsTrace(const char* format, ...) {
    if (!GPSTrace) return;
    va_list args;
    va_start(args, format);
    // Formatted first and then passed as an argument of "%s", so that a percent sign in the
    // finished text is not read as a format again.
    const std::string text = qorUtil::VFormatC(format, args);
    va_end(args);
    qorUtil::Trace("%s", text.c_str());
}

TGpsStatusCopies& GpsStatusCopies() {
    static TGpsStatusCopies copies;
    return copies;
}

void GPSStatusText(const std::string& text) {
    if (GpsStatusCopies().statusText) GpsStatusCopies().statusText(text);
}

void GPSStatusItem(const std::string& text) {
    if (GpsStatusCopies().statusItem) GpsStatusCopies().statusItem(text);
}

namespace {

std::function<void()>& EventPump() {
    static std::function<void()> pump;
    return pump;
}

class TSteadyClock : public TGpsClock {
public:
    std::int64_t NowMs() override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void SleepMs(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

TGpsClock*& InstalledClock() {
    static TGpsClock* clock = nullptr;
    return clock;
}

} // namespace

void SetGpsEventPump(std::function<void()> pump) {
    EventPump() = std::move(pump);
}

void CheckCancel() {
    // The pump runs before the flag is read, so a cancel set by an event it handles is thrown by
    // this same call.
    if (EventPump()) EventPump()();
    // Reads and clears the flag in one step: one request throws once and does not also stop the
    // next transfer.
    if (GPSCancel.exchange(false)) throw TGPSMessage::EGPSMessageError(gps_error::UserCancel);
}

TGpsClock& GpsClock() {
    static TSteadyClock steady;
    TGpsClock* c = InstalledClock();
    // Looked up at each call, so a reference taken earlier still points at the clock that was
    // installed then.
    return c ? *c : steady;
}

void SetGpsClock(TGpsClock* clock) {
    InstalledClock() = clock;
}
