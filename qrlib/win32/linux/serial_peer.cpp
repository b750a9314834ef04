// The scanner side of a serial line for the Windows host under Wine. Makes
// two pseudo-terminals and links them as Wine COM devices: the host writes
// commands into the control port, and each command's payload comes out of
// the scanner port as if a scanner had sent it. The host decides when a
// message is sent, so nothing here depends on timing.
//   deduvovu_serial_peer <dosdevices folder> <scanner device> <control device>
// Prints "ready" once both devices exist. A command is a 4-byte
// little-endian length and the payload; length 0 ends the peer. After each
// payload the peer answers on the control port with the scanner line's
// settings: baud rate (4 bytes, little-endian), data bits, parity ('N', 'E',
// 'O'), stop bits and a zero byte.
#include <cerrno>
#include <cstdint>
#include <utility>
#include <cstdio>
#include <string>
#include <vector>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

struct Line {
  int master = -1;
  int slave = -1;  // kept open so that the master never sees a hang-up
};

bool OpenLine(const std::string& link, Line* line) {
  char name[256];
  if (openpty(&line->master, &line->slave, name, nullptr, nullptr) != 0) return false;
  termios tio;
  if (tcgetattr(line->slave, &tio) != 0) return false;
  cfmakeraw(&tio);
  if (tcsetattr(line->slave, TCSANOW, &tio) != 0) return false;
  unlink(link.c_str());
  return symlink(name, link.c_str()) == 0;
}

bool ReadAll(int fd, void* data, size_t size) {
  auto* p = static_cast<uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool WriteAll(int fd, const uint8_t* p, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

long BaudRate(speed_t speed) {
  static const std::pair<speed_t, long> kRates[] = {
      {B1200, 1200},   {B2400, 2400},   {B4800, 4800},     {B9600, 9600},
      {B19200, 19200}, {B38400, 38400}, {B57600, 57600},   {B115200, 115200}};
  for (const auto& r : kRates)
    if (r.first == speed) return r.second;
  return 0;
}

// What the line is set to, as the scanner would have to be set.
void Settings(int fd, uint8_t out[8]) {
  termios tio{};
  tcgetattr(fd, &tio);
  const long baud = BaudRate(cfgetospeed(&tio));
  const tcflag_t size = tio.c_cflag & CSIZE;
  out[0] = static_cast<uint8_t>(baud);
  out[1] = static_cast<uint8_t>(baud >> 8);
  out[2] = static_cast<uint8_t>(baud >> 16);
  out[3] = static_cast<uint8_t>(baud >> 24);
  out[4] = size == CS8 ? 8 : size == CS7 ? 7 : size == CS6 ? 6 : 5;
  out[5] = !(tio.c_cflag & PARENB) ? 'N' : (tio.c_cflag & PARODD) ? 'O' : 'E';
  out[6] = (tio.c_cflag & CSTOPB) ? 2 : 1;
  out[7] = 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <dosdevices folder> <scanner device> <control device>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  Line scanner, control;
  if (!OpenLine(folder + "/" + argv[2], &scanner) || !OpenLine(folder + "/" + argv[3], &control)) {
    std::perror("serial peer");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  std::vector<uint8_t> payload;
  for (;;) {
    uint8_t head[4];
    if (!ReadAll(control.master, head, sizeof head)) return 1;
    const uint32_t size = head[0] | head[1] << 8 | head[2] << 16 | static_cast<uint32_t>(head[3]) << 24;
    if (size == 0) return 0;
    payload.resize(size);
    if (!ReadAll(control.master, payload.data(), size) || !WriteAll(scanner.master, payload.data(), size))
      return 1;
    uint8_t settings[8];
    Settings(scanner.slave, settings);
    if (!WriteAll(control.master, settings, sizeof settings)) return 1;
  }
}
