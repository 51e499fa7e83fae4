#pragma once
// The two messages of the TIFF codec, shared by its reader and its writer.
#include "platform/outcome.h"

#include <string>

namespace tiffio {

inline constexpr const char* ReadFailed = "Picture reading failed!";
inline constexpr const char* WriteFailed = "Picture Write Failed";

inline platform::TOutcome Fail(const std::string& text) {
    return platform::TOutcome::Failure(text);
}

} // namespace tiffio
