/*
 * Checks the password storage functions. HashPassword yields a salted string made of the prefix,
 * the iteration count, '$', a base64 salt, '$' and a base64 digest. VerifyPassword accepts that
 * form and also stored plain text. PasswordNeedsRehash flags plain text and hashes with too few
 * iterations, and IsPasswordHash rejects any damaged hashed form.
 */
#include "store/security/PasswordHash.h"

#include <gtest/gtest.h>

namespace vpt {
namespace {

TEST(PasswordHashTest, HashVerifiesOnlyItsPassword)
{
    const QString hash = HashPassword(QStringLiteral("secret密码"));
    EXPECT_TRUE(hash.startsWith(QLatin1String(kPasswordHashPrefix)));
    // The password's own text must not appear in the stored value.
    EXPECT_FALSE(hash.contains(QStringLiteral("secret")));
    EXPECT_TRUE(IsPasswordHash(hash));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("secret密码"), hash));
    EXPECT_FALSE(VerifyPassword(QStringLiteral("Secret密码"), hash));
    EXPECT_FALSE(VerifyPassword(QString(), hash));
    EXPECT_FALSE(PasswordNeedsRehash(hash));
    // A fresh salt each time.
    EXPECT_NE(HashPassword(QStringLiteral("secret密码")), hash);
    // The default iteration count is at least 100000 and is written right after the prefix.
    EXPECT_GE(kPasswordIterations, 100000);
    EXPECT_TRUE(hash.startsWith(QLatin1String(kPasswordHashPrefix) + QString::number(kPasswordIterations)
                                + QLatin1Char('$')));
}

TEST(PasswordHashTest, IsPbkdf2HmacSha256)
{
    // PBKDF2-HMAC-SHA256("password", "salt", 1 iteration, 32 bytes), the
    // published test vector.
    const QString stored = QLatin1String(kPasswordHashPrefix) + QStringLiteral("1$")
        + QString::fromLatin1(QByteArray("salt").toBase64()) + QLatin1Char('$')
        + QString::fromLatin1(
              QByteArray::fromHex("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b").toBase64());
    // The stored form is built by hand from the standard vector with one iteration, so a match
    // proves both the algorithm and the field layout, and a one-letter change must fail.
    EXPECT_TRUE(VerifyPassword(QStringLiteral("password"), stored));
    EXPECT_FALSE(VerifyPassword(QStringLiteral("passwore"), stored));
    EXPECT_TRUE(PasswordNeedsRehash(stored));  // too few iterations
}

TEST(PasswordHashTest, LegacyPlainTextVerifiesAndAsksForRehash)
{
    EXPECT_FALSE(IsPasswordHash(QStringLiteral("123456")));
    // A value without the prefix is compared as plain text, and it always asks for a rehash so
    // callers can replace it with a hash.
    EXPECT_TRUE(VerifyPassword(QStringLiteral("123456"), QStringLiteral("123456")));
    EXPECT_FALSE(VerifyPassword(QStringLiteral("12345"), QStringLiteral("123456")));
    EXPECT_TRUE(PasswordNeedsRehash(QStringLiteral("123456")));
}

TEST(PasswordHashTest, EmptyOrDamagedStoredValuesNeverMatch)
{
    // An empty stored value never verifies, not even against an empty password, and it does not
    // ask for a rehash.
    EXPECT_FALSE(VerifyPassword(QString(), QString()));
    EXPECT_FALSE(VerifyPassword(QStringLiteral("x"), QString()));
    EXPECT_FALSE(PasswordNeedsRehash(QString()));
    const QString prefix = QLatin1String(kPasswordHashPrefix);
    // Each tail breaks one field: no fields, a non-numeric count, a zero count, an oversized
    // count, an empty salt, a digest that is not base64, or a missing digest. None counts as a
    // hash, and none verifies even against itself, so a prefixed value is never treated as plain
    // text.
    for (const char *rest : {"", "abc$c2FsdA==$AAAA", "0$c2FsdA==$AAAA", "99999999999$c2FsdA==$AAAA",
                             "1$$AAAA", "1$c2FsdA==$!!!", "1$c2FsdA=="}) {
        const QString damaged = prefix + QLatin1String(rest);
        EXPECT_FALSE(IsPasswordHash(damaged)) << damaged.toStdString();
        EXPECT_FALSE(VerifyPassword(damaged, damaged)) << damaged.toStdString();
    }
}

} // namespace
} // namespace vpt
