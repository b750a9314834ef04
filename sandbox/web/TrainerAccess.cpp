/*
 * Decides whether a request is the trainer's. It checks the shape of a chosen token and compares a
 * presented token with the real one. It looks for that token in the Cookie header, builds the
 * Set-Cookie values that keep or forget it, compares an Origin with the Host, and tests whether
 * the peer is a loopback address.
 */
#include "sandbox/web/TrainerAccess.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace vpt::sandbox {

bool AcceptableTrainerToken(std::string_view token)
{
    // A token outside 8 to 128 characters is refused before any character is looked at.
    if (token.size() < 8 || token.size() > 128)
        return false;
    for (char c : token) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
            || c == '_' || c == '.';
        if (!allowed)
            return false;
    }
    return true;
}

bool TokenMatches(std::string_view given, std::string_view token)
{
    if (token.empty())
        return false;
    // Different lengths start the result at 1, so a prefix never matches. The loop still runs over
    // all of `given`, reading `token` modulo its size to stay in range: given "abcabc" against
    // "abc" reads within bounds and still fails on length.
    unsigned char difference = given.size() == token.size() ? 0 : 1;
    for (size_t i = 0; i < given.size(); ++i)
        difference |= static_cast<unsigned char>(given[i] ^ token[i % token.size()]);
    return difference == 0;
}

bool CookieCarriesToken(std::string_view cookieHeader, std::string_view token)
{
    const std::string_view name = kTrainerCookieName;
    size_t at = 0;
    while (at < cookieHeader.size()) {
        size_t end = cookieHeader.find(';', at);
        if (end == std::string_view::npos)
            end = cookieHeader.size();
        std::string_view pair = cookieHeader.substr(at, end - at);
        while (!pair.empty() && pair.front() == ' ')
            pair.remove_prefix(1);
        // The size test keeps pair[name.size()] in range, and a match in any one of several pairs
        // is enough.
        if (pair.size() > name.size() && pair.substr(0, name.size()) == name && pair[name.size()] == '='
            && TokenMatches(pair.substr(name.size() + 1), token))
            return true;
        at = end + 1;
    }
    return false;
}

std::string TrainerCookie(std::string_view token)
{
    return std::string(kTrainerCookieName) + "=" + std::string(token) + "; Path=/console; HttpOnly; SameSite=Strict";
}

std::string ForgetTrainerCookie()
{
    return std::string(kTrainerCookieName) + "=; Path=/console; HttpOnly; SameSite=Strict; Max-Age=0";
}

bool FromOtherSite(std::string_view origin, std::string_view host)
{
    if (origin.empty())
        return false;
    const size_t scheme = origin.find("://");
    // An Origin without a scheme, such as "null", counts as another site. Otherwise the rest is
    // compared exactly with Host, port included.
    return scheme == std::string_view::npos || origin.substr(scheme + 3) != host;
}

bool FromThisMachine(std::string_view remoteAddress)
{
    const std::string text(remoteAddress);
    in_addr v4{};
    if (::inet_pton(AF_INET, text.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (::inet_pton(AF_INET6, text.c_str(), &v6) != 1)
        return false;
    if (IN6_IS_ADDR_LOOPBACK(&v6))
        return true;
    // Byte 12 is the first octet of the embedded IPv4 address, as in ::ffff:127.0.0.1.
    return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
}

} // namespace vpt::sandbox
