// A 32-bit Windows host that uses Deduvovu.dll the way the users' programs
// do: loaded by name, every export found with GetProcAddress and called as
// __stdcall. Checks the results on Windows' own API.
//   deduvovu_host <reference folder> <work folder> <scanner port> <control port>
// The reference folder holds the inputs of the encoding cases and the
// bitmaps the POSIX build made of them (deduvovu_reference); the control
// port leads to deduvovu_serial_peer, which sends what the host asks for
// through the scanner port. Exit status 0 when every check passed.
#include <windows.h>
#include <oleauto.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "qrlib/win32/cases.h"

using namespace deduvovu::wine;

// Calls fn as a __stdcall function with the 32-bit arguments and returns
// its result; g_popped receives the number of argument bytes the callee
// took off the stack, which __stdcall does and __cdecl leaves to the caller.
extern "C" uint32_t CallCounted(FARPROC fn, uint32_t count, const uint32_t* args);
extern "C" {
// CallCounted fills this after every call with the stack pointer after the call minus the one just
// before it. That difference is the number of bytes the callee removed: 12 for a __stdcall
// function of three arguments, 0 for a __cdecl one.
int32_t g_popped = 0;
}
// The loop counts ecx down from `count`, so args[count-1] is pushed first and args[0] ends on top,
// the order both conventions expect. esi holds the stack pointer just before the call, and the
// callee must preserve esi. Afterwards `leal -12(%ebp), %esp` puts the stack back below the three
// saved registers whatever the callee popped, so a callee that leaves its arguments behind cannot
// upset the host's frame. Example: count 3 pushes args[2], args[1], args[0].
asm(R"(
    .text
    .globl _CallCounted
_CallCounted:
    pushl %ebp
    movl %esp, %ebp
    pushl %esi
    pushl %edi
    pushl %ebx
    movl 12(%ebp), %ecx
    movl 16(%ebp), %edx
1:  testl %ecx, %ecx
    jz 2f
    decl %ecx
    pushl (%edx,%ecx,4)
    jmp 1b
2:  movl %esp, %esi
    call *8(%ebp)
    movl %esp, %ecx
    subl %esi, %ecx
    movl %ecx, _g_popped
    leal -12(%ebp), %esp
    popl %ebx
    popl %edi
    popl %esi
    popl %ebp
    ret
)");

