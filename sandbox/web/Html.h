#pragma once
// What the sandbox's pages share: escaping, the page frame and the answer a
// page route gives.
#include "exchange/core/MiniXml.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vpt::sandbox {

// `text` safe as HTML text and as a quoted attribute value: the five XML
// escapes are HTML's too.
inline std::string HtmlEscape(std::string_view text) { return xml::Escape(text); }

// A whole page: Chinese, sized for a phone, the sandbox's own style sheet
// and, when named, one of its scripts. `body` is markup whose values are
// escaped already; the title is escaped here.
std::string HtmlPage(std::string_view title, std::string_view body, std::string_view script = {});

// `path` with the non-empty parameters as a query string.
std::string WithQuery(const std::string &path, const std::vector<std::pair<std::string, std::string>> &params);

struct WebAnswer {
    int status = 200;
    std::string html;
    std::string location;   // set: a 303 redirect there instead of a page
    std::string cookie;     // set: sent as Set-Cookie

    static WebAnswer Page(int status, std::string html) { return {status, std::move(html), {}, {}}; }
    static WebAnswer Redirect(std::string location, std::string cookie = {})
    {
        return {303, {}, std::move(location), std::move(cookie)};
    }
};

} // namespace vpt::sandbox
