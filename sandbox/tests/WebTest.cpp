// The pieces of the sandbox's pages that decide safety and what the
// trainer sees: escaping, the token and its cookie, the console's lists
// and the reset to the seed.
#include "SandboxFixture.h"

#include "sandbox/SandboxClock.h"
#include "sandbox/web/Console.h"
#include "sandbox/web/Html.h"
#include "sandbox/web/TrainerAccess.h"

#include "exchange/testing/SeedIdentities.h"

#include <cctype>

namespace {

// Markup that would run as script if a page inserted it unescaped; the console tests store it as a
// person's name.
constexpr char kHostileName[] = "<script>alert(1)</script>";
// An identity number from the seed that no person registers with, so registering it adds a fresh
// row instead of colliding with seed data.
const char *const kHostileId = vpt::seed::kUnregisteredPerson.sfzjhm;
// A registered seed person's name, used to check that a search leaves out rows it does not match.
const std::string kSeedPerson = vpt::seed::kRegisteredPerson.xm;

TEST(Html, EscapesEveryCharacterThatEndsTextOrAnAttribute)
{
    // Each pair is input and expected output. Angle brackets, both kinds of quote and an existing
    // entity are escaped, while non-ASCII text and empty input pass through unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {kHostileName, "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"\" onmouseover=\"x", "&quot; onmouseover=&quot;x"},
        {"' autofocus='", "&apos; autofocus=&apos;"},
        {"&lt;", "&amp;lt;"},
        {"北京远航汽车销售有限公司", "北京远航汽车销售有限公司"},
        {"", ""},
    };
    for (const auto &[text, escaped] : cases)
        EXPECT_EQ(HtmlEscape(text), escaped) << text;
    // The title given to HtmlPage is escaped as well, not only the text the caller escaped.
    EXPECT_NE(HtmlPage(kHostileName, "").find("<title>&lt;script&gt;"), std::string::npos);
}

TEST(Html, QueryParametersAreEncodedAndEmptyOnesLeftOut)
{
    // The space becomes %20, and the ampersand and equals sign inside the value are encoded so
    // they cannot start a new parameter. Multibyte characters become one %XX per byte. The empty
    // notice is dropped without leaving a separator.
    EXPECT_EQ(WithQuery("/console", {{"q", "张 伟&x=1"}, {"notice", ""}, {"ticket", "320250315000000001"}}),
              "/console?q=%E5%BC%A0%20%E4%BC%9F%26x%3D1&ticket=320250315000000001");
    // With every value empty, no question mark is added.
    EXPECT_EQ(WithQuery("/console", {{"q", ""}}), "/console");
}

TEST(TrainerAccess, TheCookieMustCarryExactlyTheToken)
{
    const std::string token = "class-trainer-7";
    // The cookie name must match exactly and the value must equal the whole token. A prefix, a
    // longer value, an empty value, a longer name, or the pair inside another cookie's value are
    // all refused, wherever the cookie sits in the header.
    const std::pair<std::string, bool> cases[] = {
        {"taxsandbox_trainer=class-trainer-7", true},
        {"theme=dark; taxsandbox_trainer=class-trainer-7; lang=zh", true},
        {"taxsandbox_trainer=class-trainer-", false},
        {"taxsandbox_trainer=class-trainer-77", false},
        {"taxsandbox_trainer=", false},
        {"xtaxsandbox_trainer=class-trainer-7", false},
        {"other=taxsandbox_trainer=class-trainer-7", false},
        {"", false},
    };
    for (const auto &[header, carries] : cases)
        EXPECT_EQ(CookieCarriesToken(header, token), carries) << header;
    // An empty token never matches, even against an empty cookie value.
    EXPECT_FALSE(CookieCarriesToken("taxsandbox_trainer=", ""));
    // The cookie is limited to the console's path, hidden from scripts and not sent with requests
    // started from other sites.
    EXPECT_EQ(TrainerCookie(token), "taxsandbox_trainer=class-trainer-7; Path=/console; HttpOnly; SameSite=Strict");
}

