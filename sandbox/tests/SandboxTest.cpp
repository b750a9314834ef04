/*
 * Checks the sandbox's seeded database and the gate in front of its services, through the shared
 * SandboxTest fixture. Local check-character functions, alongside ValidCreditCode and
 * ValidResidentId, validate every seeded identity, and count queries confirm that the seed holds
 * enough rows of each kind. Login and Call drive the login and service path, and now_ is moved
 * forward to age a session. Two parameterised suites list refused calls and request documents of
 * chosen sizes, each instance named by its label. One test reopens SandboxDb on the same folder_
 * to see which tables keep their data.
 */
#include "SandboxFixture.h"

#include "sandbox/domain/IdNumbers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace vpt::sandbox;

namespace {

// Computes the weighted check of a 17-character VIN and compares it with the character at index 8.
// A digit counts as itself, and a letter takes the value at its own index in `letters`. Any other
// character fails at once, lower case included. Each position's value is multiplied by the weight
// at that index in `weights`; index 8 has weight 0, so the check character never feeds its own
// sum. A remainder of 10 after % 11 must be written 'X', and any other remainder r must be the
// digit r.
bool ValidVin(const std::string &vin)
{
    static const std::string letters = "ABCDEFGHJKLMNPRSTUVWXYZ";
    static const int values[] = {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 7, 9, 2, 3, 4, 5, 6, 7, 8, 9};
    static const int weights[] = {8, 7, 6, 5, 4, 3, 2, 10, 0, 9, 8, 7, 6, 5, 4, 3, 2};
    if (vin.size() != 17)
        return false;
    int sum = 0;
    for (size_t i = 0; i < 17; ++i) {
        char c = vin[i];
        int v;
        if (c >= '0' && c <= '9') {
            v = c - '0';
        } else {
            size_t at = letters.find(c);
            if (at == std::string::npos)
                return false;
            v = values[at];
        }
        sum += v * weights[i];
    }
    const int check = sum % 11;
    return vin[8] == (check == 10 ? 'X' : char('0' + check));
}

// GB 11714: eight digits or capitals (A = 10 ... Z = 35), then 11 - the
// weighted sum mod 11 (10 written X, 11 written 0).
bool ValidOrganisationCode(const std::string &code)
{
    static const int weights[] = {3, 7, 9, 10, 5, 8, 4, 2};
    if (code.size() != 9)
        return false;
    int sum = 0;
    for (size_t i = 0; i < 8; ++i) {
        const char c = code[i];
        // Only digits and capitals are accepted. Digits count 0 to 9 and capitals 10 to 35, so 'A'
        // at a weight of 3 adds 30.
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')))
            return false;
        sum += (c <= '9' ? c - '0' : c - 'A' + 10) * weights[i];
    }
    // Worked case: a weighted sum of 33 leaves remainder 0, so check is 11 and the ninth character
    // must be '0'. A sum of 34 leaves 1, so check is 10 and must be written 'X'.
    const int check = 11 - sum % 11;
    return code[8] == (check == 10 ? 'X' : check == 11 ? '0' : char('0' + check));
}

// True only for exactly 20 characters that are all ASCII digits; an empty string fails on its
// length.
bool TwentyDigits(const std::string &djxh)
{
    return djxh.size() == 20 && djxh.find_first_not_of("0123456789") == std::string::npos;
}

// Each checker is run on fixed strings. A valid credit code with only its last character changed
// must fail, which shows that the check character is really compared.
TEST(CheckCharacters, PublishedExamples)
{
    EXPECT_TRUE(ValidCreditCode("91350100M000100Y43"));
    EXPECT_TRUE(ValidOrganisationCode("M000100Y4"));
    EXPECT_FALSE(ValidCreditCode("91350100M000100Y44"));
    EXPECT_FALSE(ValidOrganisationCode("700000002"));   // inside an earlier seed's 913101157000000022
    EXPECT_TRUE(ValidResidentId("11010519491231002X"));
    EXPECT_TRUE(ValidVin("1M8GDM9AXKP042788"));
}

// Every identity of the generated seed carries valid check characters, and
// so do those the tests share.
TEST_F(SandboxTest, SeedIdentitiesAreValid)
{
    // One set is shared by dealers, enterprises and persons, so a false insert(...).second reports
    // a djxh repeated anywhere across the three tables, not only within one table.
    std::set<std::string> djxhs;
    // The table name is joined into the SQL text because an identifier cannot be bound as a ?n
    // parameter.
    for (const char *table : {"dealers", "enterprises"}) {
        for (Row &unit : db_->query(std::string("SELECT nsrsbh, djxh FROM ") + table)) {
            EXPECT_TRUE(ValidCreditCode(unit["nsrsbh"])) << table << " " << unit["nsrsbh"];
            // Characters 8 to 16 of a credit code are checked again as an organisation code of
            // their own, with its ninth character as that code's check.
            EXPECT_TRUE(ValidOrganisationCode(unit["nsrsbh"].substr(8, 9))) << table << " " << unit["nsrsbh"];
            EXPECT_TRUE(TwentyDigits(unit["djxh"])) << unit["djxh"];
            EXPECT_TRUE(djxhs.insert(unit["djxh"]).second) << unit["djxh"];
        }
    }
    for (Row &person : db_->query("SELECT sfzjhm, djxh, csrq FROM persons")) {
        EXPECT_TRUE(ValidResidentId(person["sfzjhm"])) << person["sfzjhm"];
        // Characters 6 to 13 of a resident id must equal csrq in compact form. A csrq that fails
        // to parse falls back to a default CivilDate, so the comparison fails and reports the row
        // instead of throwing.
        EXPECT_EQ(person["sfzjhm"].substr(6, 8), CivilDate::Parse(person["csrq"]).value_or(CivilDate{}).compact());
        EXPECT_TRUE(TwentyDigits(person["djxh"])) << person["djxh"];
        EXPECT_TRUE(djxhs.insert(person["djxh"]).second) << person["djxh"];
    }
    for (Row &agent : db_->query("SELECT sfzjhm FROM agents"))
        EXPECT_TRUE(ValidResidentId(agent["sfzjhm"])) << agent["sfzjhm"];
    for (Row &vehicle : db_->query("SELECT clsbdm FROM vehicles"))
        EXPECT_TRUE(ValidVin(vehicle["clsbdm"])) << vehicle["clsbdm"];

    namespace seed = vpt::seed;
    // The named seed identities must exist with the exact attributes other suites rely on. Here
    // the full-process dealer must match on number, sqm and qlcbz 'Y' together and return its
    // djxh; .at(0) throws and fails the test when no row matches.
    EXPECT_EQ(db_->query("SELECT djxh FROM dealers WHERE nsrsbh = ?1 AND sqm = ?2 AND qlcbz = 'Y'",
                         {seed::kFullProcessDealer.nsrsbh, seed::kFullProcessDealer.authCode})
                  .at(0)["djxh"],
              seed::kFullProcessDealer.djxh);
    EXPECT_EQ(db_->query("SELECT qlcbz FROM dealers WHERE nsrsbh = ?1", {seed::kPlainDealer.nsrsbh}).at(0)["qlcbz"], "N");
    for (const char *dealer : seed::kGuideDealers)
        EXPECT_EQ(db_->query("SELECT 1 FROM dealers WHERE nsrsbh = ?1", {dealer}).size(), 1u) << dealer;
    EXPECT_EQ(db_->query("SELECT djxh FROM persons WHERE sfzjhm = ?1", {seed::kRegisteredPerson.sfzjhm}).at(0)["djxh"],
              seed::kRegisteredPerson.djxh);
    EXPECT_EQ(db_->query("SELECT nsrmc FROM enterprises WHERE nsrsbh = ?1", {seed::kEnterprise.nsrsbh}).at(0)["nsrmc"],
              seed::kEnterprise.nsrmc);
    // The unregistered person and the unknown enterprise carry valid numbers but have no row.
    // Tests using them therefore reach the not-registered path rather than a refusal of an invalid
    // number.
    EXPECT_TRUE(ValidResidentId(seed::kUnregisteredPerson.sfzjhm));
    EXPECT_TRUE(db_->query("SELECT 1 FROM persons WHERE sfzjhm = ?1", {seed::kUnregisteredPerson.sfzjhm}).empty());
    EXPECT_TRUE(ValidCreditCode(seed::kUnknownEnterprise));
    EXPECT_TRUE(db_->query("SELECT 1 FROM enterprises WHERE nsrsbh = ?1", {seed::kUnknownEnterprise}).empty());
    // Each VIN named for a test path must match exactly one vehicle row.
    for (const char *vin : {seed::kDomesticCar, seed::kOtherDomesticCar, seed::kElectricCar, seed::kImportedCar,
                            seed::kExemptionRecorded, seed::kExemptionPending, seed::kExemptionUnrecorded})
        EXPECT_EQ(db_->query("SELECT 1 FROM vehicles WHERE clsbdm = ?1", {vin}).size(), 1u) << vin;
}

TEST_F(SandboxTest, SeedCoversEveryPath)
{
    // Halls must span at least five distinct provinces, so filtering by the dealer's province has
    // something to exclude.
    std::set<std::string> provinces;
    for (Row &hall : db_->query("SELECT province FROM halls"))
        provinces.insert(hall["province"]);
    EXPECT_GE(provinces.size(), 5u);

    auto vehicles = db_->query("SELECT clsbdm, hgzbh FROM vehicles");
    EXPECT_GE(vehicles.size(), 200u);
    for (Row &vehicle : vehicles) {
        EXPECT_TRUE(ValidVin(vehicle["clsbdm"])) << vehicle["clsbdm"];
        EXPECT_FALSE(vehicle["hgzbh"].empty());
    }
    // Appends the condition to a count(*) query and reads the column n as an int. Each call runs a
    // fresh query, so the counts reflect the table as it is at that moment.
    auto count = [&](const char *where) {
        return std::stoi(db_->query(std::string("SELECT count(*) AS n FROM vehicles WHERE ") + where).front()["n"]);
    };
    EXPECT_GE(count("cdsx = '2'"), 20);                      // imported
    EXPECT_GE(count("cdsx = '1' AND xnyqclx <> ''"), 20);    // domestic new-energy
    EXPECT_GE(count("cdsx = '2' AND xnyqclx <> ''"), 10);    // imported new-energy
    EXPECT_GE(count("mszg <> ''"), 20);                      // statutory exemptions
    EXPECT_GE(count("cllb = '4'"), 5);                       // motorcycles
    for (const char *status : {"Y", "ING"})
        EXPECT_FALSE(db_->query("SELECT 1 FROM exemptions WHERE status = ?1", {status}).empty()) << status;
    // Every seeded vehicle without an exemption record that qualifies for one
    // can still get it (CG03).
    EXPECT_GE(count("mszg <> '' AND clsbdm NOT IN (SELECT clsbdm FROM exemptions)"), 1);

    auto dealers = db_->query("SELECT sqm, qlcbz FROM dealers");
    EXPECT_GE(dealers.size(), 20u);
    std::set<std::string> flags;
    for (Row &dealer : dealers) {
        EXPECT_EQ(dealer["sqm"].size(), 8u);   // the registration window takes at most 8 characters
        flags.insert(dealer["qlcbz"]);
    }
    // Set equality requires both flags to occur and no third value to appear.
    EXPECT_EQ(flags, (std::set<std::string>{"N", "Y"}));
    EXPECT_GE(db_->query("SELECT 1 FROM persons").size(), 50u);
    EXPECT_GE(db_->query("SELECT 1 FROM enterprises").size(), 5u);
    // The left join keeps dealers that have no agent row, with a.id NULL. An empty result
    // therefore means every dealer has at least one agent.
    EXPECT_TRUE(db_->query("SELECT dealer_nsrsbh FROM dealers d LEFT JOIN agents a ON a.dealer_nsrsbh = d.nsrsbh "
                           "WHERE a.id IS NULL").empty());
}

TEST_F(SandboxTest, ReopeningKeepsDataButForgetsSessions)
{
    const size_t halls = db_->query("SELECT * FROM halls").size();
    // Login first, so that a sessions row exists; the empty check after reopening then shows that
    // sessions are cleared on open, not that none was ever written.
    ASSERT_FALSE(Login(kDealer).empty());
    // Deleting these halls makes the count drop only if the seed has at least one hall in province
    // '51'.
    db_->exec("DELETE FROM halls WHERE province = '51'");
    // The old connection is closed before a new SandboxDb opens the same folder_.
    db_.reset();
    db_ = std::make_unique<SandboxDb>(folder_.string());
    EXPECT_LT(db_->query("SELECT * FROM halls").size(), halls);   // not seeded a second time
    EXPECT_TRUE(db_->query("SELECT * FROM sessions").empty());
}

TEST_F(SandboxTest, LoginOpensSessionThatCg01Accepts)
{
    const std::string session = Login(kDealer);
    ASSERT_EQ(session.size(), 32u);
    // Params carry several key=value pairs separated by ';'.
    Answer halls = Call("CG01", "sessionId=" + session + ";nsrsbh=" + kDealer,
                        std::string("<taxML><request><nsrsbh>") + kDealer + "</nsrsbh></request></taxML>");
    ASSERT_EQ(halls.code, "0") << halls.message;
    ASSERT_EQ(halls.files.size(), 1u);
    EXPECT_NE(halls.files[0].name.find("taxML_"), std::string::npos);
    // The answer file is parsed, and the first child of its root holds one element per hall.
    auto doc = vpt::xml::Parse(halls.files[0].content);
    ASSERT_TRUE(doc.has_value());
    ASSERT_FALSE(doc->children.empty());
    const auto &list = doc->children.front().children;
    ASSERT_EQ(list.size(), 3u);   // the dealer's province only
    for (const auto &hall : list) {
        // The test takes characters 1 and 2 of swjgdm as the province, and the dealer's halls must
        // show "11".
        EXPECT_EQ(hall.childText("swjgdm").substr(1, 2), "11");
        EXPECT_FALSE(hall.childText("sjrydm").empty());
    }
}

TEST_F(SandboxTest, UnknownTaxpayerGetsEveryHall)
{
    // A well-formed number with no row in any table still gets a session.
    const std::string session = Login("91999999MA0000000X");
    Answer halls = Call("CG01", "sessionId=" + session,
                        "<taxML><request><nsrsbh>91999999MA0000000X</nsrsbh></request></taxML>");
    ASSERT_EQ(halls.code, "0");
    auto doc = vpt::xml::Parse(halls.files.at(0).content);
    // With no known province for the taxpayer, CG01 lists every hall in the table.
    EXPECT_EQ(doc->children.front().children.size(), db_->query("SELECT * FROM halls").size());
}

// One refused call. It records the service, whether the real session id is sent or the
// never-issued id 0123, how far now_ moves after login, and the expected code with a part of its
// message.
struct RefusalCase {
    const char *label;
    const char *service;
    bool withSession;
    int64_t laterBy;          // seconds between login and the call
    const char *code;
    const char *messagePart;
};

// Test names and failures show the case by its label.
void PrintTo(const RefusalCase &c, std::ostream *os) { *os << c.label; }

class SandboxRefusal : public SandboxTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(SandboxRefusal, RefusesWithMessage)
{
    const RefusalCase &c = GetParam();
    const std::string session = Login(kDealer);
    // Moving now_ ages the session without any real waiting.
    now_ += c.laterBy;
    Answer answer = Call(c.service, c.withSession ? "sessionId=" + session : "sessionId=0123",
                         "<taxML><request/></taxML>");
    EXPECT_EQ(answer.code, c.code);
    EXPECT_NE(answer.message.find(c.messagePart), std::string::npos) << answer.message;
    // A refusal carries no answer files.
    EXPECT_TRUE(answer.files.empty());
}

// ExpiredSession waits 3601 seconds after login and expects that session to be refused.
// MalformedRequest sends CG14 an empty request element and expects the message to name the
// service, and UnknownCode uses a code with no service. The final lambda names each instance by
// its label.
INSTANTIATE_TEST_SUITE_P(Sandbox, SandboxRefusal, testing::Values(
    RefusalCase{"NoSession", "CG01", false, 0, "SESSION", "会话已失效"},
    RefusalCase{"ExpiredSession", "CG01", true, 3601, "SESSION", "会话已失效"},
    RefusalCase{"MalformedRequest", "CG14", true, 0, "BADREQUEST", "CG14"},
    RefusalCase{"UnknownCode", "CG99", true, 0, "UNKNOWN", "CG99"}),
    [](const testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.label); });

