#pragma once

namespace korvian {

// Sets any baud rate the device allows (also rates such as 14400 that have no termios
// constant); false when refused.
bool setzeBaudrate(int fd, int baud);
// The output baud rate of the device; 0 when it cannot be read.
int leseBaudrate(int fd);

}  // namespace korvian
