/*
 * Builds the page frame that the sandbox's HTML answers share, and the URLs that carry a page's
 * state in their query string.
 */
#include "sandbox/web/Html.h"

namespace vpt::sandbox {

std::string HtmlPage(std::string_view title, std::string_view body, std::string_view script)
{
    std::string page = "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                       "<title>";
    page += HtmlEscape(title);
    page += "</title><link rel=\"stylesheet\" href=\"/web/style.css\">";
    // The script name is escaped into src; with no name, no script tag is written.
    if (!script.empty())
        page += "<script src=\"/web/" + HtmlEscape(script) + "\" defer></script>";
    page += "</head><body>";
    // body goes in unescaped; callers escape the values inside it.
    page += body;
    page += "</body></html>\n";
    return page;
}

std::string WithQuery(const std::string &path, const std::vector<std::pair<std::string, std::string>> &params)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = path;
    char separator = '?';
    for (const auto &[name, value] : params) {
        // An empty value drops the parameter, name included, and the separator does not advance.
        if (value.empty())
            continue;
        url += separator;
        // The name is copied as is, so it must need no encoding.
        url += name;
        url += '=';
        for (unsigned char c : value) {
            // Only RFC 3986 unreserved characters are copied. Every other byte, including each
            // byte of a UTF-8 character, becomes %XX with upper-case hex, so "a b&x" becomes
            // a%20b%26x.
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
                || c == '_' || c == '~') {
                url += char(c);
            } else {
                url += '%';
                url += kHex[c >> 4];
                url += kHex[c & 15];
            }
        }
        separator = '&';
    }
    return url;
}

} // namespace vpt::sandbox