namespace {

// WaitForNotification accepts only this message with this wParam and an lParam of 0 on the host
// window. kGuardTimer is the SetTimer id whose WM_TIMER ends the wait.
constexpr UINT kNotifyMessage = WM_KEYDOWN;
constexpr WPARAM kNotifyWParam = 0xFF;
constexpr UINT_PTR kGuardTimer = 1;
constexpr UINT kGuardMs = 10000;  // upper bound while waiting for an event; never a timing

// g_checks counts every Check call and g_failures the false ones; main exits 0 only when no check
// failed and at least one ran.
int g_checks = 0;
int g_failures = 0;

// Returns `ok` so callers can put a check inside an if. The flush puts a failure line out before
// the next call into the DLL runs.
bool Check(bool ok, const std::string& what) {
  ++g_checks;
  if (!ok) {
    ++g_failures;
    std::printf("FAIL: %s\n", what.c_str());
    std::fflush(stdout);
  }
  return ok;
}

// A missing or unreadable file gives the empty string, so "absent" and "empty" compare equal here;
// Pictures relies on that.
std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Any existing path counts, directories included.
bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Truncates any earlier content; the result is the stream's state after the write.
bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Puts a pointer or handle into one 32-bit argument slot; in this 32-bit host nothing is cut off.
uint32_t Arg(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// Load fills the module and the five export addresses. Each wrapper turns its arguments into
// 32-bit words and goes through Call, so every call into the DLL also checks its stack cleanup.
struct Library {
  HMODULE module = nullptr;
  FARPROC deduvovu = nullptr, makeQrCode = nullptr, setQrConFile = nullptr, initRead = nullptr,
          closeRead = nullptr;

  // The initializer list is copied into a vector to get one contiguous array for CallCounted. With
  // no arguments (CloseRead) count is 0 and the array is never read. Example: MakeQrCode passes 3
  // words and must have taken 12 bytes off the stack.
  uint32_t Call(const char* name, FARPROC fn, std::initializer_list<uint32_t> args) {
    const std::vector<uint32_t> list(args);
    const uint32_t result = CallCounted(fn, static_cast<uint32_t>(list.size()), list.data());
    Check(g_popped == static_cast<int32_t>(4 * list.size()),
          std::string(name) + " takes its " + std::to_string(4 * list.size()) +
              " argument bytes off the stack (took " + std::to_string(g_popped) + ")");
    return result;
  }
  // The BSTR comes back as the raw 32-bit return value. `path` is a reference parameter, so its
  // c_str() stays valid for the whole call.
  BSTR Deduvovu(const std::string& path) { return reinterpret_cast<BSTR>(Call("Deduvovu", deduvovu, {Arg(path.c_str())})); }
  BSTR MakeQrCode(const std::string& a, const std::string& b, const std::string& c) {
    return reinterpret_cast<BSTR>(Call("MakeQrCode", makeQrCode, {Arg(a.c_str()), Arg(b.c_str()), Arg(c.c_str())}));
  }
  int SetQrConFile(const std::string& path) {
    return static_cast<int>(Call("SetQrConFile", setQrConFile, {Arg(path.c_str())}));
  }
  int InitRead(HWND window, const std::string& directory) {
    return static_cast<int>(Call("InitRead", initRead, {Arg(window), Arg(directory.c_str())}));
  }
  int CloseRead() { return static_cast<int>(Call("CloseRead", closeRead, {})); }
};

// Returns true only when all five exports were found. A missing DLL ends the load at the first
// check.
bool Load(Library* lib) {
  lib->module = LoadLibraryA("Deduvovu.dll");
  if (!Check(lib->module != nullptr, "LoadLibraryA(\"Deduvovu.dll\"), error " + std::to_string(GetLastError())))
    return false;
  struct Export {
    const char* name;
    FARPROC* fn;
  } exports[] = {{"Deduvovu", &lib->deduvovu},
                 {"MakeQrCode", &lib->makeQrCode},
                 {"SetQrConFile", &lib->setQrConFile},
                 {"InitRead", &lib->initRead},
                 {"CloseRead", &lib->closeRead}};
  bool all = true;
  for (const Export& e : exports) {
    *e.fn = GetProcAddress(lib->module, e.name);
    // Check comes before `&& all`, so every export is looked up and reported even after one is
    // missing.
    all = Check(*e.fn != nullptr, std::string("export ") + e.name + " found by its plain name") && all;
  }
  // The byte strings belong to oleaut32; decorated names stay internal.
  for (const char* name : {"SysAllocStringByteLen", "SysFreeString", "Deduvovu@4", "_Deduvovu@4", "DllMain"})
    Check(GetProcAddress(lib->module, name) == nullptr, std::string("no export ") + name);
  return all;
}

// "TempQr.bmp" and zero bytes, `length` bytes long; empty when length is 0.
void CheckResult(BSTR result, unsigned length, const std::string& what) {
  // SysStringByteLen gives 0 for a null BSTR, so an empty result and a null one both pass when 0
  // bytes are expected.
  Check(SysStringByteLen(result) == length,
        what + ": result of " + std::to_string(SysStringByteLen(result)) + " bytes, expected " +
            std::to_string(length));
  // The bytes are compared only when the length matches, so memcmp never reads past the result.
  if (length > 0 && SysStringByteLen(result) == length) {
    std::string expected(length, '\0');
    // "TempQr.bmp" is 10 characters, so for the 20-byte Deduvovu result the expected bytes are the
    // name followed by 10 zero bytes; for MakeQrCode it is the name and 118 zeros.
    expected.replace(0, 10, "TempQr.bmp");
    Check(std::memcmp(result, expected.data(), length) == 0, what + ": result holds \"TempQr.bmp\" and zero bytes");
  }
  // The host owns the result and frees it whatever the checks found.
  SysFreeString(result);
}

// The modules of a bitmap file: width, height, dark flags row by row from
// the top.
struct Modules {
  // `dark` holds width × height flags; the flag of module (x, y) is at y * width + x.
  int width = 0, height = 0;
  std::vector<bool> dark;
};

// Reads an uncompressed one-bit bitmap; the palette is not read, and a set bit counts as dark. 62
// bytes is the 14-byte file header plus the 40-byte info header plus two palette entries. A
// negative (top-down) height fails the `height <= 0` test.
bool ReadModules(const std::string& bmp, Modules* m) {
  if (bmp.size() < 62 || bmp.compare(0, 2, "BM") != 0) return false;
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(bmp[at])) | static_cast<uint8_t>(bmp[at + 1]) << 8 |
           static_cast<uint8_t>(bmp[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(bmp[at + 3])) << 24;
  };
  m->width = static_cast<int>(u32(18));
  m->height = static_cast<int>(u32(22));
  const size_t offset = u32(10);
  // Rows are padded to whole 32-bit words: width 29 gives (29 + 31) / 32 * 4 = 4 bytes, width 33
  // gives 8.
  const size_t rowBytes = (static_cast<size_t>(m->width) + 31) / 32 * 4;
  if (m->width <= 0 || m->height <= 0 || offset + rowBytes * m->height > bmp.size()) return false;
  m->dark.assign(static_cast<size_t>(m->width) * m->height, false);
  for (int y = 0; y < m->height; ++y) {
    const size_t row = offset + rowBytes * static_cast<size_t>(m->height - 1 - y);  // stored bottom-up
    for (int x = 0; x < m->width; ++x)
      m->dark[static_cast<size_t>(y) * m->width + x] = (static_cast<uint8_t>(bmp[row + x / 8]) >> (7 - x % 8)) & 1;
  }
  return true;
}

// Plays a picture into a grey 32-bit canvas of the bitmap's size and
// compares every pixel with the modules: black for dark, white for light.
template <typename Play>
bool DrawsTheModules(const Modules& m, Play play) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = m.width;
  // A negative height makes the DIB top-down, so pixels[i] lines up with dark[i] row by row from
  // the top.
  info.bmiHeader.biHeight = -m.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // A memory DC compatible with the screen; it exists only to give the picture somewhere to draw.
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP canvas = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!canvas) {
    DeleteDC(dc);
    return false;
  }
  HGDIOBJ old = SelectObject(dc, canvas);
  auto* pixels = static_cast<uint32_t*>(bits);
  const size_t count = static_cast<size_t>(m.width) * m.height;
  // The grey is neither of the two expected colours, so any pixel the picture leaves untouched
  // fails the comparison.
  for (size_t i = 0; i < count; ++i) pixels[i] = 0x808080;
  const bool played = play(dc);
  // GDI may batch drawing; the flush makes sure it has all reached `pixels` before they are read.
  GdiFlush();
  bool same = played;
  // Only the low 24 colour bits are compared; the loop stops at the first mismatch and is skipped
  // when playing failed.
  for (size_t i = 0; same && i < count; ++i) same = (pixels[i] & 0xFFFFFF) == (m.dark[i] ? 0x000000u : 0xFFFFFFu);
  // The old bitmap goes back into the DC before the canvas is deleted, as GDI needs for an object
  // selected into a DC.
  SelectObject(dc, old);
  DeleteObject(canvas);
  DeleteDC(dc);
  return same;
}

