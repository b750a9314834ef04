#pragma once
// SHA-256 and HMAC-SHA256 (FIPS 180-4, RFC 2104), enough for the connection
// file's password cipher without pulling a crypto library into the component.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vozadu {

using Digest = std::array<std::uint8_t, 32>;

Digest Sha256(const std::string &data);
Digest HmacSha256(const std::string &key, const std::string &data);

} // namespace vozadu