TEST_F(SandboxTest, LoginRefusesImplausibleTaxpayer)
{
    // Four refused numbers: an empty one, one too short, 18 characters ending in '<', and 17
    // lower-case letters. Escape keeps the '<' as text inside the element.
    for (const char *nsrsbh : {"", "123", "91110105700000001<", "abcdefghijklmnopq"}) {
        Answer answer = Call("login", "", std::string("<taxML><nsrsbh>") + vpt::xml::Escape(nsrsbh) + "</nsrsbh></taxML>");
        EXPECT_EQ(answer.code, "LOGIN") << nsrsbh;
    }
    // No refused login leaves a row in sessions.
    EXPECT_TRUE(db_->query("SELECT * FROM sessions").empty());
}

TEST_F(SandboxTest, RequestFileThatIsNotXmlIsRefusedWithTheReason)
{
    // An element left unclosed makes the request file fail to parse.
    const Answer answer = Call("login", "", "<taxML><nsrsbh>");
    EXPECT_EQ(answer.code, "BADREQUEST");
    EXPECT_NE(answer.message.find("XML"), std::string::npos) << answer.message;
    EXPECT_TRUE(db_->query("SELECT * FROM sessions").empty());
}

// Whoever holds a session id acts as its taxpayer, so the ids must not
// follow from earlier ones. 156 logins hand out 312 64-bit words: enough to
// rebuild the whole state of a 64-bit Mersenne Twister and to compute the
// next id, as an attacker would.
TEST_F(SandboxTest, SessionIdCannotBeComputedFromEarlierOnes)
{
    // Undoes temper in reverse order. A shift by 43 or 37 is reversed in one step because the
    // shifted bits never reach the bits that shift changes. The shifts by 17 and 29 are solved by
    // repeating the step: each pass fixes another band of bits, and four passes (64/17) and three
    // passes (64/29) cover all 64 bits.
    auto untemper = [](uint64_t y) {
        y ^= y >> 43;
        y ^= (y << 37) & 0xFFF7EEE000000000ULL;
        uint64_t x = y;
        for (int i = 0; i < 4; ++i)
            x = y ^ ((x << 17) & 0x71D67FFFEDA60000ULL);
        y = x;
        for (int i = 0; i < 3; ++i)
            x = y ^ ((x >> 29) & 0x5555555555555555ULL);
        return x;
    };
    // Applies the generator's output transform to a state word; this is the forward step that
    // untemper reverses.
    auto temper = [](uint64_t y) {
        y ^= (y >> 29) & 0x5555555555555555ULL;
        y ^= (y << 17) & 0x71D67FFFEDA60000ULL;
        y ^= (y << 37) & 0xFFF7EEE000000000ULL;
        return y ^ (y >> 43);
    };
    std::vector<uint64_t> state;
    std::set<std::string> seen;
    // 156 logins, each giving two 64-bit halves, yield 312 words, the full state length this
    // recurrence needs.
    for (int login = 0; login < 156; ++login) {
        const std::string id = Login(kDealer);
        ASSERT_EQ(id.size(), 32u);
        ASSERT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
        EXPECT_TRUE(seen.insert(id).second) << id;
        // Each id is taken as two consecutive outputs, first half first, and each is untempered
        // back to a state word.
        state.push_back(untemper(std::stoull(id.substr(0, 16), nullptr, 16)));
        state.push_back(untemper(std::stoull(id.substr(16), nullptr, 16)));
    }
    // The recurrence for the 312th word: y joins the upper bits of word 0 with the low 31 bits of
    // word 1. The result is XORed with word 156 and y shifted right by one, plus the constant when
    // y is odd.
    const uint64_t y = (state[0] & ~0x7FFFFFFFULL) | (state[1] & 0x7FFFFFFFULL);
    const uint64_t next = state[156] ^ (y >> 1) ^ ((y & 1) ? 0xB5026F5AA96619E9ULL : 0);
    char predicted[17];
    std::snprintf(predicted, sizeof predicted, "%016llx", static_cast<unsigned long long>(temper(next)));
    // The next login's first half must differ from the predicted output. A match would mean ids
    // are taken straight from such a generator's output.
    EXPECT_NE(Login(kDealer).substr(0, 16), predicted);
}

