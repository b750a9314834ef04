/*
 * Implements the ";"-separated name=value list on raw bytes. Items cuts a trimmed list into offset
 * triples (start, end, position of "="), and NameOf reads a name from them, so Get, Set and NameAt
 * all work on a trimmed copy rather than the caller's text. Names are escaped before they are
 * compared, so a lookup matches the stored escaped spelling, and values are unescaped only when
 * they are returned. Count counts raw ";" bytes, which escaping keeps out of names and values, so
 * its result equals the number of items Items finds.
 */
#include "exchange/core/ParamString.h"

#include <vector>

namespace vpt::paramstr {
namespace {

// The search resumes just past each inserted text, so a replacement is never scanned again. For
// example, Escape("a=b;c") gives "a&eq%b&lim%c".
void ReplaceAll(std::string &text, std::string_view from, std::string_view to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Only a to z are folded, so bytes of multi-byte UTF-8 characters must match exactly.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto up = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
        if (up(a[i]) != up(b[i]))
            return false;
    }
    return true;
}

struct Item {
    size_t begin;   // offset of the item in the trimmed list
    size_t end;     // one past its last byte
    size_t eq;      // offset of its "=", npos for a bare name
};

// An empty list gives no items. A non-empty list gives one item per ";" plus one, empty items
// included: "x=1;;y" gives three, and the middle one spans zero bytes.
std::vector<Item> Items(std::string_view list)
{
    std::vector<Item> items;
    if (list.empty())
        return items;
    size_t begin = 0;
    for (;;) {
        size_t end = list.find(';', begin);
        if (end == std::string_view::npos)
            end = list.size();
        size_t eq = list.substr(begin, end - begin).find('=');
        items.push_back({begin, end, eq == std::string_view::npos ? eq : begin + eq});
        if (end == list.size())
            break;
        begin = end + 1;
    }
    return items;
}

std::string_view NameOf(std::string_view list, const Item &item)
{
    // A bare name has no "=", so the whole item is its name.
    size_t stop = item.eq == std::string_view::npos ? item.end : item.eq;
    return list.substr(item.begin, stop - item.begin);
}

} // namespace

std::string Escape(std::string_view text)
{
    std::string out(text);
    ReplaceAll(out, "=", "&eq%");
    ReplaceAll(out, ";", "&lim%");
    return out;
}

std::string Unescape(std::string_view text)
{
    std::string out(text);
    ReplaceAll(out, "&eq%", "=");
    ReplaceAll(out, "&lim%", ";");
    return out;
}

std::string Trim(std::string_view text)
{
    size_t begin = 0, end = text.size();
    // The unsigned cast keeps bytes from 0x80 upwards above the space, so UTF-8 text at either end
    // is never trimmed.
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return std::string(text.substr(begin, end - begin));
}

std::string Get(std::string_view rawList, std::string_view name)
{
    const std::string list = Trim(rawList);
    const std::string key = Escape(name);
    for (const Item &item : Items(list)) {
        // Bare names are skipped, so Get("a;a=2", "a") passes over the first item and returns "2".
        if (item.eq != std::string_view::npos && SameName(NameOf(list, item), key))
            return Unescape(std::string_view(list).substr(item.eq + 1, item.end - item.eq - 1));
    }
    return {};
}

std::string Set(std::string_view rawList, std::string_view name, std::string_view value)
{
    std::string list = Trim(rawList);
    const std::string key = Escape(name);
    // An empty name escapes to an empty key, and the trimmed list comes back unchanged.
    if (key.empty())
        return list;
    const std::string entry = key + "=" + Escape(value);
    if (list.empty())
        return entry;
    const std::vector<Item> items = Items(list);
    const Item *target = nullptr;
    // An item with a value wins over a bare name of the same spelling.
    for (const Item &item : items) {
        if (item.eq != std::string_view::npos && SameName(NameOf(list, item), key)) {
            target = &item;
            break;
        }
    }
    for (size_t i = 0; !target && i < items.size(); ++i) {
        if (items[i].eq == std::string_view::npos && SameName(NameOf(list, items[i]), key))
            target = &items[i];
    }
    // The item keeps its place and the spelling of its name; only the value changes.
    if (target) {
        // SameName matches only names of equal length, so the stored name ends key.size() bytes
        // after begin, and its spelling is left untouched. Set("A=1;b", "a", "2") replaces the two
        // bytes "=1" and gives "A=2;b". Set("a;b=1", "a", "5") inserts "=5" over zero bytes and
        // gives "a=5;b=1".
        const size_t nameEnd = target->begin + key.size();
        return list.replace(nameEnd, target->end - nameEnd, "=" + Escape(value));
    }
    return list + ";" + entry;
}

int Count(std::string_view rawList)
{
    const std::string list = Trim(rawList);
    if (list.empty())
        return 0;
    int n = 1;
    for (char c : list)
        n += c == ';';
    return n;
}

std::string NameAt(std::string_view rawList, int i)
{
    const std::string list = Trim(rawList);
    const std::vector<Item> items = Items(list);
    // The sign is checked before the cast, because a negative i cast to size_t would become a huge
    // index.
    if (i < 0 || static_cast<size_t>(i) >= items.size())
        return {};
    return Unescape(NameOf(list, items[i]));
}

} // namespace vpt::paramstr
