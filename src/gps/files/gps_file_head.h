#pragma once
// A look at the first bytes of a GPS file that is read whole (XML), before it
// is: what cannot be a GPS file (a disk image, a sparse file of zeros) is
// refused at once, whatever its size. (The line readers need no look: a file
// without line ends is damaged within its first megabytes.)
#include <cstdint>

// The first 4 KB hold a zero byte, and the file does not start with a UTF-16
// byte-order mark: no text format of GPS data holds one.
bool HeadHoldsZeroBytes(const unsigned char* head, std::int64_t count);