// The enhanced metafile is framed for `window`'s device context (the
// screen when null) and both metafiles draw exactly the bitmap's modules.
void CheckMetafiles(const std::string& bmp, HWND window, const std::string& what) {
  Modules m;
  if (!Check(ReadModules(bmp, &m), what + ": TempQr.bmp is a bitmap")) return;

  HENHMETAFILE emf = GetEnhMetaFileA("TempPdf.emf");
  if (Check(emf != nullptr, what + ": GetEnhMetaFileA loads TempPdf.emf")) {
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(emf, sizeof header, &header);
    // GetDC(nullptr) is the screen's DC, so a null window frames against the screen.
    HDC reference = GetDC(window);
    // rclFrame is in 0.01 mm: width in pixels times millimetres per pixel times 100, multiplied
    // before dividing and cut to an integer. Example: width 29, 508 mm over 1920 pixels gives 29 *
    // 508 * 100 / 1920 = 767.
    const RECT frame{0, 0, m.width * GetDeviceCaps(reference, HORZSIZE) * 100 / GetDeviceCaps(reference, HORZRES),
                     m.height * GetDeviceCaps(reference, VERTSIZE) * 100 / GetDeviceCaps(reference, VERTRES)};
    ReleaseDC(window, reference);
    Check(header.rclFrame.left == frame.left && header.rclFrame.top == frame.top &&
              header.rclFrame.right == frame.right && header.rclFrame.bottom == frame.bottom,
          what + ": EMF frame " + std::to_string(header.rclFrame.right) + " x " +
              std::to_string(header.rclFrame.bottom) + ", expected " + std::to_string(frame.right) + " x " +
              std::to_string(frame.bottom));
    char description[64] = {};
    const UINT n = GetEnhMetaFileDescriptionA(emf, sizeof description, description);
    // strcmp reads only up to the first zero byte, so it compares the first string of the
    // description; n >= 5 ensures at least that many characters were copied.
    Check(n != GDI_ERROR && n >= 5 && std::strcmp(description, "EMF_1") == 0, what + ": EMF description \"EMF_1\"");
    // Playing into a rectangle of the bitmap's size makes one module one pixel. The WMF has no
    // rectangle argument, so its own mapping must already put the modules on the pixels.
    const RECT all{0, 0, m.width, m.height};
    Check(DrawsTheModules(m, [&](HDC dc) { return PlayEnhMetaFile(dc, emf, &all) != FALSE; }),
          what + ": the EMF draws the bitmap's modules");
    DeleteEnhMetaFile(emf);
  }

  HMETAFILE wmf = GetMetaFileA("TempPdf.wmf");
  if (Check(wmf != nullptr, what + ": GetMetaFileA loads TempPdf.wmf")) {
    Check(DrawsTheModules(m, [&](HDC dc) { return PlayMetaFile(dc, wmf) != FALSE; }),
          what + ": the WMF draws the bitmap's modules");
    DeleteMetaFile(wmf);
  }
}