TEST(TrainerAccess, ChosenTokensTravelUnchangedInACookie)
{
    // Six characters is too short and 129 is too long. Spaces, semicolons and commas would break
    // the cookie header, and non-ASCII text is refused as well.
    const std::pair<std::string, bool> cases[] = {
        {"peixun2026", true},     {"a1b2-c3.d4_e5", true},           {"short7", false},
        {std::string(129, 'a'), false}, {"with space1", false},     {"semi;colon1", false},
        {"comma,1234", false},    {"培训口令培训口令", false},
    };
    for (const auto &[token, acceptable] : cases)
        EXPECT_EQ(AcceptableTrainerToken(token), acceptable) << token;
}

TEST(TrainerAccess, OnlyTheConsolesOwnPagesMayAct)
{
    // Each tuple holds the Origin header, the Host header and whether the request counts as coming
    // from another site. Only http plus exactly the host passes; a missing origin is left to the
    // cookie check.
    const std::tuple<std::string, std::string, bool> cases[] = {
        {"http://127.0.0.1:8088", "127.0.0.1:8088", false},
        {"", "127.0.0.1:8088", false},   // not sent by a page; the cookie decides
        {"http://127.0.0.1:8089", "127.0.0.1:8088", true},
        {"http://evil.example", "127.0.0.1:8088", true},
        {"null", "127.0.0.1:8088", true},
    };
    for (const auto &[origin, host, other] : cases)
        EXPECT_EQ(FromOtherSite(origin, host), other) << origin;
}

TEST(TrainerAccess, OnlyThisMachinePaysByTicketNumber)
{
    // The whole 127.x.x.x range, the IPv6 loopback and loopback mapped into IPv6 count as local.
    // An address that merely contains 127, has trailing characters, or is the name localhost does
    // not.
    const std::pair<std::string, bool> cases[] = {
        {"127.0.0.1", true},        {"127.0.1.1", true},       {"::1", true},
        {"::ffff:127.0.0.1", true}, {"192.168.1.23", false},   {"10.127.0.1", false},
        {"::ffff:192.168.1.23", false}, {"fe80::1", false},    {"", false},
        {"127.0.0.1x", false},      {"localhost", false},
    };
    for (const auto &[address, local] : cases)
        EXPECT_EQ(FromThisMachine(address), local) << address;
}

// Every test starts logged in as the dealer, with a clock that holds no trainer day until a test
// sets one.
class ConsoleTest : public SandboxTest {
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        // params_ holds "sessionId=" followed by the session id, the form the service calls take.
        params_ = "sessionId=" + Login(kDealer);
    }

    // Registers a person the way any client may: the name travels escaped
    // in the taxML and arrives as typed.
    void Register(const std::string &id, const std::string &escapedName)
    {
        // Sends a one-person CG29 grid and fails the test unless the code is "0". The name is
        // inserted as given, so callers pass it already XML-escaped.
        const Answer answer = Call("CG29", params_,
                                   "<taxML><zrrxxGrid><zrrxxList><sfzjlx_dm>201</sfzjlx_dm><sfzjhm>" + id + "</sfzjhm><xm>"
                                       + escapedName + "</xm></zrrxxList></zrrxxGrid></taxML>");
        ASSERT_EQ(answer.code, "0") << answer.message;
    }

    std::string Lists(const std::string &search)
    {
        ServiceContext context = Context();
        // Each call builds a fresh context, so the lists read the database as it stands after the
        // test's own changes.
        return ConsoleLists(context, clock_, search);
    }

    std::string params_;
    SandboxClock clock_;
};

