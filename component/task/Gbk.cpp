/*
 * Converts between GBK and UTF-8 with the platform's converter: on Windows through UTF-16 with
 * code page 936, elsewhere with iconv. One Convert per platform serves all three public functions,
 * differing only in direction and in the lossy flag. The strict pair returns false when the
 * converter refuses the input; the lossy function ignores that result and returns whatever text
 * was produced.
 */
#include "component/task/Gbk.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <iconv.h>
#endif

namespace vpt::doderi {
namespace {

#ifdef _WIN32
bool Convert(std::string_view in, std::string &out, UINT from, UINT to, bool lossy)
{
    out.clear();
    if (in.empty())
        return true;
    // Without MB_ERR_INVALID_CHARS, invalid input is substituted rather than making the call fail.
    DWORD flags = lossy ? 0 : MB_ERR_INVALID_CHARS;
    // The first call, without a buffer, returns the length in UTF-16 units; the second fills a
    // buffer of that size.
    int wide = MultiByteToWideChar(from, flags, in.data(), int(in.size()), nullptr, 0);
    if (wide <= 0)
        return false;
    std::wstring w(size_t(wide), L'\0');
    MultiByteToWideChar(from, flags, in.data(), int(in.size()), w.data(), wide);
    int bytes = WideCharToMultiByte(to, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return false;
    out.resize(size_t(bytes));
    WideCharToMultiByte(to, 0, w.data(), wide, out.data(), bytes, nullptr, nullptr);
    return true;
}
constexpr UINT kGbk = 936;
constexpr UINT kUtf8Name = CP_UTF8;
#else
bool Convert(std::string_view in, std::string &out, const char *from, const char *to, bool lossy)
{
    out.clear();
    if (in.empty())
        return true;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    // Starting room of twice the input plus 16 bytes; on E2BIG the buffer doubles and the loop
    // resumes where iconv stopped, because src, srcLeft and used carry over.
    out.resize(in.size() * 2 + 16);
    char *src = const_cast<char *>(in.data());
    size_t srcLeft = in.size();
    size_t used = 0;
    bool ok = true;
    while (srcLeft > 0) {
        char *dst = out.data() + used;
        size_t dstLeft = out.size() - used;
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        used = out.size() - dstLeft;
        if (r != size_t(-1))
            continue;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
        } else if (lossy && errno == EILSEQ) {
            // In lossy mode one invalid byte is skipped and conversion restarts at the next.
            ++src;
            --srcLeft;
        } else {
            ok = lossy; // EINVAL: truncated sequence at the end
            break;
        }
    }
    out.resize(used);
    iconv_close(cd);
    return ok;
}
constexpr const char *kGbk = "GBK";
constexpr const char *kUtf8Name = "UTF-8";
#endif

} // namespace

bool GbkToUtf8(std::string_view gbk, std::string &utf8) { return Convert(gbk, utf8, kGbk, kUtf8Name, false); }
bool Utf8ToGbk(std::string_view utf8, std::string &gbk) { return Convert(utf8, gbk, kUtf8Name, kGbk, false); }

std::string Utf8ToGbkLossy(std::string_view utf8)
{
    std::string out;
    Convert(utf8, out, kUtf8Name, kGbk, true);
    return out;
}

} // namespace vpt::doderi