// A snapshot of the three output files in the current directory; a missing file reads as empty, so
// two snapshots that both lack a file compare equal.
struct Pictures {
  std::string bmp, emf, wmf;
  static Pictures Read() {
    return {ReadFileBytes("TempQr.bmp"), ReadFileBytes("TempPdf.emf"), ReadFileBytes("TempPdf.wmf")};
  }
  bool operator==(const Pictures& o) const { return bmp == o.bmp && emf == o.emf && wmf == o.wmf; }
};

// Every case against the POSIX build's bitmap; a failing case returns the
// empty result and leaves the pictures of the case before it.
void CheckEncodingCases(Library& lib, const std::string& refs) {
  for (const EncodingCase& c : kCases) {
    const std::string what = c.name;
    std::string paths[3];
    // Parts of kind None keep an empty path, which the DLL gets as "". A Missing part gets a path
    // whose file was never written.
    for (int i = 0; i < 3; ++i)
      if (!PartFile(c, i).empty()) paths[i] = refs + PartFile(c, i);
    // The .ini was written next to the inputs by deduvovu_reference.
    Check(lib.SetQrConFile(refs + c.name + ".ini") == 0, what + ": SetQrConFile gives 0");
    const Pictures before = Pictures::Read();
    const bool deduvovu = c.call == Call::Deduvovu;
    BSTR result = deduvovu ? lib.Deduvovu(paths[0]) : lib.MakeQrCode(paths[0], paths[1], paths[2]);
    // Expected length: 0 for a case that does not fit, otherwise 20 for Deduvovu and 128 for
    // MakeQrCode.
    CheckResult(result, !c.fits ? 0 : deduvovu ? kDeduvovuResultSize : kMakeQrCodeResultSize, what);
    if (!c.fits) {
      Check(Pictures::Read() == before, what + ": the earlier pictures stay as they were");
      continue;
    }
    const std::string bmp = ReadFileBytes("TempQr.bmp");
    // The metafiles are checked only when the bitmap matches. A null window means their frame is
    // measured against the screen.
    if (Check(bmp == ReadFileBytes(refs + c.name + ".bmp"), what + ": TempQr.bmp equals the POSIX build's"))
      CheckMetafiles(bmp, nullptr, what);
  }
}

