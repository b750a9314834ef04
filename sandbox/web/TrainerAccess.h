#pragma once
// Who may use the trainer's console: whoever shows the trainer token, once
// at the console's form and then by a cookie the browser keeps for this
// server only and never hands to scripts or to requests from other sites.
#include <string>
#include <string_view>

namespace vpt::sandbox {

inline constexpr char kTrainerCookieName[] = "taxsandbox_trainer";

// A token a trainer may choose: 8 to 128 letters, digits, '-', '_' or '.',
// so that it travels unchanged in a cookie and on a command line.
bool AcceptableTrainerToken(std::string_view token);

// `given` equals `token`, compared in time that does not depend on where
// they first differ.
bool TokenMatches(std::string_view given, std::string_view token);

// The request's Cookie header carries the trainer cookie with `token`.
bool CookieCarriesToken(std::string_view cookieHeader, std::string_view token);

// Set-Cookie values that keep the token for the console, or forget it.
std::string TrainerCookie(std::string_view token);
std::string ForgetTrainerCookie();

// A state-changing request sent by a page of another site: its Origin
// header names another host than the one the request went to. Requests
// without an Origin (not sent by a browser's page) are judged by the cookie
// alone.
bool FromOtherSite(std::string_view origin, std::string_view host);

// A peer on the sandbox's own machine (a loopback address, IPv4, IPv6 or
// IPv4 in IPv6). Ticket numbers run in order: paying by one is for the
// machine's own scripts and tests, never for a classroom that could count
// through them.
bool FromThisMachine(std::string_view remoteAddress);

} // namespace vpt::sandbox
