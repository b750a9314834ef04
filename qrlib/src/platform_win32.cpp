// The Windows platform layer: GDI metafiles, posted window messages, the
// system's profile functions, the COM port and a Win32 thread. The byte
// strings come straight from oleaut32.
#include "qrlib/src/platform.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "qrlib/src/profile.h"

namespace deduvovu {
namespace platform {
namespace {

constexpr DWORD kReadTimeoutMs = 200;
constexpr DWORD kThreadWaitMs = 5000;
constexpr UINT kGbkCodePage = 936;

uint32_t Read32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A fresh file beside `path` (same directory, so that moving it over the
// target cannot cross volumes).
bool TempFileBeside(const char* path, char (&temp)[MAX_PATH]) {
  char directory[MAX_PATH];
  const char* slash = std::strrchr(path, '\\');
  const char* other = std::strrchr(path, '/');
  if (other && (!slash || other > slash)) slash = other;
  if (!slash) {
    std::strcpy(directory, ".");
  } else {
    const size_t n = static_cast<size_t>(slash - path) + 1;
    if (n >= MAX_PATH - 14) return false;
    std::memcpy(directory, path, n);
    directory[n] = '\0';
  }
  return GetTempFileNameA(directory, "dqr", 0, temp) != 0;
}

bool MoveOver(const char* temp, const char* path) {
  if (MoveFileExA(temp, path, MOVEFILE_REPLACE_EXISTING)) return true;
  DeleteFileA(temp);
  return false;
}

// Where the metafile records take the picture from: the bitmap file's
// information header with its palette, and its rows.
struct Picture {
  const BITMAPINFO* info;
  const void* bits;
  int width, height;
};

bool PictureOf(const uint8_t* bitmap, size_t size, Picture* picture) {
  if (size < 14 + sizeof(BITMAPINFOHEADER) || bitmap[0] != 'B' || bitmap[1] != 'M') return false;
  const uint32_t offBits = Read32(bitmap + 10);
  if (offBits >= size) return false;
  picture->info = reinterpret_cast<const BITMAPINFO*>(bitmap + 14);
  picture->bits = bitmap + offBits;
  picture->width = static_cast<int>(Read32(bitmap + 18));
  picture->height = static_cast<int>(Read32(bitmap + 22));
  return picture->width > 0 && picture->height > 0;
}

void Draw(HDC dc, const Picture& p) {
  StretchDIBits(dc, 0, 0, p.width, p.height, 0, 0, p.width, p.height, p.bits, p.info, DIB_RGB_COLORS,
                SRCCOPY);
}

void WriteEnhanced(HDC reference, const Picture& p) {
  const int horzRes = GetDeviceCaps(reference, HORZRES);
  const int vertRes = GetDeviceCaps(reference, VERTRES);
  if (horzRes <= 0 || vertRes <= 0) return;
  // In 0.01 mm: the picture at the size its pixels have on that device.
  const RECT frame{0, 0, p.width * GetDeviceCaps(reference, HORZSIZE) * 100 / horzRes,
                   p.height * GetDeviceCaps(reference, VERTSIZE) * 100 / vertRes};
  char temp[MAX_PATH];
  if (!TempFileBeside("TempPdf.emf", temp)) return;
  // The description is a list of strings ended by an empty one.
  HDC dc = CreateEnhMetaFileA(reference, temp, &frame, "EMF_1\0");
  if (!dc) {
    DeleteFileA(temp);
    return;
  }
  Draw(dc, p);
  HENHMETAFILE done = CloseEnhMetaFile(dc);
  if (!done) {
    DeleteFileA(temp);
    return;
  }
  DeleteEnhMetaFile(done);
  MoveOver(temp, "TempPdf.emf");
}

void WriteOldStyle(const Picture& p) {
  char temp[MAX_PATH];
  if (!TempFileBeside("TempPdf.wmf", temp)) return;
  HDC dc = CreateMetaFileA(temp);
  if (!dc) {
    DeleteFileA(temp);
    return;
  }
  Draw(dc, p);
  HMETAFILE done = CloseMetaFile(dc);
  if (!done) {
    DeleteFileA(temp);
    return;
  }
  DeleteMetaFile(done);
  MoveOver(temp, "TempPdf.wmf");
}

// "COM1" ... "COM256" (any case) through the device namespace: a bare name
// opens only COM1 to COM9.
void DeviceName(const char* name, char* device, size_t size) {
  bool com = _strnicmp(name, "COM", 3) == 0 && name[3] >= '1' && name[3] <= '9';
  for (const char* c = name + 3; com && *c; ++c) com = *c >= '0' && *c <= '9';
  std::snprintf(device, size, com ? "\\\\.\\%s" : "%s", name);
}

struct ThreadStart {
  void (*body)(HWND);
  HWND window;
};

DWORD WINAPI RunThread(LPVOID parameter) {
  const ThreadStart start = *static_cast<ThreadStart*>(parameter);
  delete static_cast<ThreadStart*>(parameter);
  start.body(start.window);
  return 0;
}

}  // namespace

void WriteMetafiles(HWND window, const uint8_t* bitmap, size_t size) {
  Picture picture;
  if (!PictureOf(bitmap, size, &picture)) return;
  // A window that is gone gives no device context; the screen stands in.
  HWND owner = window;
  HDC reference = owner ? GetDC(owner) : nullptr;
  if (!reference) {
    owner = nullptr;
    reference = GetDC(nullptr);
  }
  if (!reference) return;
  WriteEnhanced(reference, picture);
  ReleaseDC(owner, reference);
  WriteOldStyle(picture);
}

void PostMessageTo(HWND window, uint32_t message, uint64_t wParam, int64_t lParam) {
  if (!window) return;
  PostMessageA(window, message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
}

void ShowWarning(const char* text) {
  // The library's texts are UTF-8; the box shows the Chinese code page's.
  wchar_t wide[512];
  char narrow[1024];
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, wide, 512);
  const bool converted =
      n > 0 && WideCharToMultiByte(kGbkCodePage, 0, wide, -1, narrow, sizeof narrow, nullptr, nullptr) > 0;
  MessageBoxA(nullptr, converted ? narrow : text, nullptr, MB_OK | MB_ICONWARNING);
}

bool OpenSerialPort(const char* name, long baudRate, Port& port) {
  char device[300];
  DeviceName(name, device, sizeof device);
  HANDLE handle = CreateFileA(device, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  DCB line{};
  line.DCBlength = sizeof line;
  bool ok = baudRate > 0 && SetupComm(handle, 8192, 1024) && GetCommState(handle, &line);
  if (ok) {
    line.BaudRate = static_cast<DWORD>(baudRate);
    line.ByteSize = 8;
    line.Parity = NOPARITY;
    line.StopBits = ONESTOPBIT;
    COMMTIMEOUTS timeouts{0, 0, kReadTimeoutMs, 0, 0};
    ok = SetCommState(handle, &line) && SetCommTimeouts(handle, &timeouts);
  }
  HANDLE wake = ok ? CreateEventA(nullptr, TRUE, FALSE, nullptr) : nullptr;
  if (!wake) {
    CloseHandle(handle);
    return false;
  }
  port.handle = handle;
  port.wake = wake;
  return true;
}

int ReadPortByte(Port& port, uint8_t* byte) {
  if (WaitForSingleObject(port.wake, 0) != WAIT_TIMEOUT) return -1;
  DWORD got = 0;
  if (ReadFile(port.handle, byte, 1, &got, nullptr)) return got == 1 ? 1 : 0;
  // A read cut short by the purge, or a device that went away: behave as a
  // silent line instead of spinning.
  return WaitForSingleObject(port.wake, kReadTimeoutMs) == WAIT_TIMEOUT ? 0 : -1;
}

void InterruptPort(Port& port) {
  SetEvent(port.wake);
  PurgeComm(port.handle, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
}

void ClosePort(Port& port) {
  if (port.handle != INVALID_HANDLE_VALUE) CloseHandle(port.handle);
  if (port.wake) CloseHandle(port.wake);
  port = Port{};
}

bool StartThread(void (*body)(HWND), HWND window, Thread& thread) {
  auto* start = new (std::nothrow) ThreadStart{body, window};
  if (!start) return false;
  thread = CreateThread(nullptr, 0, RunThread, start, 0, nullptr);
  if (thread) return true;
  delete start;
  return false;
}

void JoinThread(Thread& thread) {
  // A read returns within 200 ms, so the wait is a bound, not a pause.
  WaitForSingleObject(thread, kThreadWaitMs);
  CloseHandle(thread);
  thread = nullptr;
}

bool ReplaceFile(const char* path, const uint8_t* bytes, size_t size) {
  char temp[MAX_PATH];
  if (!TempFileBeside(path, temp)) return false;
  HANDLE file = CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DeleteFileA(temp);
    return false;
  }
  bool ok = true;
  size_t done = 0;
  while (ok && done < size) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(size - done > 0x10000000 ? 0x10000000 : size - done);
    ok = WriteFile(file, bytes + done, chunk, &written, nullptr) && written > 0;
    done += written;
  }
  ok = CloseHandle(file) && ok;
  if (!ok) {
    DeleteFileA(temp);
    return false;
  }
  return MoveOver(temp, path);
}

}  // namespace platform

// The configuration through the system's own profile functions: a bare file
// name is looked for in the Windows directory.
bool ReadProfileString(const char* file, const char* section, const char* key, const char* fallback,
                       char* out, size_t outSize) {
  char value[1024];
  const DWORD n = GetPrivateProfileStringA(section, key, fallback, value, sizeof value, file);
  // A value that fills the buffer may have been cut: refuse it rather than
  // use a shortened port name.
  if (n + 1 > outSize || n + 1 >= sizeof value) {
    if (outSize) out[0] = '\0';
    return false;
  }
  std::memcpy(out, value, n + 1);
  return true;
}

long ReadProfileInt(const char* file, const char* section, const char* key, long fallback) {
  return static_cast<int>(GetPrivateProfileIntA(section, key, static_cast<INT>(fallback), file));
}

}  // namespace deduvovu

// The entry point has nothing to set up or tear down.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
