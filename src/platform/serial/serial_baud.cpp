// Kept apart: the kernel's termios2 header clashes with <termios.h>.
#include "platform/serial/serial_baud.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace korvian {

bool setzeBaudrate(int fd, int baud) {
  if (baud <= 0) {
    return false;
  }
  // Read first, so that the flags set by an earlier tcsetattr are kept.
  struct termios2 einstellung {};
  if (ioctl(fd, TCGETS2, &einstellung) != 0) {
    return false;
  }
  // The input rate has its own bits, IBSHIFT above the output rate. BOTHER in both places makes
  // the kernel take the plain numbers in c_ispeed and c_ospeed, such as 14400.
  einstellung.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
  einstellung.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
  einstellung.c_ispeed = static_cast<speed_t>(baud);
  einstellung.c_ospeed = static_cast<speed_t>(baud);
  return ioctl(fd, TCSETS2, &einstellung) == 0;
}

int leseBaudrate(int fd) {
  struct termios2 einstellung {};
  return ioctl(fd, TCGETS2, &einstellung) == 0 ? static_cast<int>(einstellung.c_ospeed) : 0;
}

}  // namespace korvian