// A bare "EnCode.ini" is the one in the Windows directory, not the one in
// the current directory.
void CheckWindowsDirectoryConfiguration(Library& lib, const std::string& refs) {
  char windows[MAX_PATH];
  const UINT n = GetWindowsDirectoryA(windows, sizeof windows);
  // A return value of sizeof windows or more means the buffer was too small.
  if (!Check(n > 0 && n < sizeof windows, "the Windows directory is known")) return;
  const std::string system = std::string(windows) + "\\EnCode.ini";
  // The two files give different levels, 30 and 7. Matching alnum_h's level-30 bitmap shows which
  // file was read. Both files are deleted at the end.
  Check(WriteFileBytes(system, "[QR]\r\nECCLevel=30\r\n"), "EnCode.ini written to the Windows directory");
  Check(WriteFileBytes("EnCode.ini", "[QR]\r\nECCLevel=7\r\n"), "EnCode.ini written to the current directory");
  Check(lib.SetQrConFile("EnCode.ini") == 0, "SetQrConFile(\"EnCode.ini\") gives 0");
  CheckResult(lib.Deduvovu(refs + "alnum_h.1"), kDeduvovuResultSize, "bare EnCode.ini");
  Check(ReadFileBytes("TempQr.bmp") == ReadFileBytes(refs + "alnum_h.bmp"),
        "bare EnCode.ini: level H from the Windows directory's file");
  DeleteFileA(system.c_str());
  DeleteFileA("EnCode.ini");
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  return DefWindowProcA(window, message, w, l);
}

// Runs the message loop until the scanner's notification (true) or the
// guard timer (false). Anything else is dispatched as usual.
bool WaitForNotification(HWND window) {
  SetTimer(window, kGuardTimer, kGuardMs, nullptr);
  bool notified = false;
  MSG m;
  // GetMessageA returns 0 on WM_QUIT and -1 on error; both end the loop as a timeout would.
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    // The guard timer ends the wait without dispatching the message.
    if (m.hwnd == window && m.message == WM_TIMER && m.wParam == kGuardTimer) break;
    if (m.hwnd == window && m.message == kNotifyMessage) {
      // A WM_KEYDOWN with other parameters ends the wait but leaves `notified` false, so the final
      // check fails too.
      notified = Check(m.wParam == kNotifyWParam && m.lParam == 0, "notification is WM_KEYDOWN, 0xFF, 0");
      break;
    }
    DispatchMessageA(&m);
  }
  KillTimer(window, kGuardTimer);
  return Check(notified, "a notification arrived");
}

