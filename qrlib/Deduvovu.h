/*
 * Deduvovu: turns the contents of files into a QR-code picture and listens
 * to a 2D-code scanner on a serial port.
 *
 * Encoding writes three files into the current directory: "TempQr.bmp"
 * (one pixel per module, 1 bit per pixel, no quiet zone), "TempPdf.emf" and
 * "TempPdf.wmf" (the same picture as enhanced and old-style metafiles). The
 * encoding calls keep their working state in static storage: do not run
 * them at the same time, nor in two processes that share a current
 * directory.
 *
 * Configuration: "EnCode.ini" unless SetQrConFile names another file, read on
 * every call that needs it.
 *   [QR]   ECCLevel = 7 (L), 15 (M, also any other value), 25 (Q), 30 (H)
 *   [SCAN] Port     = serial port, default "COM1"
 *   [SCAN] Baudrate = default 9600
 *
 * Platform layer on POSIX
 * -----------------------
 * Byte strings: the two encoding calls return a BSTR made by
 * SysAllocStringByteLen below: a 4-byte length prefix sits before the
 * returned pointer and two zero bytes follow the data. Free it with
 * SysFreeString; SysStringByteLen gives its length in bytes. An empty
 * result (length 0) means failure.
 *
 * Window handle: the file descriptor of a pipe or socket that the host
 * reads, cast to HWND (DEDUVOVU_WINDOW_FROM_FD). Posting a message writes one
 * DeduvovuMessage record to it without blocking: when the descriptor cannot
 * take a whole record at once the record is dropped, never half written,
 * and the library never waits for the host. A closed reading end does not
 * raise SIGPIPE in the host. A null handle posts nothing.
 *
 * Serial port: "COM1", "COM2", ... name /dev/ttyS0, /dev/ttyS1, ...; any
 * other name is used as a device path (at most 255 bytes). The line is set
 * to raw 8 data bits, no parity, one stop bit at the configured baud rate,
 * with a 200 ms read time-out and one byte per read. The port is opened for
 * exclusive use (TIOCEXCL). An unopenable port prints "无法打开 <port> " and
 * a line break to standard error, the POSIX stand-in for the warning box.
 *
 * Metafile frame: the figures a screen device context would report are
 * fixed: 1920 x 1080 pixels on 508 x 286 mm (96 dots per inch).
 *
 * Platform layer on Windows
 * -------------------------
 * Deduvovu.dll (32-bit) exports the five calls by their plain names. The
 * byte strings come from oleaut32. The notification is posted with
 * PostMessageA. "COMn" is opened as "\\.\COMn", so ports above COM9 work
 * too. A bare configuration file name is looked for by the system's profile
 * functions, in the Windows directory. The metafile frame follows
 * GetDeviceCaps of the InitRead window's device context (the screen's when no
 * reader runs). An unopenable port shows a warning box with the text in the
 * GBK code page.
 *
 * Paths: the configuration path and the scanner's output directory live in
 * 256-byte buffers; a longer path is refused (the call fails and the
 * previous value stays) rather than cut.
 */
#ifndef DEDUVOVU_H
#define DEDUVOVU_H

#include <stdint.h>

#ifdef _WIN32
#include <windows.h>
#include <oleauto.h>
#ifdef DEDUVOVU_BUILD
/* The DLL exports by undecorated name through its .def file. */
#define DEDUVOVU_API
#else
#define DEDUVOVU_API __declspec(dllimport)
#endif
#define DEDUVOVU_CALL WINAPI
#else
#if defined(__i386__)
#define DEDUVOVU_CALL __attribute__((stdcall))
#else
#define DEDUVOVU_CALL
#endif
#define DEDUVOVU_API __attribute__((visibility("default")))

typedef uint16_t OLECHAR;
typedef OLECHAR* BSTR;
typedef void* HWND;

#define DEDUVOVU_WINDOW_FROM_FD(fd) ((HWND)(intptr_t)(fd))
#define DEDUVOVU_FD_FROM_WINDOW(window) ((int)(intptr_t)(window))

/* One posted message as written to the notification descriptor (24 bytes,
   native byte order). */
typedef struct DeduvovuMessage {
  uint32_t message;
  uint32_t reserved; /* 0 */
  uint64_t wParam;
  int64_t lParam;
} DeduvovuMessage;

#ifdef __cplusplus
extern "C" {
#endif
DEDUVOVU_API BSTR SysAllocStringByteLen(const char* bytes, unsigned int length);
DEDUVOVU_API unsigned int SysStringByteLen(BSTR text);
DEDUVOVU_API void SysFreeString(BSTR text);
#ifdef __cplusplus
}
#endif
#endif /* _WIN32 */

/* Posted to the InitRead window after every received message, once its
   files are complete. */
#define DEDUVOVU_WM_KEYDOWN 0x0100u
#define DEDUVOVU_NOTIFY_WPARAM 0xFFu

#ifdef __cplusplus
extern "C" {
#endif

/* Encodes the first 7089 bytes of the file. On success "TempQr.bmp" padded
   with zero bytes to 20 bytes; empty when the file cannot be read, is empty,
   fits no QR version or the bitmap cannot be written. */
DEDUVOVU_API BSTR DEDUVOVU_CALL Deduvovu(const char* path);

/* Packs up to three files (text, image, other; NULL or "" for none) with the
   8-byte length trailer and encodes the bundle. On success "TempQr.bmp"
   padded to 128 bytes; empty as for Deduvovu. */
DEDUVOVU_API BSTR DEDUVOVU_CALL MakeQrCode(const char* textPath, const char* imagePath,
                                           const char* otherPath);

/* Replaces the configuration path. 0 on success; 1 when the path does not
   fit the 256-byte buffer (the previous path stays). */
DEDUVOVU_API int DEDUVOVU_CALL SetQrConFile(const char* path);

/* Opens the configured port and starts the reader: every message is split
   into directory + "temp.txt", "temp.img", "temp.oth" (directory must end
   with '/', on Windows with a backslash), then the window is notified.
   0 started; 1 when a reader already runs, the directory is too long or the
   port cannot be opened or set up. */
DEDUVOVU_API int DEDUVOVU_CALL InitRead(HWND window, const char* directory);

/* Stops the reader at once and closes the port. 0 stopped; 1 none ran. */
DEDUVOVU_API int DEDUVOVU_CALL CloseRead(void);

#ifdef __cplusplus
}
#endif

#endif /* DEDUVOVU_H */
