#pragma once
// The program's messages for a file that a user or another file names and that
// cannot be read (platform/regular_file.h opens them).
#include "foundation/string_ids.h"
#include "platform/outcome.h"
#include "platform/regular_file.h"

#include <cstdint>
#include <string>

class QFile;

// Success for Ok, the cancelled outcome for Cancelled, else the failure naming the
// file: messageId's text for a missing or unreadable file or a folder (which
// nobody takes for a file), "is not a regular file" for a FIFO or a device (whose
// open or reads could wait or run on for ever), that a link leads back to itself,
// "is too large" with maxBytes.
platform::TOutcome FileStatusOutcome(platform::TFileStatus status, const std::string& name,
                                     int messageId = strid::CanNotOpen, std::int64_t maxBytes = 0);

// Opens the regular file name as device for reading (unbuffered: every read of
// the device reaches the file), for readers that take a Qt device; the status of
// platform::TRegularFile::Open, and on a failure the system's error number.
platform::TFileStatus OpenRegularDevice(const std::string& name, QFile& device, bool unbuffered = false,
                                        int* systemError = nullptr);
