#include "platform/exception_barrier.h"

#include "platform/ui_provider.h"

#include <cstdio>
#include <new>

namespace platform {

std::string EscapedFailureText(const std::exception_ptr& escaped) {
    try {
        std::rethrow_exception(escaped);
    } catch (const TReportedFailure&) {
        return {};
    } catch (const std::bad_alloc&) {
        return "Out of memory";
    } catch (const std::exception& e) {
        if (e.what() && *e.what()) return e.what();
    } catch (...) {
    }
    return "The command stopped on an unexpected failure";
}

void ReportEscapedFailure() noexcept {
    try {
        const std::string text = EscapedFailureText(std::current_exception());
        if (!text.empty()) Ui().ShowMessage(ApplicationTitle(), text, MessageIcon::Error);
    } catch (...) {
        // Even the message could not be shown (no memory left for it): say it where we can.
        std::fputs("Tervolen: a command stopped on a failure that could not be shown\n", stderr);
    }
}

} // namespace platform