// The serial peer's control line: what is written here comes out of the
// scanner port, and the answer tells how the scanner port is set.
class Peer {
 public:
  // Share mode 0 opens the control line exclusively. The "\\.\" device prefix also reaches ports
  // such as COM10.
  explicit Peer(const std::string& port) {
    const std::string device = "\\\\.\\" + port;
    handle_ = CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  }
  ~Peer() {
    if (ok()) {
      // An empty payload is just four zero length bytes; Command reads no answer for it.
      Command("");  // ends the peer
      CloseHandle(handle_);
    }
  }
  bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }

  // Sends the payload; `settings` receives the scanner line's settings as
  // "<baud> <data bits><parity><stop bits>", e.g. "19200 8N1".
  bool Command(const std::string& payload, std::string* settings = nullptr) {
    // Framing: a 4-byte little-endian length, then the payload. The 8-byte answer holds the baud
    // rate as 32-bit little-endian, then data bits, a parity letter and stop bits; answer[7] is
    // not read. Example: 00 4B 00 00 08 'N' 01 gives "19200 8N1".
    const uint32_t n = static_cast<uint32_t>(payload.size());
    const std::string message = std::string{static_cast<char>(n), static_cast<char>(n >> 8),
                                            static_cast<char>(n >> 16), static_cast<char>(n >> 24)} +
                                payload;
    DWORD written = 0;
    if (!WriteFile(handle_, message.data(), static_cast<DWORD>(message.size()), &written, nullptr) ||
        written != message.size())
      return false;
    if (n == 0) return true;
    uint8_t answer[8];
    DWORD got = 0;
    if (!ReadFile(handle_, answer, sizeof answer, &got, nullptr) || got != sizeof answer) return false;
    if (settings) {
      const uint32_t baud = answer[0] | answer[1] << 8 | answer[2] << 16 | static_cast<uint32_t>(answer[3]) << 24;
      *settings = std::to_string(baud) + " " + std::to_string(answer[4]) + static_cast<char>(answer[5]) +
                  std::to_string(answer[6]);
    }
    return true;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// Layout: the three parts, then their 16-bit little-endian lengths in reverse order (other, image,
// text), then "N\xFF". Example: Bundle("T", "", "O") is "TO", 01 00, 00 00, 01 00, "N\xFF", 10
// bytes.
std::string Bundle(const std::string& text, const std::string& image, const std::string& other) {
  const auto le16 = [](size_t n) { return std::string{static_cast<char>(n), static_cast<char>(n >> 8)}; };
  return text + image + other + le16(other.size()) + le16(image.size()) + le16(text.size()) + "N\xFF";
}

// The expected contents of temp.txt, temp.img and temp.oth; "" means the file exists and is empty.
struct Received {
  std::string text, image, other;
};

// All three files must exist even when a part is empty.
void CheckReceived(const std::string& dir, const Received& expected, const std::string& what) {
  for (const char* name : {"temp.txt", "temp.img", "temp.oth"})
    Check(FileExists(dir + name), what + ": " + name + " exists");
  Check(ReadFileBytes(dir + "temp.txt") == expected.text, what + ": temp.txt");
  Check(ReadFileBytes(dir + "temp.img") == expected.image, what + ": temp.img");
  Check(ReadFileBytes(dir + "temp.oth") == expected.other, what + ": temp.oth");
}

// The settings are checked first, and the files are read only after the notification arrived,
// never on a timeout.
void SendAndCheck(Peer& peer, HWND window, const std::string& dir, const std::string& message,
                  const Received& expected, const std::string& what) {
  std::string settings;
  if (!Check(peer.Command(message, &settings), what + ": sent through the control port")) return;
  Check(settings == "19200 8N1", what + ": scanner line set to " + settings + ", expected 19200 8N1");
  if (WaitForNotification(window)) CheckReceived(dir, expected, what);
}

// The warning box of an unopenable port, caught by a hook on this thread.
struct WarningBox {
  bool shown = false;
  std::string text;
  std::wstring wide;
  HICON icon = nullptr;
  HWND owner = nullptr;
};
// Global because a hook procedure gets no user pointer; CheckUnopenablePort resets it before each
// use.
WarningBox g_box;
HHOOK g_hook = nullptr;

LRESULT CALLBACK WatchForBox(int code, WPARAM w, LPARAM l) {
  // For HCBT_ACTIVATE, wParam is the window about to be activated; only the first one is recorded.
  if (code == HCBT_ACTIVATE && !g_box.shown) {
    HWND box = reinterpret_cast<HWND>(w);
    g_box.shown = true;
    g_box.owner = GetWindow(box, GW_OWNER);
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      char cls[32] = {};
      GetClassNameA(child, cls, sizeof cls);
      if (lstrcmpiA(cls, "Static") != 0) continue;
      // A Static child showing an icon is taken as the icon and not read for text.
      if (HICON icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0))) {
        g_box.icon = icon;
        continue;
      }
      char text[256] = {};
      wchar_t wide[256] = {};
      GetWindowTextA(child, text, sizeof text);
      GetWindowTextW(child, wide, 256);
      // Among text children the last non-empty one wins.
      if (text[0]) {
        g_box.text = text;
        g_box.wide = wide;
      }
    }
    // Posting IDOK lets the box's own message loop close it, so InitRead returns and the thread
    // continues.
    PostMessageA(box, WM_COMMAND, IDOK, 0);
  }
  return CallNextHookEx(g_hook, code, w, l);
}

