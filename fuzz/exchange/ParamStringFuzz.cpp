// The parameter string functions on arbitrary lists, names and values. Input:
// list \0 name \0 value. Beyond not crashing: a value set under a name reads
// back unchanged, and the item count only grows by one.
#include "exchange/core/ParamString.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace ps = vpt::paramstr;

namespace {

// Text that survives the format: no "&" (escapes are not themselves escaped)
// and no blank or control byte, which the trimming may take off the end.
bool Plain(std::string_view text)
{
    for (char c : text) {
        if (c == '&' || static_cast<unsigned char>(c) <= ' ')
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string_view input(reinterpret_cast<const char *>(data), size);
    size_t first = input.find('\0');
    std::string_view list = input.substr(0, first);
    std::string_view rest = first == std::string_view::npos ? std::string_view() : input.substr(first + 1);
    size_t second = rest.find('\0');
    std::string_view name = rest.substr(0, second);
    std::string_view value = second == std::string_view::npos ? std::string_view() : rest.substr(second + 1);

    const int count = ps::Count(list);
    for (int i = -1; i <= count; ++i)
        ps::Get(list, ps::NameAt(list, i));
    const std::string updated = ps::Set(list, name, value);
    if (!name.empty() && Plain(name) && Plain(value)) {
        if (ps::Get(updated, name) != value)
            std::abort();
        const int after = ps::Count(updated);
        if (after != count && after != count + 1 && !(count == 0 && after == 1))
            std::abort();
    }
    return 0;
}
