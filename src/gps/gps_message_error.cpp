/*
 * Carries a receiver protocol failure from the throw to the text a user reads: the error holds its
 * code and detail, and the text is built from the string table on request.
 */
#include "gps/gps_message_error.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "gps/comm_port.h"
#include "gps/receiver_shared.h"
#include "platform/exception_barrier.h"

#include <utility>

// Traced on construction, so even errors that a caller such as Detect swallows leave a line.
TGPSMessage::EGPSMessageError::EGPSMessageError(int c, std::string d)
    : code(static_cast<std::int8_t>(c)), detail(std::move(d)) {
    GpsTrace("thrown EGPSMessageError : %d (%s)\n", c, detail.c_str());
}

std::string TGPSMessage::EGPSMessageError::GetMessage() const {
    if (code == gps_error::UserCancel) return LoadStr(strid::GpsErrTimeOut + code);
    // Code 8 takes string 60000 + 8 = 60008 and sets it into the general format.
    std::string text = qorUtil::FormatC(LoadStr(strid::GpsMessageErrorFormat).c_str(),
                                        LoadStr(strid::GpsErrTimeOut + code).c_str());
    if (!detail.empty()) text += ", message: " + detail;
    return text;
}

// The pointer must hold an exception, as rethrowing a null one is undefined.
std::string ReceiverFailureText(const std::exception_ptr& escaped) {
    try {
        std::rethrow_exception(escaped);
    } catch (const TCommPort::ECommError& e) {
        return e.GetMessage();
    } catch (const TGPSMessage::EGPSMessageError& e) {
        return e.GetMessage();
    } catch (...) {
        return platform::EscapedFailureText(std::current_exception());
    }
}
