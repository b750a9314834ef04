#pragma once
// The check characters of the two numbers a buyer is known by: the resident
// identity card number (GB 11643) and the unified social credit code of an
// organisation (GB 32100).
#include <string>

namespace vpt::sandbox {

// 17 digits and the ISO 7064 MOD 11-2 check character (a digit or "X").
bool ValidResidentId(const std::string &id);

// 18 characters of the code's alphabet (digits and capitals without I, O,
// S, V, Z), the last the MOD 31 check character.
bool ValidCreditCode(const std::string &code);

} // namespace vpt::sandbox