void CheckUnopenablePort(Library& lib, const std::string& work) {
  const std::string ini = work + "unopenable.ini";
  // No Baudrate key here, unlike scan.ini.
  WriteFileBytes(ini, "[SCAN]\r\nPort=COM99\r\n");
  lib.SetQrConFile(ini);
  g_box = WarningBox{};
  // The hook watches only windows of this thread and is removed straight after InitRead returns.
  g_hook = SetWindowsHookExA(WH_CBT, WatchForBox, nullptr, GetCurrentThreadId());
  Check(lib.InitRead(nullptr, work) == 1, "InitRead on an unopenable port gives 1");
  UnhookWindowsHookEx(g_hook);
  if (!Check(g_box.shown, "InitRead on an unopenable port shows a message box")) return;
  // "无法打开 COM99 " in GBK.
  Check(g_box.text == "\xCE\xDE\xB7\xA8\xB4\xF2\xBF\xAA COM99 ", "the box says \"无法打开 COM99 \" in GBK bytes");
  // The wide text is compared only under code page 936, where the GBK bytes convert to those
  // characters.
  if (GetACP() == 936)
    Check(g_box.wide == L"\u65E0\u6CD5\u6253\u5F00 COM99 ", "the box shows \"无法打开 COM99 \" on a Chinese system");
  Check(g_box.icon == LoadIconA(nullptr, IDI_WARNING), "the box carries the warning icon");
  Check(g_box.owner == nullptr, "the box has no owner window");
  // After a refused InitRead, CloseRead answers as it does with no reader at all.
  Check(lib.CloseRead() == 1, "CloseRead after the refused InitRead gives 1");
}