// One request document sent to CG01, with or without a session, and the expected code and message
// part.
struct DocumentCase {
    const char *label;
    bool withSession;
    std::string file;
    const char *code;
    const char *messagePart;
};

void PrintTo(const DocumentCase &c, std::ostream *os) { *os << c.label; }

// The base document already has three elements (taxML, request, nsrsbh), so the loop adds elements
// - 3 empty ones. For example, ElementFlood(5) adds two "<a/>" and holds exactly five elements.
std::string ElementFlood(size_t elements)
{
    std::string text = "<taxML><request><nsrsbh>" + std::string(kDealer) + "</nsrsbh></request>";
    for (size_t i = 3; i < elements; ++i)
        text += "<a/>";
    return text + "</taxML>";
}

class RequestDocument : public SandboxTest, public testing::WithParamInterface<DocumentCase> {};

// A request document is read only for a caller with a session, and no
// document may cost more than the largest real one many times over.
TEST_P(RequestDocument, IsReadOnlyWithASessionAndWithinItsSize)
{
    const DocumentCase &c = GetParam();
    const std::string session = Login(kDealer);
    // Without a session the params are empty, so no session id reaches the service at all.
    const Answer answer = Call("CG01", c.withSession ? "sessionId=" + session : "", c.file);
    EXPECT_EQ(answer.code, c.code) << answer.message;
    // An empty messagePart is found at position 0 of any message, so that case checks only the
    // code.
    EXPECT_NE(answer.message.find(c.messagePart), std::string::npos) << answer.message;
}

// Broken and flooded documents without a session both get SESSION, showing that the session is
// checked before the document is read. With a session, one element over kMaxRequestElements is
// refused and exactly that many is served.
INSTANTIATE_TEST_SUITE_P(Sandbox, RequestDocument, testing::Values(
    DocumentCase{"BrokenWithoutSession", false, "<taxML><request>", "SESSION", "会话已失效"},
    DocumentCase{"FloodWithoutSession", false, ElementFlood(200'000), "SESSION", "会话已失效"},
    DocumentCase{"FloodWithSession", true, ElementFlood(kMaxRequestElements + 1), "BADREQUEST", "元素过多"},
    DocumentCase{"LargestAllowedWithSession", true, ElementFlood(kMaxRequestElements), "0", ""}),
    [](const testing::TestParamInfo<DocumentCase> &info) { return std::string(info.param.label); });

} // namespace
