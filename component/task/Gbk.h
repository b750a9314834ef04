#pragma once
// The client hands the component GBK text and reads GBK text back; the
// server, the files on disk and everything inside the component are UTF-8.
#include <filesystem>
#include <string>
#include <string_view>

namespace vpt::doderi {

// Both return false when the input cannot be converted completely.
bool GbkToUtf8(std::string_view gbk, std::string &utf8);
bool Utf8ToGbk(std::string_view utf8, std::string &gbk);

// Best effort for text that only informs (messages): bytes that do not
// convert are dropped instead of failing the whole text.
std::string Utf8ToGbkLossy(std::string_view utf8);

// Paths travel as UTF-8 inside the component.
inline std::filesystem::path PathFromUtf8(std::string_view utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
inline std::string Utf8FromPath(const std::filesystem::path &path)
{
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace vpt::doderi
