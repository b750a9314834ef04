/*
 * Seals a password under a key and opens it again. HMAC-SHA256 serves both as the keystream and as
 * the tag. Two subkeys derived from the key under different labels keep encryption and
 * authentication apart. The sealed form is kCipherPrefix followed by the hex of a 16-byte nonce,
 * the ciphertext (as long as the password) and a 16-byte tag. DecryptPassword checks the tag
 * before decrypting, so a wrong key or altered text gives nothing.
 */
#include "PasswordCipher.h"

#include "Sha256.h"

#include <random>

namespace vozadu {
namespace {

constexpr std::size_t kNonceBytes = 16;
constexpr std::size_t kTagBytes = 16;

std::string bytes(const Digest &d) { return std::string(d.begin(), d.end()); }

// Each 32-byte block is XORed with HMAC(encKey, nonce + 4-byte big-endian block number), so block
// 1 uses the nonce followed by 00 00 00 01. The same call encrypts and decrypts, and empty input
// gives empty output.
std::string keystreamXor(const std::string &encKey, const std::string &nonce, const std::string &in)
{
    std::string out = in;
    for (std::size_t block = 0; block * 32 < in.size(); ++block) {
        std::string counter = nonce;
        for (int i = 3; i >= 0; --i)
            counter.push_back(char((block >> (8 * i)) & 0xFF));
        const Digest stream = HmacSha256(encKey, counter);
        for (std::size_t i = 0; i < 32 && block * 32 + i < in.size(); ++i)
            out[block * 32 + i] = char(out[block * 32 + i] ^ stream[i]);
    }
    return out;
}

std::string tagOf(const std::string &macKey, const std::string &nonce, const std::string &cipher)
{
    // The tag covers both nonce and ciphertext and keeps the first 16 of the 32 HMAC bytes.
    return bytes(HmacSha256(macKey, nonce + cipher)).substr(0, kTagBytes);
}

std::string hex(const std::string &in)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : in) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

int nibble(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accepts both letter cases. An odd length or any non-hex character gives nothing.
std::optional<std::string> unhex(const std::string &in)
{
    if (in.size() % 2 != 0)
        return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < in.size(); i += 2) {
        const int hi = nibble(in[i]), lo = nibble(in[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out.push_back(char(hi << 4 | lo));
    }
    return out;
}

std::string encKeyOf(const std::string &key) { return bytes(HmacSha256(key, "vozadu-enc")); }
std::string macKeyOf(const std::string &key) { return bytes(HmacSha256(key, "vozadu-mac")); }

} // namespace

std::string EncryptPassword(const std::string &password, const std::string &key, std::string nonce)
{
    // Any nonce that is not exactly 16 bytes, including the empty default, is replaced with random
    // bytes. Passing a 16-byte nonce makes the output repeatable.
    if (nonce.size() != kNonceBytes) {
        std::random_device random;
        nonce.clear();
        for (std::size_t i = 0; i < kNonceBytes; ++i)
            nonce.push_back(char(random() & 0xFF));
    }
    const std::string cipher = keystreamXor(encKeyOf(key), nonce, password);
    return kCipherPrefix + hex(nonce + cipher + tagOf(macKeyOf(key), nonce, cipher));
}

std::optional<std::string> DecryptPassword(const std::string &text, const std::string &key)
{
    const std::string prefix = kCipherPrefix;
    if (text.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    const auto raw = unhex(text.substr(prefix.size()));
    // At least 32 raw bytes (64 hex digits) are needed, which is the size of a sealed empty
    // password.
    if (!raw || raw->size() < kNonceBytes + kTagBytes)
        return std::nullopt;
    const std::string nonce = raw->substr(0, kNonceBytes);
    const std::string cipher = raw->substr(kNonceBytes, raw->size() - kNonceBytes - kTagBytes);
    const std::string tag = raw->substr(raw->size() - kTagBytes);
    const std::string expected = tagOf(macKeyOf(key), nonce, cipher);
    // Differences are ORed over all 16 bytes, so the loop runs to the end whichever byte differs
    // first.
    unsigned char diff = 0;
    for (std::size_t i = 0; i < kTagBytes; ++i)
        diff |= static_cast<unsigned char>(tag[i] ^ expected[i]);
    if (diff != 0)
        return std::nullopt;
    return keystreamXor(encKeyOf(key), nonce, cipher);
}

} // namespace vozadu
