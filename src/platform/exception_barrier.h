#pragma once
// The one exception barrier: every menu command, dialog handler, timer callback
// and event handler runs its work through it, so that no exception crosses the
// Qt event loop. What escapes the work is caught here and shown once, as the
// program's message; the program goes on.
#include <exception>
#include <string>
#include <utility>

namespace platform {

// Thrown after the failure was already shown to the user (a map plug-in that
// could not be loaded, for example): the barrier abandons the work quietly.
class TReportedFailure : public std::exception {
public:
    const char* what() const noexcept override { return ""; }
};

// The message shown for an exception that escaped: "Out of memory" for
// std::bad_alloc, the exception's own text for any other std::exception, a
// general text otherwise; empty for a TReportedFailure.
std::string EscapedFailureText(const std::exception_ptr& escaped);

// Shows the message of the exception being handled (call inside a catch block).
// Never throws.
void ReportEscapedFailure() noexcept;

// Runs work; true when it ended normally, false when something escaped it
// (already shown).
template <class Work> bool Barrier(Work&& work) noexcept {
    try {
        std::forward<Work>(work)();
        return true;
    } catch (...) {
        ReportEscapedFailure();
        return false;
    }
}

} // namespace platform