TEST_F(ConsoleTest, HostileNamesShowAsTextAndTheSearchNarrowsEveryList)
{
    Register(kHostileId, "&lt;script&gt;alert(1)&lt;/script&gt;");
    // The stored name is the decoded markup, so only the console's escaping keeps it from becoming
    // a tag.
    ASSERT_EQ(db_->query("SELECT xm FROM persons WHERE sfzjhm = ?1", {kHostileId}).at(0)["xm"], kHostileName);

    const std::string all = Lists("");
    EXPECT_NE(all.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    // No raw script tag appears anywhere in the unfiltered lists.
    EXPECT_EQ(all.find("<script"), std::string::npos);
    EXPECT_NE(all.find(kSeedPerson), std::string::npos);
    EXPECT_NE(all.find(kDealer), std::string::npos);

    // Searching by the hostile identity number leaves out the seed person and the dealer, showing
    // that every list is filtered, not just the first.
    const std::string one = Lists(kHostileId);
    EXPECT_NE(one.find(kHostileId), std::string::npos);
    EXPECT_EQ(one.find(kSeedPerson), std::string::npos);
    EXPECT_EQ(one.find(kDealer), std::string::npos);
    // Letters of a taxpayer number match in either case.
    std::string lower = vpt::seed::kEnterprise.nsrsbh;
    // Lowering the enterprise's taxpayer number still finds it because the search upper-cases both
    // sides.
    for (char &c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(Lists(lower).find(vpt::seed::kEnterprise.nsrmc), std::string::npos);
    // A search that is itself markup finds nothing and shows nothing raw.
    EXPECT_EQ(Lists("<b>").find("<b>"), std::string::npos);
}

TEST_F(ConsoleTest, TheDayShownIsTheTrainersWhileHeld)
{
    ServiceContext context = Context();
    EXPECT_NE(Lists("").find("（实际日期）"), std::string::npos);
    // A valid day is held and answered with the day notice.
    EXPECT_EQ(ConsoleSetDay(clock_, "2026-05-02"), "day");
    EXPECT_EQ(clock_.trainerDay(), CivilDate::Parse("2026-05-02"));
    // The context's today must be recomputed from the clock before the lists show the held day:
    // the marker reads the clock, but the date reads the context.
    context.today = clock_.today(now_);
    EXPECT_NE(ConsoleLists(context, clock_, "").find("<strong>2026-05-02</strong>（培训设定）"), std::string::npos);
    // An impossible date is refused and leaves the held day as it was.
    EXPECT_EQ(ConsoleSetDay(clock_, "2026-02-30"), "badday");
    EXPECT_EQ(clock_.trainerDay(), CivilDate::Parse("2026-05-02"));
    // Empty text releases the held day.
    EXPECT_EQ(ConsoleSetDay(clock_, ""), "realday");
    EXPECT_FALSE(clock_.trainerDay());
}

TEST_F(ConsoleTest, ResetBringsBackTheSeedAndKeepsTheSessions)
{
    // The seed count, so the check after the reset shows the person added below is gone.
    const size_t persons = db_->query("SELECT * FROM persons").size();
    Register(kHostileId, "王五");
    db_->exec("UPDATE dealers SET nsrmc = '改过的名称' WHERE nsrsbh = ?1", {kDealer});
    // A counter row that the seed lacks; the reset must drop it while keeping schema_version.
    db_->exec("INSERT INTO meta(key, value) VALUES ('counter.ticket', '41')");

    EXPECT_EQ(ConsoleReset(*db_), "reset");
    EXPECT_EQ(db_->query("SELECT * FROM persons").size(), persons);
    EXPECT_TRUE(db_->query("SELECT 1 FROM persons WHERE sfzjhm = ?1", {kHostileId}).empty());
    EXPECT_EQ(db_->query("SELECT nsrmc FROM dealers WHERE nsrsbh = ?1", {kDealer}).at(0)["nsrmc"],
              vpt::seed::kFullProcessDealer.nsrmc);
    EXPECT_TRUE(db_->query("SELECT 1 FROM meta WHERE key = 'counter.ticket'").empty());
    EXPECT_FALSE(db_->query("SELECT 1 FROM meta WHERE key = 'schema_version'").empty());
    ServiceContext context = Context();
    // The id after "sessionId=" is still a valid session, so the reset kept the sessions.
    EXPECT_TRUE(SessionValid(context, params_.substr(params_.find('=') + 1)));
    // The state takes work again at once.
    Register(kHostileId, "王五");
}

} // namespace
