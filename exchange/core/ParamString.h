#pragma once
// The parameter string that crosses the task-component boundary: name=value
// items joined by ";", with "=" and ";" inside names and values written as
// "&eq%" and "&lim%". This byte-level form is shared by the client, the task
// component and the sandbox; the client's QString functions wrap it.
//
// Names compare without regard to ASCII letter case. Every operation first
// trims blanks (bytes up to and including the space) from both ends.
#include <string>
#include <string_view>

namespace vpt::paramstr {

std::string Escape(std::string_view text);
std::string Unescape(std::string_view text);
std::string Trim(std::string_view text);

// Unescaped value of the first item named `name`; empty when there is none.
std::string Get(std::string_view list, std::string_view name);
// The list with `name` set to `value`: an existing item keeps its place,
// otherwise the item is appended.
std::string Set(std::string_view list, std::string_view name, std::string_view value);
// 0 for an empty list, else the number of ";" plus one.
int Count(std::string_view list);
// Unescaped name of the item at zero-based position i; empty when out of range.
std::string NameAt(std::string_view list, int i);

} // namespace vpt::paramstr
