#pragma once
// The rate of a serial device in bits per second, any rate the driver takes:
// termios2 with BOTHER, since cfsetspeed knows only the standard rates.
#include <cstdint>

// False when the rate is 0 (a hang-up, not a rate) or the driver refuses it.
bool SetSerialSpeed(int fd, std::uint32_t baud);
// The output rate the driver reports for the descriptor; 0 when it reports none.
std::uint32_t SerialSpeed(int fd);
