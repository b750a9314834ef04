#pragma once
// The database password in Vurerirer.dbc is stored encrypted with the key the
// program hands to the component: "enc1:" + hex(nonce[16] ‖ ciphertext ‖ tag[16]).
// The keystream is HMAC-SHA256 in counter mode over the nonce, the tag an
// HMAC-SHA256 over nonce and ciphertext (encrypt-then-MAC, separate keys
// derived from the key). A wrong key or a damaged text fails the tag check.
//
// The key travels inside the program, so this keeps the password out of
// plain sight in a copied folder; it is not a defence against someone who
// holds the program.
#include <optional>
#include <string>

namespace vozadu {

inline constexpr char kCipherPrefix[] = "enc1:";

// `nonce` must be 16 bytes; EncryptPassword picks a random one when empty.
std::string EncryptPassword(const std::string &password, const std::string &key,
                            std::string nonce = std::string());

// The password, or nothing when the text is not ours or the key does not open it.
std::optional<std::string> DecryptPassword(const std::string &text, const std::string &key);

} // namespace vozadu
