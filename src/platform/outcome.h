#pragma once
// Failures as values: a reader, decoder, transfer or exporter returns success, or
// the message text that the command which started the work shows, once. The
// text already holds the line or record where it applies.
#include <optional>
#include <string>
#include <utility>

namespace platform {

class TOutcome {
public:
    TOutcome() = default; // success
    static TOutcome Failure(std::string message) {
        TOutcome o;
        o.failed_ = true;
        o.message_ = std::move(message);
        return o;
    }
    // A failure of a damaged file whose reader kept what it read before the fault:
    // the caller takes that part and shows the message.
    static TOutcome Damaged(std::string message) {
        TOutcome o = Failure(std::move(message));
        o.kept_ = true;
        return o;
    }
    // A failure whose message names the file it is about, with the same failure
    // told without naming it, for a caller whose own words name the file.
    static TOutcome FailureAbout(std::string message, std::string unnamed) {
        TOutcome o = Failure(std::move(message));
        o.unnamed_ = std::move(unnamed);
        return o;
    }
    // A failure that the user asked for (Stop): no message to show.
    static TOutcome Cancelled() {
        TOutcome o;
        o.failed_ = true;
        o.cancelled_ = true;
        return o;
    }
    bool Ok() const { return !failed_; }
    explicit operator bool() const { return !failed_; }
    bool WasCancelled() const { return cancelled_; }
    bool KeptWhatWasRead() const { return kept_; }
    const std::string& Message() const { return message_; }
    // The message without the file's name where the failure was told so, else the message.
    const std::string& Unnamed() const { return unnamed_.empty() ? message_ : unnamed_; }

private:
    bool failed_ = false;
    bool cancelled_ = false;
    bool kept_ = false;
    std::string message_;
    std::string unnamed_;
};

// A value, or the failure that kept it from being made.
template <class T> class TResult {
public:
    TResult(T value) : value_(std::move(value)) {}
    TResult(TOutcome failure) : outcome_(std::move(failure)) {}
    bool Ok() const { return value_.has_value(); }
    explicit operator bool() const { return Ok(); }
    T& Value() { return *value_; }
    const T& Value() const { return *value_; }
    const TOutcome& Outcome() const { return outcome_; }
    const std::string& Message() const { return outcome_.Message(); }

private:
    std::optional<T> value_;
    TOutcome outcome_;
};

} // namespace platform
