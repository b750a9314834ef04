/*
 * Exercises the connection component from the bottom up: SHA-256 and HMAC against known vectors,
 * the password cipher's round trip and its refusal of any altered character, the .dbc parser
 * through a table of accepted and refused texts, and the exported InitADOCon through real files.
 * The parameterised suite runs ConnectionStringFromDbc on each DbcCase and compares the whole
 * optional, so a row expecting std::nullopt passes only when the text is refused. InitADOConTest
 * creates a folder under the system temp directory in SetUp and removes it with its contents in
 * TearDown; every file a test writes lives there.
 */
#include "DbcFile.h"
#include "PasswordCipher.h"
#include "Sha256.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

// C linkage, so this resolves to the unmangled export defined in Vozadu.cpp; the parameter types
// must match that definition.
extern "C" unsigned char InitADOCon(const char *, const char *, const char *, std::int32_t, char *);

namespace {

using namespace vozadu;

// The same key vozadu_encrypt uses by default, so texts sealed with that tool open in these tests.
constexpr char kKey[] = "UrjkdgkspPlm";

// Lower-case hex, two characters per byte, for comparing with the vector strings; buf holds the
// two digits plus the terminator snprintf writes.
std::string hexOf(const Digest &d)
{
    char buf[3];
    std::string out;
    for (auto b : d) {
        std::snprintf(buf, sizeof buf, "%02x", b);
        out += buf;
    }
    return out;
}

// The third SHA-256 input is 56 bytes, so its padding spills into a second block; the last HMAC
// key is 131 bytes, longer than the 64-byte block, so it must be hashed before use.
TEST(Sha256Test, PublishedVectors)
{
    EXPECT_EQ(hexOf(Sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(hexOf(Sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(hexOf(Sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(hexOf(HmacSha256("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_EQ(hexOf(HmacSha256(std::string(131, '\xaa'),
                               "Test Using Larger Than Block-Size Key - Hash Key First")),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

TEST(PasswordCipherTest, RoundTripsOnlyWithTheKey)
{
    // Empty, one byte, multi-byte UTF-8 carrying ';', '{' and '}', and 100 bytes, which spans more
    // than one 32-byte keystream block.
    for (const std::string password :
         {std::string(), std::string("p"), std::string("数据库密码;{x}"), std::string(100, 'z')}) {
        const std::string sealed = EncryptPassword(password, kKey);
        EXPECT_EQ(sealed.rfind(kCipherPrefix, 0), 0u);
        // The plaintext must not show in the sealed text; an empty password would match at
        // position 0, so a byte that hex output never contains is searched for instead.
        EXPECT_EQ(sealed.find(password.empty() ? "\x01" : password), std::string::npos);
        const auto opened = DecryptPassword(sealed, kKey);
        ASSERT_TRUE(opened.has_value());
        EXPECT_EQ(*opened, password);
        // This key differs from kKey only in the case of its last letter, so the tag check must
        // reject even a near miss.
        EXPECT_FALSE(DecryptPassword(sealed, "UrjkdgkspPlM").has_value());
    }
    // A fresh nonce each time; a fixed one gives a fixed text.
    EXPECT_NE(EncryptPassword("same", kKey), EncryptPassword("same", kKey));
    // A caller-supplied nonce makes sealing deterministic, which the fixed-nonce texts further
    // down rely on.
    const std::string nonce(16, '\x07');
    EXPECT_EQ(EncryptPassword("same", kKey, nonce), EncryptPassword("same", kKey, nonce));
}

TEST(PasswordCipherTest, AnyDamageIsRefused)
{
    const std::string sealed = EncryptPassword("secret", kKey, std::string(16, '\x01'));
    const std::string prefix = kCipherPrefix;
    // Every character after the prefix is altered in turn, covering nonce, ciphertext and tag;
    // each altered text must fail.
    for (std::size_t i = prefix.size(); i < sealed.size(); ++i) {
        std::string damaged = sealed;
        // '0' becomes '1' and anything else becomes '0', so the character always changes and stays
        // a hex digit.
        damaged[i] = damaged[i] == '0' ? '1' : '0';
        EXPECT_FALSE(DecryptPassword(damaged, kKey).has_value()) << i;
    }
    // No prefix, an empty body, odd length, non-hex digits in an otherwise nonce-plus-tag length,
    // a truncated text, and a known body under another prefix.
    for (const std::string bad : {std::string("secret"), std::string("enc1:"), std::string("enc1:abc"),
                                  std::string("enc1:zz") + std::string(62, '0'), sealed.substr(0, 40),
                                  std::string("enc2:") + sealed.substr(prefix.size())})
        EXPECT_FALSE(DecryptPassword(bad, kKey).has_value()) << bad;
}

// label names the generated test, text is the file content, expected is the connection string or
// nullopt for a refused file.
struct DbcCase {
    const char *label;
    std::string text;
    std::optional<std::string> expected;
};

class DbcFileTest : public ::testing::TestWithParam<DbcCase> {};

TEST_P(DbcFileTest, ConnectionString)
{
    // The app directory ends in '/', so the relative SQLite row expects
    // /opt/vpt/Data/Vurerirer.db.
    EXPECT_EQ(ConnectionStringFromDbc(GetParam().text, "/opt/vpt/", kKey), GetParam().expected);
}

// Fixed nonce so the Postgres row's file text is the same every run; its expected
// PASSWORD={pa;ss}}} shows the value wrapped in braces with its '}' doubled.
const std::string kSealed = EncryptPassword("pa;ss}", kKey, std::string(16, '\x02'));

// The last row gives its text an explicit length of 37 so the embedded NUL stays in the string and
// must cause a refusal; the lambda names each instance after its label.
INSTANTIATE_TEST_SUITE_P(
    Cases, DbcFileTest,
    ::testing::Values(
        DbcCase{"SqliteRelative", "[database]\ndriver=QSQLITE\nfile=Data/Vurerirer.db\n",
                "DRIVER=QSQLITE;DATABASE=/opt/vpt/Data/Vurerirer.db"},
        DbcCase{"SqliteAbsoluteCommentsBomCrlf",
                "\xEF\xBB\xBF; note\r\n# more\r\n[ Database ]\r\n DRIVER = QSQLITE \r\nFile=/srv/v.db\r\n",
                "DRIVER=QSQLITE;DATABASE=/srv/v.db"},
        DbcCase{"SqliteWindowsDrive", "[database]\ndriver=QSQLITE\nfile=D:\\data\\v.db",
                "DRIVER=QSQLITE;DATABASE=D:\\data\\v.db"},
        DbcCase{"PostgresWithSealedPassword",
                "[database]\ndriver=QPSQL\nhost=10.0.0.5\nport=5432\ndatabase=vpt\nuser=clerk\npassword=" + kSealed +
                    "\noptions=connect_timeout=5\n",
                "DRIVER=QPSQL;HOST=10.0.0.5;PORT=5432;DATABASE=vpt;USER=clerk;PASSWORD={pa;ss}}};"
                "OPTIONS=connect_timeout=5"},
        DbcCase{"PostgresTrustWithoutPassword", "[database]\ndriver=QPSQL\nhost=h\ndatabase=d\nuser=u\n",
                "DRIVER=QPSQL;HOST=h;DATABASE=d;USER=u"},
        DbcCase{"Empty", "", std::nullopt},
        DbcCase{"NoSection", "driver=QSQLITE\nfile=x.db\n", std::nullopt},
        DbcCase{"OtherSection", "[db]\ndriver=QSQLITE\nfile=x.db\n", std::nullopt},
        DbcCase{"TwoSections", "[database]\ndriver=QSQLITE\nfile=x.db\n[database]\n", std::nullopt},
        DbcCase{"UnknownKey", "[database]\ndriver=QSQLITE\nfile=x.db\nhost=h\n", std::nullopt},
        DbcCase{"RepeatedKey", "[database]\ndriver=QSQLITE\nfile=x.db\nfile=y.db\n", std::nullopt},
        DbcCase{"LineWithoutEquals", "[database]\ndriver=QSQLITE\nfile=x.db\ngarbage\n", std::nullopt},
        DbcCase{"UnknownDriver", "[database]\ndriver=QODBC\nfile=x.db\n", std::nullopt},
        DbcCase{"SqliteWithoutFile", "[database]\ndriver=QSQLITE\n", std::nullopt},
        DbcCase{"PostgresWithoutHost", "[database]\ndriver=QPSQL\ndatabase=d\nuser=u\n", std::nullopt},
        DbcCase{"PostgresBadPort", "[database]\ndriver=QPSQL\nhost=h\nport=54x\ndatabase=d\nuser=u\n",
                std::nullopt},
        DbcCase{"PlainPassword", "[database]\ndriver=QPSQL\nhost=h\ndatabase=d\nuser=u\npassword=secret\n",
                std::nullopt},
        DbcCase{"PasswordOfAnotherKey",
                "[database]\ndriver=QPSQL\nhost=h\ndatabase=d\nuser=u\npassword=" +
                    EncryptPassword("x", "other key") + "\n",
                std::nullopt},
        DbcCase{"NulByte", std::string("[database]\ndriver=QSQLITE\nfile=x\0.db\n", 37), std::nullopt}),
    [](const auto &info) { return std::string(info.param.label); });

class InitADOConTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fixed seed, so the folder name is the same on every run; TearDown removes it after each
        // test.
        std::mt19937 random(20260315);
        dir_ = std::filesystem::temp_directory_path() / ("vozadu-test-" + std::to_string(random()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string write(const std::string &text)
    {
        // Every write targets the same file name, so each call replaces the previous content and
        // returns the same path.
        const auto file = dir_ / "Vurerirer.dbc";
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }
    std::filesystem::path dir_;
};

TEST_F(InitADOConTest, WritesTheConnectionStringIntoTheBuffer)
{
    const std::string file = write("[database]\ndriver=QSQLITE\nfile=Data/v.db\n");
    // Prefilled with 'x' so the string check only passes if the component wrote the terminator
    // itself.
    std::vector<char> buffer(1024, 'x');
    const std::string appDir = dir_.string() + "/";
    ASSERT_EQ(InitADOCon(file.c_str(), appDir.c_str(), kKey, 0, buffer.data()), 1);
    EXPECT_EQ(std::string(buffer.data()), "DRIVER=QSQLITE;DATABASE=" + appDir + "Data/v.db");
}

TEST_F(InitADOConTest, RefusesWhatItCannotServe)
{
    std::vector<char> buffer(1024, 'x');
    const std::string appDir = dir_.string() + "/";
    const std::string missing = (dir_ / "missing.dbc").string();
    EXPECT_EQ(InitADOCon(missing.c_str(), appDir.c_str(), kKey, 0, buffer.data()), 0);
    // Even a failed call clears the first byte, because InitADOCon writes the terminator before
    // any other check.
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(InitADOCon(missing.c_str(), appDir.c_str(), kKey, 0, nullptr), 0);
    EXPECT_EQ(InitADOCon(nullptr, appDir.c_str(), kKey, 0, buffer.data()), 0);

    // "DRIVER=QSQLITE;DATABASE=/" is 25 characters: 999 more do not fit the
    // 1024 bytes with the terminator, 998 just do.
    const std::string longFile = write("[database]\ndriver=QSQLITE\nfile=/" + std::string(999, 'a') + "\n");
    EXPECT_EQ(InitADOCon(longFile.c_str(), appDir.c_str(), kKey, 0, buffer.data()), 0);
    const std::string fits = write("[database]\ndriver=QSQLITE\nfile=/" + std::string(998, 'a') + "\n");
    EXPECT_EQ(InitADOCon(fits.c_str(), appDir.c_str(), kKey, 0, buffer.data()), 1);
    // 1023 characters plus the terminator fill the 1024-byte buffer exactly.
    EXPECT_EQ(std::string(buffer.data()).size(), 1023u);

    // The password only opens with the key it was sealed with.
    const std::string pg = write("[database]\ndriver=QPSQL\nhost=h\ndatabase=d\nuser=u\npassword=" +
                                 EncryptPassword("pw", kKey) + "\n");
    EXPECT_EQ(InitADOCon(pg.c_str(), appDir.c_str(), kKey, 0, buffer.data()), 1);
    // The wrong key fails the password's tag check, and with it the whole connection string.
    EXPECT_EQ(InitADOCon(pg.c_str(), appDir.c_str(), "wrong", 0, buffer.data()), 0);
}

} // namespace
