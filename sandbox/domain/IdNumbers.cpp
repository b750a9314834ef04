/*
 * Checks the check character of an 18-character resident ID or unified social credit code. Each
 * function forms a weighted sum of the first 17 characters and compares the last character with
 * the character that sum requires.
 */
#include "sandbox/domain/IdNumbers.h"

#include <string_view>

namespace vpt::sandbox {

bool ValidResidentId(const std::string &id)
{
    static const int weights[] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    if (id.size() != 18)
        return false;
    int sum = 0;
    for (int i = 0; i < 17; ++i) {
        if (id[i] < '0' || id[i] > '9')
            return false;
        sum += (id[i] - '0') * weights[i];
    }
    // The remainder 0 to 10 indexes the string of allowed check characters, so the eighteenth
    // character must equal the one at that position.
    return id[17] == "10X98765432"[sum % 11];
}

bool ValidCreditCode(const std::string &code)
{
    static constexpr std::string_view alphabet = "0123456789ABCDEFGHJKLMNPQRTUWXY";
    static const int weights[] = {1, 3, 9, 27, 19, 26, 16, 17, 20, 29, 25, 13, 8, 24, 10, 30, 28};
    if (code.size() != 18)
        return false;
    int sum = 0;
    for (int i = 0; i < 18; ++i) {
        // The character's position in the alphabet is its value, 0 to 30; any character outside
        // the alphabet fails the code.
        const size_t value = alphabet.find(code[i]);
        if (value == std::string_view::npos)
            return false;
        if (i < 17)
            sum += int(value) * weights[i];
        else
            return int(value) == (31 - sum % 31) % 31;
    }
    // Not reached for an 18-character code, since the loop returns at the last character.
    return false;
}

} // namespace vpt::sandbox
