#pragma once
// Identifiers that can be neither guessed nor counted through: whoever
// holds one may act on what it names (a payment page, a session, the
// trainer's console).
#include <string>

namespace vpt::sandbox {

// 128 bits from the operating system's random source, as 32 lowercase hex
// digits. Throws std::runtime_error when the source cannot be read.
std::string RandomId();

} // namespace vpt::sandbox
