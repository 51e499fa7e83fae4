// Apart from comm_port.cpp: the kernel's termios2 and glibc's termios cannot
// share a translation unit.
#include "gps/serial_speed.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

bool SetSerialSpeed(int fd, std::uint32_t baud) {
    if (baud == 0) return false;
    termios2 t{};
    if (ioctl(fd, TCGETS2, &t) != 0) return false;
    t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    t.c_ispeed = baud;
    t.c_ospeed = baud;
    return ioctl(fd, TCSETS2, &t) == 0;
}

std::uint32_t SerialSpeed(int fd) {
    termios2 t{};
    if (ioctl(fd, TCGETS2, &t) != 0) return 0;
    return t.c_ospeed;
}
