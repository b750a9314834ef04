#pragma once
// Login passwords are kept as salted, slow hashes in cgs_nsrjbxx.DLMM:
//   "pbkdf2-sha256$<iterations>$<salt, base64>$<derived key, base64>"
// and checked in the program, never by comparing statement text. Older
// databases hold plain text; such a value still verifies once, and
// PasswordNeedsRehash tells login to replace it with a hash.
#include <QString>

namespace vpt {

inline constexpr char kPasswordHashPrefix[] = "pbkdf2-sha256$";
inline constexpr int kPasswordIterations = 120000;

// A fresh hash of the password with a random 16-byte salt.
QString HashPassword(const QString &password);

// True when `stored` is a hash in the form above.
bool IsPasswordHash(const QString &stored);

// True when the password matches the stored value: a hash is recomputed and
// compared in constant time; a legacy plain-text value is compared as text.
// An empty stored value never matches (accounts registered on someone's
// behalf have no password).
bool VerifyPassword(const QString &password, const QString &stored);

// True when a stored value should be replaced after a successful login:
// plain text, or a hash with fewer iterations than today's.
bool PasswordNeedsRehash(const QString &stored);

} // namespace vpt
