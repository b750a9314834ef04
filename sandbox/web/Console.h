#pragma once
// The trainer's console: the class's work in five lists (taxpayers,
// filings, tax due, tickets, certificates) and the trainer's levers: pay a
// ticket, hold the sandbox at a day, reset to the seed.
#include "sandbox/SandboxClock.h"
#include "sandbox/Service.h"

#include <string>

namespace vpt::sandbox {

// The sandbox's day and the lists narrowed by `search` (empty: all), as
// the page shows them and its live refresh fetches them.
std::string ConsoleLists(ServiceContext &context, const SandboxClock &clock, const std::string &search);
// The whole console. `notice` and `ticket` name the outcome of the action
// that led here (see the actions below); unknown notices show nothing.
std::string ConsolePage(ServiceContext &context, const SandboxClock &clock, const std::string &search,
                        const std::string &notice, const std::string &ticket);
// The form asking for the trainer token; `refused` after a wrong one.
std::string ConsoleLogin(bool refused);

// The actions. Each answers the notice the console then shows.
std::string ConsolePay(ServiceContext &context, const std::string &dzsphm);
// A day as YYYY-MM-DD, or empty text for the real date again.
std::string ConsoleSetDay(SandboxClock &clock, const std::string &day);
std::string ConsoleReset(SandboxDb &db);

} // namespace vpt::sandbox
