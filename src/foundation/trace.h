#pragma once
// The trace file that receiver, APRS and transfer code write when tracing is on:
// the desktop folder + the application title + "-trace.txt". The first trace of a
// run replaces the file of the run before; the following ones append.
#include <string>
#include <string_view>

namespace qorUtil {

// Appends printf-style text (any length, numbers with "."); a null format starts
// a new file with the header line "<title> TRACE FILE".
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The byte itself when it is 32 to 127, else "<%02X>".
void TraceChar(unsigned char byte);
// TraceChar of every byte, then "\n".
void TraceString(std::string_view bytes);
// Two lines: "%03d " of every byte, then each byte (a middle dot below 33 or above
// 127) between one blank and two; "** empty **" for no bytes.
void TraceDump(std::string_view bytes);
void TraceDump(const void* bytes, int length);

// The path of the trace file.
std::string TraceFileName();

} // namespace qorUtil
