#include "qrlib/src/platform.h"
#include "qrlib/src/formats.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <pthread.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace deduvovu::platform {
namespace {

constexpr int kReadTimeoutMs = 200;

bool BaudConstant(long rate, speed_t* speed) {
  static const struct {
    long rate;
    speed_t speed;
  } kRates[] = {
      {50, B50},         {75, B75},           {110, B110},         {134, B134},         {150, B150},
      {200, B200},       {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
      {2400, B2400},     {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
      {57600, B57600},   {115200, B115200},   {230400, B230400},
#ifdef B460800
      {460800, B460800}, {921600, B921600},
#endif
  };
  for (const auto& r : kRates)
    if (r.rate == rate) {
      *speed = r.speed;
      return true;
    }
  return false;
}

// "COM1", "COM2", ... (any case) become /dev/ttyS0, /dev/ttyS1, ...
void DevicePath(const char* name, char* path, size_t size) {
  if (strncasecmp(name, "COM", 3) == 0 && name[3] >= '1' && name[3] <= '9') {
    char* end = nullptr;
    const long n = std::strtol(name + 3, &end, 10);
    if (*end == '\0' && n >= 1 && n <= 256) {
      std::snprintf(path, size, "/dev/ttyS%ld", n - 1);
      return;
    }
  }
  std::snprintf(path, size, "%s", name);
}

// Writes without ever blocking and without SIGPIPE reaching the process:
// a socket gets MSG_DONTWAIT | MSG_NOSIGNAL; a pipe is written only when
// poll says a whole record fits (writes up to PIPE_BUF are atomic), with
// SIGPIPE held back in this thread and drained afterwards.
void WriteWithoutBlocking(int fd, const void* data, size_t size) {
  const ssize_t sent = send(fd, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
  if (sent >= 0 || errno != ENOTSOCK) return;

  pollfd p{fd, POLLOUT, 0};
  if (poll(&p, 1, 0) != 1 || !(p.revents & POLLOUT)) return;
  sigset_t pipeOnly, old;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeOnly, &old);
  const ssize_t written = write(fd, data, size);
  if (written < 0 && errno == EPIPE) {
    const timespec zero{0, 0};
    sigtimedwait(&pipeOnly, nullptr, &zero);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace

void WriteMetafiles(HWND window, const uint8_t* bitmap, size_t size) {
  // No device context to ask: the figures of a 1920 x 1080 screen at 96 dots
  // per inch. Written after the bitmap by the encoding calls, which never
  // run at the same time.
  static const ScreenFigures kScreen{1920, 1080, 508, 286};
  static uint8_t emf[kMaxEmfSize];
  static uint8_t wmf[kMaxWmfSize];
  const size_t emfSize = BuildEnhancedMetafile(bitmap, size, kScreen, emf, sizeof emf);
  if (emfSize) ReplaceFile("TempPdf.emf", emf, emfSize);
  const size_t wmfSize = BuildWindowsMetafile(bitmap, size, wmf, sizeof wmf);
  if (wmfSize) ReplaceFile("TempPdf.wmf", wmf, wmfSize);
}

void PostMessageTo(HWND window, uint32_t message, uint64_t wParam, int64_t lParam) {
  if (!window) return;
  const DeduvovuMessage record{message, 0, wParam, lParam};
  WriteWithoutBlocking(DEDUVOVU_FD_FROM_WINDOW(window), &record, sizeof record);
}

void ShowWarning(const char* text) {
  std::fprintf(stderr, "%s\n", text);
  std::fflush(stderr);
}

bool OpenSerialPort(const char* name, long baudRate, Port& port) {
  char path[300];
  DevicePath(name, path, sizeof path);
  speed_t speed;
  if (!BaudConstant(baudRate, &speed)) return false;
  // Non-blocking open so that a modem line without carrier cannot hang us.
  const int fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  termios tio;
  bool ok = isatty(fd) && ioctl(fd, TIOCEXCL) == 0 && tcgetattr(fd, &tio) == 0;
  if (ok) {
    cfmakeraw(&tio);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;                      // one byte per read at most,
    tio.c_cc[VTIME] = kReadTimeoutMs / 100;  // after at most 200 ms
    ok = cfsetispeed(&tio, speed) == 0 && cfsetospeed(&tio, speed) == 0 &&
         tcsetattr(fd, TCSANOW, &tio) == 0 && tcflush(fd, TCIOFLUSH) == 0;
  }
  if (ok) {
    const int flags = fcntl(fd, F_GETFL);
    ok = flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
  }
  ok = ok && pipe2(port.wake, O_CLOEXEC | O_NONBLOCK) == 0;
  if (!ok) {
    close(fd);
    return false;
  }
  port.fd = fd;
  return true;
}

int ReadPortByte(Port& port, uint8_t* byte) {
  const int wake = port.wake[0];
  pollfd p[2] = {{port.fd, POLLIN, 0}, {wake, POLLIN, 0}};
  const int ready = poll(p, 2, kReadTimeoutMs);
  if (p[1].revents) return -1;
  if (ready <= 0) return 0;
  if (p[0].revents & POLLIN) {
    const ssize_t got = read(port.fd, byte, 1);
    if (got == 1) return 1;
  }
  if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
    // The device went away: behave as a silent line instead of spinning.
    pollfd w{wake, POLLIN, 0};
    if (poll(&w, 1, kReadTimeoutMs) > 0) return -1;
  }
  return 0;
}

void InterruptPort(Port& port) {
  const char one = 1;
  (void)!write(port.wake[1], &one, 1);
  tcflush(port.fd, TCIOFLUSH);
}

void ClosePort(Port& port) {
  for (int* fd : {&port.fd, &port.wake[0], &port.wake[1]}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

bool StartThread(void (*body)(HWND), HWND window, Thread& thread) {
  try {
    thread = std::thread([body, window] {
      // Signals are for the host's own threads; a pending read must not be
      // cut short by one.
      sigset_t all;
      sigfillset(&all);
      pthread_sigmask(SIG_BLOCK, &all, nullptr);
      body(window);
    });
  } catch (...) {
    return false;
  }
  return true;
}

void JoinThread(Thread& thread) { thread.join(); }

bool ReplaceFile(const char* path, const uint8_t* bytes, size_t size) {
  const size_t n = std::strlen(path);
  char temp[600];
  if (n + 8 > sizeof temp) return false;
  std::memcpy(temp, path, n);
  std::memcpy(temp + n, ".XXXXXX", 8);
  const int fd = mkstemp(temp);
  if (fd < 0) return false;
  bool ok = true;
  size_t done = 0;
  while (ok && done < size) {
    const ssize_t w = write(fd, bytes + done, size - done);
    if (w > 0) done += static_cast<size_t>(w);
    else if (!(w < 0 && errno == EINTR)) ok = false;
  }
  // mkstemp makes the file private; the pictures are for everyone to read.
  ok = ok && fchmod(fd, 0644) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temp, path) == 0;
  if (!ok) unlink(temp);
  return ok;
}

}  // namespace deduvovu::platform