void CheckScanner(Library& lib, const std::string& refs, const std::string& work, const std::string& scannerPort,
                  const std::string& controlPort) {
  // Two output directories: `dir` for the reader, `other` only for the second InitRead, which must
  // not take effect.
  const std::string dir = work + "scan\\";
  const std::string other = work + "other\\";
  CreateDirectoryA(dir.c_str(), nullptr);
  CreateDirectoryA(other.c_str(), nullptr);
  const std::string ini = work + "scan.ini";
  WriteFileBytes(ini, "[SCAN]\r\nPort=" + scannerPort + "\r\nBaudrate=19200\r\n");
  Check(lib.SetQrConFile(ini) == 0, "SetQrConFile(scan.ini) gives 0");
  // With no reader running, CloseRead gives 1.
  Check(lib.CloseRead() == 1, "CloseRead without a reader gives 1");

  WNDCLASSA wc{};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "DeduvovuHost";
  RegisterClassA(&wc);
  // HWND_MESSAGE makes a message-only window: it receives the posted notifications and the guard
  // timer without being shown.
  HWND window = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  if (!Check(window != nullptr, "the host's window exists")) return;

  Peer peer(controlPort);
  if (Check(peer.ok(), "control port " + controlPort + " opens") &&
      Check(lib.InitRead(window, dir) == 0, "InitRead on " + scannerPort + " gives 0")) {
    Check(lib.InitRead(window, other) == 1, "a second InitRead gives 1");

    // The trailing '\r' is sent but is not part of the expected temp.txt.
    SendAndCheck(peer, window, dir, "PLAIN SCAN 0123456789\r", {"PLAIN SCAN 0123456789", "", ""}, "plain text");
    // The plain text landed in `dir`, so the refused InitRead's directory has no temp.txt.
    Check(!FileExists(other + "temp.txt"), "the second InitRead left the output directory alone");

    std::string everyByte;
    for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
    const std::string text = kGbkText;
    const std::string tail = Bytes(Random(500, 7));
    // The image covers every byte value from 0 to 255, including zero and '\r'.
    SendAndCheck(peer, window, dir, Bundle(text, everyByte, tail) + "\r", {text, everyByte, tail}, "bundle");
    SendAndCheck(peer, window, dir, Bundle("T", "", "O"), {"T", "", "O"}, "bundle without image");

    // Longer than the 6144-byte receive buffer: the first bytes are kept.
    std::string longMessage = Bytes(Random(7000, 8));
    // Byte 6143, the last one kept, is a fixed 'x' rather than a generated one.
    longMessage[6143] = 'x';
    // Only the first 6144 bytes are expected, in temp.txt, with the other two files empty.
    SendAndCheck(peer, window, dir, longMessage, {longMessage.substr(0, 6144), "", ""}, "message beyond the buffer");

    // While a reader runs the enhanced metafile is framed for its window.
    CheckResult(lib.Deduvovu(refs + "alnum_m.1"), kDeduvovuResultSize, "encoding while the reader runs");
    // With the reader's window passed, the expected frame comes from that window's DC.
    CheckMetafiles(ReadFileBytes("TempQr.bmp"), window, "encoding while the reader runs");

    Check(lib.CloseRead() == 0, "CloseRead gives 0");
    // A second CloseRead finds no reader and gives 1.
    Check(lib.CloseRead() == 1, "a second CloseRead gives 1");

    // The port was given back: a new reader opens it again and hears.
    if (Check(lib.InitRead(window, dir) == 0, "InitRead after CloseRead gives 0")) {
      SendAndCheck(peer, window, dir, "AGAIN", {"AGAIN", "", ""}, "after a restart");
      Check(lib.CloseRead() == 0, "CloseRead after the restart gives 0");
    }
  }
  DestroyWindow(window);
}

// An empty path stays empty, so the names built on it are relative to the current directory.
std::string WithSlash(std::string path) {
  if (!path.empty() && path.back() != '\\') path += '\\';
  return path;
}

}  // namespace

// Exit status 2 for wrong arguments or an unusable work folder, 1 when a check failed or none ran.
int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s <reference folder> <work folder> <scanner port> <control port>\n", argv[0]);
    return 2;
  }
  const std::string refs = WithSlash(argv[1]);
  const std::string work = WithSlash(argv[2]);
  const std::string encoding = work + "encoding\\";
  // The return values are not checked, so a folder that already exists is fine.
  CreateDirectoryA(work.c_str(), nullptr);
  CreateDirectoryA(encoding.c_str(), nullptr);
  // The pictures go to the current directory.
  if (!SetCurrentDirectoryA(encoding.c_str())) {
    std::fprintf(stderr, "cannot enter %s\n", encoding.c_str());
    return 2;
  }

  Library lib;
  // Each step sets its own configuration with SetQrConFile. The encoding cases run first, the
  // unopenable port last.
  if (Load(&lib)) {
    CheckEncodingCases(lib, refs);
    CheckWindowsDirectoryConfiguration(lib, refs);
    CheckScanner(lib, refs, work, argv[3], argv[4]);
    CheckUnopenablePort(lib, work);
    FreeLibrary(lib.module);
  }
  std::printf("%d checks, %d failed\n", g_checks, g_failures);
  // A run where Load failed still counts its failed checks, so it ends with 1.
  return g_failures == 0 && g_checks > 0 ? 0 : 1;
}
