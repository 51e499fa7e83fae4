#pragma once
// A look at the first bytes of a GPS file that is read whole (XML), before it
// is: what cannot be a GPS file (a disk image, a sparse file of zeros) is
// refused at once, whatever its size. (The line readers need no look: a file
// without line ends is damaged within its first megabytes.)
#include <cstdint>

// Where the first 4 KB hold their first zero byte; -1 when they hold none, or
// when the file starts with a UTF-16 byte-order mark. No text format of GPS
// data holds one, but as padding after its end (what a device or a file
// system leaves after a file when it crashed).
std::int64_t FirstZeroByte(const unsigned char* head, std::int64_t count);
