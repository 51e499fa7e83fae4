#pragma once
// The one progress-and-cancel type handed down into every long piece of work:
// pictures, documents, transfers, exports, tiles and printing. The work reports
// how far it is and asks, between steps, whether the user pressed Stop.
#include <atomic>
#include <cstdint>
#include <functional>

namespace platform {

class TProgress {
public:
    virtual ~TProgress() = default;
    // `done` steps out of `total` (total 0: unknown).
    virtual void Report(std::int64_t done, std::int64_t total) { (void)done, (void)total; }
    // True once the user asked to stop; the work then ends as soon as it can,
    // leaving what it was changing as it found it.
    virtual bool Cancelled() const { return false; }
};

// Progress that nobody watches and that never stops: the default argument.
TProgress& NoProgress();

// Progress forwarded to a function, with a stop flag that the caller (a Stop
// button, a test) sets.
class TCallbackProgress : public TProgress {
public:
    using TReport = std::function<void(std::int64_t done, std::int64_t total)>;
    explicit TCallbackProgress(TReport report = {}) : report_(std::move(report)) {}
    void Report(std::int64_t done, std::int64_t total) override {
        if (report_) report_(done, total);
    }
    bool Cancelled() const override { return stop_.load(std::memory_order_relaxed); }
    void Stop() { stop_.store(true, std::memory_order_relaxed); }

private:
    TReport report_;
    std::atomic<bool> stop_{false};
};

// Work counted in steps (points converted, records written): reported every
// `every` steps, and Stop heard only then, so that a step costs little.
class TProgressSteps {
public:
    TProgressSteps(TProgress& progress, std::int64_t total, std::int64_t every = 4096)
        : progress_(progress), total_(total), every_(every) {}
    // One step done; false once the user asked to stop.
    bool Step() {
        if (++done_ % every_ != 0) return true;
        progress_.Report(done_, total_);
        return !progress_.Cancelled();
    }
    // The whole work done.
    void Done() { progress_.Report(total_, total_); }

private:
    TProgress& progress_;
    std::int64_t total_;
    std::int64_t every_;
    std::int64_t done_ = 0;
};

} // namespace platform
