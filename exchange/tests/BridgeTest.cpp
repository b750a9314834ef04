// The bridge and the call pattern against a scripted component: exact bytes
// handed over, login once, login again after a lost session, the hall-bound
// refusal, the response walk and the failure texts.
#include "ExchangeFixture.h"
#include "exchange/ParamString.h"
#include "exchange/ServiceCall.h"
#include "exchange/TaskPackage.h"
#include "exchange/core/TaskProtocol.h"
#include "exchange/tests/fakes/FakeTask.h"
#include "store/util/Log.h"
#include "store/util/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <dlfcn.h>

using namespace vpt;

namespace {

// The taxpayer that Args() puts into every call. Tests compare the nsrsbh handed to the component
// against it.
const QString kDealer = QStringLiteral("911101057000000011");

// Each test runs against a freshly bound scripted component. Every entry-point call it receives is
// recorded in script_->calls, and the answers a test pushes into script_->answers are queued in
// the order the calls are expected to happen.
class BridgeTest : public ExchangeFixture {
protected:
    void SetUp() override
    {
        ExchangeFixture::SetUp();
        // Runs after the base SetUp, because binding reads paths and state that the fixture
        // prepares there.
        BindFakeTask();
    }

    // A fresh task object on the scripted component, with an empty script.
    void BindFakeTask()
    {
        VO3Dezo::ReplaceInstance(QStringLiteral(FAKE_TASK_PATH));
        // RTLD_NOLOAD only returns a handle when ReplaceInstance already loaded the library. A
        // null handle here therefore means the fake was not bound, and the assertion stops the
        // test.
        void *module = dlopen(FAKE_TASK_PATH, RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(module, nullptr);
        // FakeTaskControl hands out the script object that lives inside the loaded fake.
        script_ = reinterpret_cast<FakeTaskControlFn>(dlsym(module, "FakeTaskControl"))();
        dlclose(module);   // the task object keeps its own reference
        // Clearing the script drops calls and answers from an earlier binding.
        // EveryCallHandsTheComponentTheMainWindow binds twice and expects exactly {login, CG01}
        // after each binding.
        script_->reset();
    }

    // An answer file the component "wrote", listed in a response package.
    std::string PackageOf(const QStringList &files)
    {
        // The declaration says GBK and ToGbk makes the bytes match it, as a component's own
        // response package would. Only a file list is written, with no TargetName or ParamList.
        QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\"?><Packages><Package><Files>");
        for (const QString &file : files)
            xml += QStringLiteral("<File>") + file + QStringLiteral("</File>");
        xml += QStringLiteral("</Files></Package></Packages>");
        return ToGbk(xml).toStdString();
    }

    QString AnswerFile(const QString &name, const QString &content)
    {
        // appDir() already ends with a separator, so answers/ is directly below it.
        const QString path = appDir() + QStringLiteral("answers/") + name;
        EXPECT_TRUE(WriteTextFile(path, content));
        return path;
    }

    void QueueLogin(const QString &sessionId)
    {
        // The counter gives each queued login its own file (taxML_login_1.xml, taxML_login_2.xml,
        // and so on), so a second login answer cannot overwrite the first before it is read.
        const QString file = AnswerFile(QStringLiteral("taxML_login_%1.xml").arg(++answers_),
                                        QStringLiteral("<taxML><sessionId>") + sessionId + QStringLiteral("</sessionId></taxML>"));
        script_->answers.push_back({0, PackageOf({file}), ""});
    }

    void Queue(int32_t result, const QStringList &files = {}, const QString &params = {})
    {
        // An answer without files carries an empty package string rather than a package with an
        // empty file list. Parameters go back GBK-encoded, as a component would return them.
        script_->answers.push_back({result, files.isEmpty() ? std::string() : PackageOf(files), ToGbk(params).toStdString()});
    }

    ServiceCallArgs Args(const QString &service = QStringLiteral("CG01"))
    {
        // The defaults include both hall codes, so hall-bound services pass the hall check unless
        // a test clears args.hall.
        ServiceCallArgs args;
        args.nsrsbh = kDealer;
        args.djxh = QStringLiteral("10111010500000001");
        args.requestFile = appDir() + QStringLiteral("Temp/taxML_req.xml");
        args.serviceCode = service;
        args.hall = {QStringLiteral("11101050001"), QStringLiteral("11101050000")};
        return args;
    }

    // at() throws when fewer calls were recorded, so a missing call fails the test instead of
    // reading past the end.
    QString ParamsOf(size_t call) const { return FromGbk(QByteArray::fromStdString(script_->calls.at(call).params)); }
    QString PackageSent(size_t call) const { return FromGbk(QByteArray::fromStdString(script_->calls.at(call).package)); }
    // Lists service names in call order. The bridge's login is recorded as "login", which lets
    // tests compare whole call sequences.
    std::vector<std::string> Services() const
    {
        std::vector<std::string> out;
        for (const FakeTaskCall &call : script_->calls)
            out.push_back(call.service);
        return out;
    }

    FakeTaskScript *script_ = nullptr;
    int answers_ = 0;
};

using ServiceList = std::vector<std::string>;

TEST_F(BridgeTest, LoginRequestIsExact)
{
    // The request is compared byte for byte, spaces included, so any change to spacing, attribute
    // order or schema location in the login builder fails here.
    EXPECT_EQ(VO3Dezo::LoginRequest(QStringLiteral("91110105MA0000001X")),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><taxML xsi:type=\"NfnsrdlyzRequest\" bbh=\"String\" "
                             "xmlbh=\"String\" xmlmc=\"String\"  xsi:schemaLocation=\"http://www.chinatax.gov.cn/dataspec/ "
                             "TaxMLBw_nsrdlyz_Resquest_V1.0.xsd\" xmlns=\"http://www.chinatax.gov.cn/dataspec/\"  "
                             "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"> <nsrsbh>91110105MA0000001X</nsrsbh> "
                             "<cert></cert> <random></random><signValue></signValue></taxML>"));
}

TEST_F(BridgeTest, FirstCallLogsInOnceAndLaterCallsReuseTheSession)
{
    QueueLogin(QStringLiteral("S1"));
    Queue(0);
    Queue(0);
    QString error, response;
    ASSERT_TRUE(CallService(Args(), error, response)) << error.toStdString();
    ASSERT_TRUE(CallService(Args(), error, response)) << error.toStdString();
    // Two service calls share one login, so the session from the first is reused by the second.
    EXPECT_EQ(Services(), (ServiceList{"login", "CG01", "CG01"}));

    // The login hands over one login.xml under temp/<tranSeq>/ holding the request.
    const FakeTaskCall &login = script_->calls[0];
    EXPECT_EQ(login.entry, "DataTransmit");
    EXPECT_EQ(QString::fromStdString(login.nsrsbh), kDealer);
    QStringList files;
    QString packageParams;
    ASSERT_TRUE(ParsePackage(PackageSent(0), files, packageParams));
    ASSERT_EQ(files.size(), 1);
    // The login request is written to a directory named after the call's tranSeq, which is why its
    // name must have 32 characters.
    EXPECT_TRUE(files[0].startsWith(appDir() + QStringLiteral("temp/")));
    EXPECT_TRUE(files[0].endsWith(QStringLiteral("/login.xml")));
    EXPECT_EQ(QFileInfo(files[0]).dir().dirName().size(), 32);
    // The file holds the login request followed by CRLF.
    EXPECT_EQ(ReadFileText(files[0]), VO3Dezo::LoginRequest(kDealer) + QStringLiteral("\r\n"));
    EXPECT_TRUE(PackageSent(0).contains(QStringLiteral("<TargetName>login.zip</TargetName>")));
    EXPECT_EQ(QString::fromStdString(login.configPath), configPath());

    EXPECT_EQ(GetParam(ParamsOf(1), QStringLiteral("sessionId")), QStringLiteral("S1"));
    EXPECT_EQ(GetParam(ParamsOf(2), QStringLiteral("sessionId")), QStringLiteral("S1"));
    // The session is shared, but every call gets its own transaction number.
    EXPECT_NE(GetParam(ParamsOf(1), QStringLiteral("tranSeq")), GetParam(ParamsOf(2), QStringLiteral("tranSeq")));
}

TEST_F(BridgeTest, SessionParametersComeInTheFixedOrderWithTheirValues)
{
    QueueLogin(QStringLiteral("S1"));
    Queue(0);
    QString error, response;
    ASSERT_TRUE(CallService(Args(), error, response));
    const QString params = ParamsOf(1);
    QStringList names;
    // Reads the names back by position, so the check covers order as well as presence: 20 names in
    // total.
    for (int i = 0; i < ParamCount(params); ++i)
        names << ParamNameAt(params, i);
    EXPECT_EQ(names.join(QLatin1Char(',')),
              QStringLiteral("sessionId,clientNo,clientVersion,tranSeq,repeatFlag,tranReqDate,tranReqTime,unique,"
                             "applicationId,supplier,version,application_authenticateType,application_password,"
                             "application_cert,customerId,customer_authenticateType,customer_password,customer_cert,"
                             "nsrsbh,DJXH"));
    // The date and time come from the fixture's fixed clock. "unique" must be present with an
    // empty value, and nsrsbh and DJXH must carry the values from Args().
    const std::pair<const char *, const char *> expected[] = {
        {"clientNo", "91515856301366"}, {"clientVersion", "2.1.0"}, {"repeatFlag", "0"},
        {"tranReqDate", "2025-03-15"}, {"tranReqTime", "14:05:09"}, {"applicationId", "VorodorIzirod"},
        {"application_authenticateType", "2"}, {"customer_authenticateType", "2"}, {"unique", ""},
        {"nsrsbh", "911101057000000011"}, {"DJXH", "10111010500000001"}};
    for (const auto &[name, value] : expected)
        EXPECT_EQ(GetParam(params, QString::fromLatin1(name)), QString::fromUtf8(value)) << name;

    const QString seq = GetParam(params, QStringLiteral("tranSeq"));
    ASSERT_EQ(seq.size(), 32);
    for (int at : {8, 13, 18, 23})
        EXPECT_EQ(seq[at], QLatin1Char('0')) << at;   // where the GUID's dashes stood
    // Uppercase hex only, so no dash, brace or lowercase letter may remain.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(seq).hasMatch()) << seq.toStdString();
}

TEST_F(BridgeTest, ExistingItemsKeepTheirPlaceWhenSessionParametersAreAdded)
{
    VO3Dezo &task = VO3Dezo::TaskInstance();
    // Items already in the list stay at positions 0 and 1, and the session items follow them.
    // nsrsbh already exists, so it is updated in place rather than appended: 2 existing items plus
    // 19 new ones gives 21.
    const QString params = task.AddSessionParams(QStringLiteral("nsrsbh=old;extra=1"));
    EXPECT_EQ(ParamNameAt(params, 0), QStringLiteral("nsrsbh"));
    EXPECT_EQ(ParamNameAt(params, 1), QStringLiteral("extra"));
    EXPECT_EQ(ParamNameAt(params, 2), QStringLiteral("sessionId"));
    // The old value "old" is replaced by the session's value for nsrsbh, which the test expects to
    // be empty here.
    EXPECT_EQ(GetParam(params, QStringLiteral("nsrsbh")), QString());
    EXPECT_EQ(ParamCount(params), 21);
}

TEST_F(BridgeTest, ChangedConfigurationPathLogsInAgain)
{
    QueueLogin(QStringLiteral("S1"));
    Queue(0);
    QueueLogin(QStringLiteral("S2"));
    Queue(0);
    QString response, params;
    // The first call goes with the fixture's configuration path.
    EXPECT_EQ(SendPackage(configPath(), QStringLiteral("CG01"), kDealer, {}, {}, response, params), 0);
    // Cleared so that the parameters returned by the first call are not sent with the second.
    params.clear();
    // A different configuration path counts as a different setup, so a second login (S2) comes
    // before the call.
    EXPECT_EQ(SendPackage(appDir() + QStringLiteral("Other/ComponentCfg.xml"), QStringLiteral("CG01"), kDealer, {}, {},
                          response, params), 0);
    EXPECT_EQ(Services(), (ServiceList{"login", "CG01", "login", "CG01"}));
    EXPECT_EQ(GetParam(ParamsOf(3), QStringLiteral("sessionId")), QStringLiteral("S2"));
}

// A server session belongs to the taxpayer it was opened for: after a
// re-login as another account (or a registration sent for someone else),
// the next call opens one for the taxpayer it is made for.
TEST_F(BridgeTest, AnotherTaxpayerLogsInAgainAndTheFirstOneAgainAfterIt)
{
    // A personal ID number used as a second taxpayer. The order dealer, dealer, other, dealer puts
    // logins at calls 0, 3 and 5.
    const QString other = QStringLiteral("110105198001010016");
    QueueLogin(QStringLiteral("S1"));
    Queue(0);
    Queue(0);
    QueueLogin(QStringLiteral("S2"));
    Queue(0);
    QueueLogin(QStringLiteral("S3"));
    Queue(0);
    QString response, params;
    for (const QString &nsrsbh : {kDealer, kDealer, other, kDealer}) {
        params.clear();
        EXPECT_EQ(SendPackage(configPath(), QStringLiteral("CG01"), nsrsbh, {}, {}, response, params), 0);
    }
    EXPECT_EQ(Services(), (ServiceList{"login", "CG01", "CG01", "login", "CG01", "login", "CG01"}));
    // Call 3 is the login for the other taxpayer, made with that taxpayer's number.
    EXPECT_EQ(QString::fromStdString(script_->calls[3].nsrsbh), other);
    EXPECT_EQ(GetParam(ParamsOf(4), QStringLiteral("sessionId")), QStringLiteral("S2"));
    // Returning to the dealer opens a third session (S3) instead of reusing S1.
    EXPECT_EQ(GetParam(ParamsOf(6), QStringLiteral("sessionId")), QStringLiteral("S3"));
}

// One login failure: what the component returns and the text the user must see.
struct LoginFailure {
    const char *label;
    int32_t result;
    const char *answerFile;     // nullptr: no file listed
    const char *message;        // component's ResultMsgStr
    const char *shown;
};

class LoginFailureCase : public BridgeTest, public testing::WithParamInterface<LoginFailure> {};

TEST_P(LoginFailureCase, ReportsAndSendsNothingElse)
{
    const LoginFailure &c = GetParam();
    QStringList files;
    if (c.answerFile)
        files << AnswerFile(QStringLiteral("taxML_login.xml"), QString::fromUtf8(c.answerFile));
    // An empty message sends no parameters at all, rather than "ResultMsgStr=" with an empty
    // value.
    Queue(c.result, files, c.message[0] ? QStringLiteral("ResultMsgStr=") + QString::fromUtf8(c.message) : QString());
    QString error, response;
    EXPECT_FALSE(CallService(Args(), error, response));
    // The component's message is shown when there is one. Otherwise the generic login failure text
    // is shown.
    EXPECT_EQ(error, QString::fromUtf8(c.shown));
    // After a failed login the service itself is never called.
    EXPECT_EQ(Services(), (ServiceList{"login"}));
    // No session is kept after the failure, so the next call logs in again.
    EXPECT_EQ(VO3Dezo::TaskInstance().sessionParam(QStringLiteral("sessionId")), QString());
}

// Result 0 still fails the login when the answer file is missing, is not XML, or has no or an
// empty sessionId. Result 3 fails the login with the component's own message.
INSTANTIATE_TEST_SUITE_P(Bridge, LoginFailureCase, testing::Values(
    LoginFailure{"RefusedWithMessage", 0, "<taxML><sessionId></sessionId></taxML>", "纳税人不存在", "纳税人不存在"},
    LoginFailure{"NoSessionNoMessage", 0, "<taxML/>", "", "登录失败！无法发送数据请求！"},
    LoginFailure{"AnswerFileNotXml", 0, "not xml", "", "登录失败！无法发送数据请求！"},
    LoginFailure{"NoFileListed", 0, nullptr, "", "登录失败！无法发送数据请求！"},
    LoginFailure{"ComponentFailed", 3, nullptr, "无法连接税务服务器", "无法连接税务服务器"}),
    [](const testing::TestParamInfo<LoginFailure> &info) { return std::string(info.param.label); });

TEST_F(BridgeTest, LostSessionLogsInAgainAndRepeatsTheCallOnce)
{
    QueueLogin(QStringLiteral("S1"));
    // kSessionUnknown is the only result that triggers a new login.
    Queue(task::kSessionUnknown, {}, QStringLiteral("ResultMsgStr=会话已失效"));
    QueueLogin(QStringLiteral("S2"));
    const QString answer = AnswerFile(QStringLiteral("taxML_CG01.xml"), QStringLiteral("<r/>"));
    Queue(0, {answer});
    QString error, response;
    ASSERT_TRUE(CallService(Args(), error, response)) << error.toStdString();
    EXPECT_EQ(Services(), (ServiceList{"login", "CG01", "login", "CG01"}));
    EXPECT_EQ(GetParam(ParamsOf(3), QStringLiteral("sessionId")), QStringLiteral("S2"));
    // The repeated call counts as a new transaction, so its tranSeq differs from the one that
    // failed.
    EXPECT_NE(GetParam(ParamsOf(1), QStringLiteral("tranSeq")), GetParam(ParamsOf(3), QStringLiteral("tranSeq")));
    // The response text names the answer file of the repeated call.
    EXPECT_TRUE(response.contains(answer));
    // The new session replaces the lost one for later calls.
    EXPECT_EQ(VO3Dezo::TaskInstance().sessionParam(QStringLiteral("sessionId")), QStringLiteral("S2"));
}

TEST_F(BridgeTest, LostSessionTwiceInARowFailsWithoutLooping)
{
    QueueLogin(QStringLiteral("S1"));
    Queue(task::kSessionUnknown, {}, QStringLiteral("ResultMsgStr=会话已失效"));
    QueueLogin(QStringLiteral("S2"));
    Queue(task::kSessionUnknown, {}, QStringLiteral("ResultMsgStr=会话仍然无效"));
    QString error, response;
    EXPECT_FALSE(CallService(Args(), error, response));
    // The second failure's message is shown. The sequence ends after four calls, so a lost session
    // is retried only once.
    EXPECT_EQ(error, QStringLiteral("会话仍然无效"));
    EXPECT_EQ(Services(), (ServiceList{"login", "CG01", "login", "CG01"}));
}

TEST_F(BridgeTest, OtherFailuresKeepTheSession)
{
    QueueLogin(QStringLiteral("S1"));
    // kRefused fails the call but leaves the session in place, so the next call goes out without a
    // login.
    Queue(task::kRefused, {}, QStringLiteral("ResultMsgStr=不予受理"));
    Queue(0);
    QString error, response;
    EXPECT_FALSE(CallService(Args(), error, response));
    EXPECT_EQ(error, QStringLiteral("不予受理"));
    EXPECT_TRUE(CallService(Args(), error, response));
    EXPECT_EQ(Services(), (ServiceList{"login", "CG01", "CG01"}));
}

struct PackageCase {
    const char *label;
    // Plain calls name the full-process flag QLCBZ, while hall-bound calls name it sfqlc.
    CallKind kind;
    const char *ewm;
    const char *qlc;
    const char *handler;
    bool hall;
    // The ParamList content between the tags, as the component receives it.
    const char *params;   // the expected ParamList content
};

class RequestPackageCase : public BridgeTest, public testing::WithParamInterface<PackageCase> {};

TEST_P(RequestPackageCase, IsExact)
{
    const PackageCase &c = GetParam();
    const HallCodes hall = c.hall ? HallCodes{QStringLiteral("11101050001"), QStringLiteral("11101050000")} : HallCodes{};
    const QString file = QStringLiteral("/app/Temp/taxML_N_20250301_20250331_140509_1_V1.0.xml");
    // Across the cases, sjrydm and swjgdm are always sent, empty without a hall. EWMFlag and the
    // full-process flag appear only when their value is "Y", and "N" or empty leaves them out.
    // jbrmc appears only with a handler name. TargetName stays empty.
    EXPECT_EQ(BuildRequestPackage(file, hall, QString::fromUtf8(c.ewm), QString::fromUtf8(c.qlc),
                                  QString::fromUtf8(c.handler), c.kind),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\"?><Packages><Package><TargetName></TargetName><Files>"
                             "<File>/app/Temp/taxML_N_20250301_20250331_140509_1_V1.0.xml</File></Files><ParamList>")
                  + QString::fromUtf8(c.params) + QStringLiteral("</ParamList></Package></Packages>"));
}

INSTANTIATE_TEST_SUITE_P(Bridge, RequestPackageCase, testing::Values(
    PackageCase{"PlainWithEverything", CallKind::Plain, "Y", "Y", "张三", true,
                "<Param><Name>sjrydm</Name><Value>11101050001</Value></Param><Param><Name>swjgdm</Name><Value>11101050000</Value></Param>"
                "<Param><Name>EWMFlag</Name><Value>Y</Value></Param><Param><Name>QLCBZ</Name><Value>Y</Value></Param>"
                "<Param><Name>jbrmc</Name><Value>张三</Value></Param>"},
    PackageCase{"HallBoundNamesFullProcessSfqlc", CallKind::HallBound, "", "Y", "", true,
                "<Param><Name>sjrydm</Name><Value>11101050001</Value></Param><Param><Name>swjgdm</Name><Value>11101050000</Value></Param>"
                "<Param><Name>sfqlc</Name><Value>Y</Value></Param>"},
    PackageCase{"PlainWithoutHallSendsEmptyCodes", CallKind::Plain, "N", "N", "", false,
                "<Param><Name>sjrydm</Name><Value></Value></Param><Param><Name>swjgdm</Name><Value></Value></Param>"},
    // A name with markup characters still gives a package the component can read.
    PackageCase{"HandlerNameWithMarkupIsEscaped", CallKind::Plain, "", "", "A&B<C>", false,
                "<Param><Name>sjrydm</Name><Value></Value></Param><Param><Name>swjgdm</Name><Value></Value></Param>"
                "<Param><Name>jbrmc</Name><Value>A&amp;B&lt;C&gt;</Value></Param>"}),
    [](const testing::TestParamInfo<PackageCase> &info) { return std::string(info.param.label); });

TEST_F(BridgeTest, PackageReachesTheComponentAsGbk)
{
    QueueLogin(QStringLiteral("S1"));
    Queue(0);
    ServiceCallArgs args = Args(QStringLiteral("CG06"));
    args.handlerName = QStringLiteral("张三");
    QString error, response;
    ASSERT_TRUE(CallService(args, error, response));
    // The raw bytes handed to the component, before any decoding.
    const std::string &sent = script_->calls.at(1).package;
    // The handler's name must arrive as GBK bytes, not UTF-8.
    EXPECT_NE(sent.find("<Name>jbrmc</Name><Value>\xD5\xC5\xC8\xFD</Value>"), std::string::npos);
    // rfind with a start position of 0 checks that the package starts with this prefix.
    EXPECT_EQ(sent.rfind("<?xml version=\"1.0\" encoding=\"GBK\"?><Packages><Package><TargetName></TargetName><Files><File>", 0), 0u);
}

TEST_F(BridgeTest, HallBoundCallWithoutHallIsRefusedBeforeAnythingIsSent)
{
    ServiceCallArgs args = Args(QStringLiteral("CG14"));
    args.hall = {};
    QString error, response;
    // With no hall and no full-process flag, the refusal comes before the login, so the component
    // sees no call at all.
    EXPECT_FALSE(CallServiceHallBound(args, error, response));
    EXPECT_EQ(error, QString::fromUtf16(kNoHallText));
    EXPECT_TRUE(script_->calls.empty());

    // With the full-process flag set, the same call logs in and goes out, and the package names
    // the flag sfqlc.
    args.qlcFlag = QStringLiteral("Y");   // full process goes ahead without a hall
    QueueLogin(QStringLiteral("S1"));
    Queue(0);
    EXPECT_TRUE(CallServiceHallBound(args, error, response));
    EXPECT_EQ(Services(), (ServiceList{"login", "CG14"}));
    EXPECT_TRUE(PackageSent(1).contains(QStringLiteral("<Name>sfqlc</Name>")));
}

TEST_F(BridgeTest, WalkHandsOnlyTaxMlFilesToTheReaderAndTheLastDecides)
{
    const QString package = QStringLiteral(
        "<Packages><Package><Files><File>/a/taxML_1.xml</File><File>/a/readme.txt</File><File>/a/TAXml_2.xml</File></Files></Package>"
        "<Package><Files><File>/b/x_taxml_3.xml</File><File>/b/other.xml</File></Files></Package></Packages>");
    QStringList seen;
    auto reader = [&](const QString &file) {
        seen << file;
        return file.endsWith(QStringLiteral("3.xml"));
    };
    // By default only files whose name contains "taxml" in any case reach the reader. The result
    // is the reader's answer for the last of them, and only "x_taxml_3.xml" gives true.
    EXPECT_TRUE(WalkResponsePackage(package, reader, false));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("/a/taxML_1.xml"), QStringLiteral("/a/TAXml_2.xml"), QStringLiteral("/b/x_taxml_3.xml")}));

    seen.clear();
    // With FileFilter::Every all five files are read. The last one is other.xml, for which the
    // reader returns false.
    EXPECT_FALSE(WalkResponsePackage(package, reader, false, FileFilter::Every));
    EXPECT_EQ(seen.size(), 5);

    seen.clear();
    const QString none = QStringLiteral("<Packages><Package><Files><File>/a/readme.txt</File></Files></Package></Packages>");
    // When no file qualifies, the third argument is returned as the result.
    EXPECT_TRUE(WalkResponsePackage(none, reader, true));
    EXPECT_FALSE(WalkResponsePackage(none, reader, false));
    // An unreadable package fails without calling the reader.
    EXPECT_FALSE(WalkResponsePackage(QStringLiteral("<not xml"), reader, false));
    // The package with no taxML file never reaches the reader, which is why seen is still empty
    // after the last three walks.
    EXPECT_TRUE(seen.isEmpty());
}

TEST_F(BridgeTest, ServiceStepShowsTheComponentMessageAfterTheWaitWindowClosed)
{
    QueueLogin(QStringLiteral("S1"));
    Queue(task::kRefused, {}, QStringLiteral("ResultMsgStr=服务器拒绝"));
    const ServiceStep step = HallDownloadStep(kDealer);
    bool readerCalled = false;
    // A refused call never reaches the reader.
    EXPECT_FALSE(RunServiceStep(step, [&](const QString &) { return readerCalled = true; }));
    EXPECT_FALSE(readerCalled);
    // The wait window is hidden before the message is shown, so the message never sits behind it.
    EXPECT_EQ(DialogTrace(*dialogs_), QStringLiteral("wait:办税大厅信息下载中，请稍候|hide|info:服务器拒绝"));
    EXPECT_FALSE(dialogs_->waitShown());
}

// A call that succeeds with a response package that is not XML is no silent
// success or failure: the user hears that the answer could not be read, the
// log says why, and even a step whose default is success reports failure.
TEST_F(BridgeTest, ServiceStepReportsAResponsePackageThatIsNotXml)
{
    QueueLogin(QStringLiteral("S1"));
    // A package cut off after "<Files>" is not well-formed XML.
    script_->answers.push_back({0, ToGbk(QStringLiteral("<Packages><Package><Files>")).toStdString(), ""});
    ServiceStep step = HallDownloadStep(kDealer);
    // Even a step whose default is success must fail when the package cannot be read.
    step.defaultResult = true;
    bool readerCalled = false;
    EXPECT_FALSE(RunServiceStep(step, [&](const QString &) { return readerCalled = true; }));
    EXPECT_FALSE(readerCalled);
    EXPECT_EQ(DialogTrace(*dialogs_),
              QStringLiteral("wait:办税大厅信息下载中，请稍候|hide|info:") + QString::fromUtf16(kUnreadableAnswerText));
    const QString log = ReadFileText(LogFilePath());
    // The log names the service code, so the failure can be traced to the call that caused it.
    EXPECT_TRUE(log.contains(QStringLiteral("CG01: the response package cannot be read"))) << log.toStdString();
}

TEST_F(BridgeTest, ServiceStepWritesTheRequestAndReadsTheAnswer)
{
    QueueLogin(QStringLiteral("S1"));
    const QString answer = AnswerFile(QStringLiteral("taxML_CG01_1.xml"), QStringLiteral("<r/>"));
    const QString other = AnswerFile(QStringLiteral("receipt.xml"), QStringLiteral("<r/>"));
    // The second file's name lacks "taxML", so the walk skips it.
    Queue(0, {answer, other});
    ServiceStep step = HallDownloadStep(kDealer);
    // With no wait text, no window is shown and nothing is hidden.
    step.waitText.clear();
    step.requestText = QStringLiteral("<taxML><request><nsrsbh>纳税人</nsrsbh></request></taxML>");
    QStringList read;
    EXPECT_TRUE(RunServiceStep(step, [&](const QString &file) {
        read << file;
        return true;
    }));
    EXPECT_EQ(read, QStringList{answer});
    EXPECT_EQ(DialogTrace(*dialogs_), QString());   // no wait text, no window

    // The file name is taxML_, the subject, the period start and end, the clock's time 140509, and
    // "_1_V1.0.xml", all inside Temp.
    const QString request = appDir() + QStringLiteral("Temp/taxML_911101057000000011_20250301_20250331_140509_1_V1.0.xml");
    // The request is written as UTF-8 bytes, exactly as the step's text.
    EXPECT_EQ(ReadFileBytes(request), step.requestText.toUtf8());
    EXPECT_TRUE(PackageSent(1).contains(QStringLiteral("<File>") + request + QStringLiteral("</File>")));
}

TEST_F(BridgeTest, RequestFileNameKeepsTheLoginMonthAndOverwritesWithinASecond)
{
    // The fixed clock is set to 00:00:07 on 1 April. The name still uses the period the caller
    // gave and only takes the time from the clock.
    clock_->set(QDateTime(QDate(2025, 4, 1), QTime(0, 0, 7)));   // the run crossed a month's end
    const QString path = RequestFilePath(QStringLiteral("N1"), QStringLiteral("20250301"), QStringLiteral("20250331"));
    EXPECT_EQ(path, appDir() + QStringLiteral("Temp/taxML_N1_20250301_20250331_000007_1_V1.0.xml"));
    // Building the path creates nothing. The Temp directory appears only when a file is written.
    EXPECT_FALSE(QDir(appDir() + QStringLiteral("Temp")).exists());
    ASSERT_TRUE(WriteRequestFile(path, QStringLiteral("第一次")));
    // Both paths fall in the same second, so the second write overwrites the first file.
    ASSERT_TRUE(WriteRequestFile(RequestFilePath(QStringLiteral("N1"), QStringLiteral("20250301"), QStringLiteral("20250331")),
                                 QStringLiteral("第二")));
    // The file now holds the UTF-8 bytes of the second text.
    EXPECT_EQ(ReadFileBytes(path), QByteArray("\xE7\xAC\xAC\xE4\xBA\x8C"));
    // The same text written with the GBK option yields GBK bytes instead.
    ASSERT_TRUE(WriteRequestFile(path, QStringLiteral("第二"), RequestEncoding::Gbk));
    EXPECT_EQ(ReadFileBytes(path), QByteArray("\xB5\xDA\xB6\xFE"));
}

// The subject comes from a field the user types; whatever it holds, the
// request file stays a file directly inside Temp.
TEST_F(BridgeTest, RequestFileStaysInTempWhateverTheSubjectHolds)
{
    // Each subject is paired with the name part expected in the file name. Path separators,
    // characters that Windows forbids in file names, and the tab become "_". Dots are kept, but
    // without separators they cannot climb out of Temp.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("91110105MA0000001X"), QStringLiteral("91110105MA0000001X")},
        {QStringLiteral("张三"), QStringLiteral("张三")},
        {QStringLiteral("../../../outside"), QStringLiteral(".._.._.._outside")},
        {QStringLiteral("a\\b:c*d?e\"f<g>h|i"), QStringLiteral("a_b_c_d_e_f_g_h_i")},
        {QStringLiteral("tab\there"), QStringLiteral("tab_here")},
    };
    for (const auto &[subject, written] : cases) {
        const QString path = RequestFilePath(subject, QStringLiteral("20250301"), QStringLiteral("20250331"));
        EXPECT_EQ(path, appDir() + QStringLiteral("Temp/taxML_") + written + QStringLiteral("_20250301_20250331_140509_1_V1.0.xml"));
        ASSERT_TRUE(WriteRequestFile(path, QStringLiteral("<r/>"))) << subject.toStdString();
        // Compares resolved directories, so a name that only looks safe would still fail here.
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(appDir() + QStringLiteral("Temp")).absolutePath());
    }
}

// A character that GBK lacks would reach the component as "?": the call is
// refused instead of sending an altered name.
TEST_F(BridgeTest, TextWithoutAGbkCodeIsRefusedNotAltered)
{
    QueueLogin(QStringLiteral("S1"));
    ServiceCallArgs args = Args(QStringLiteral("CG06"));
    // The last character has no GBK code.
    args.handlerName = QStringLiteral("张三\U0001F600");
    QString error, response;
    EXPECT_FALSE(CallService(args, error, response));
    EXPECT_EQ(error, QString::fromUtf16(kSendFailedText));
    // The login succeeds, and the refusal happens when CG06's package is encoded, before it is
    // sent.
    EXPECT_EQ(Services(), (ServiceList{"login"}));   // the CG06 call never reached the component

    const QString path = appDir() + QStringLiteral("Temp/taxML_gbk.xml");
    EXPECT_FALSE(WriteRequestFile(path, QStringLiteral("<r>\U0001F600</r>"), RequestEncoding::Gbk));
    // A failed GBK write leaves no file behind, not even a partial one.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(WriteRequestFile(path, QStringLiteral("<r>\U0001F600</r>")));   // UTF-8 holds every character
}

// The main window's handle goes first into every call, the login's
// included, also from a task object created after the handle was set.
TEST_F(BridgeTest, EveryCallHandsTheComponentTheMainWindow)
{
    int mainWindow = 0;   // stands for a native window handle
    auto loginAndCall = [&] {
        QString error, response;
        QueueLogin(QStringLiteral("S1"));
        Queue(0);
        EXPECT_TRUE(CallService(Args(), error, response)) << error.toStdString();
        EXPECT_EQ(Services(), (ServiceList{"login", "CG01"}));
        // Every recorded call, the login included, must carry the same handle.
        for (const FakeTaskCall &call : script_->calls)
            EXPECT_EQ(call.window, &mainWindow) << call.service;
    };
    VO3Dezo::SetMainWindow(&mainWindow);
    loginAndCall();
    // The second task object is created after the handle was set, which checks that new objects
    // pick up the current handle.
    BindFakeTask();
    loginAndCall();
    // Reset here so that no later test is handed the address of this test's local variable.
    VO3Dezo::SetMainWindow(nullptr);
}

TEST_F(BridgeTest, ExtensionFlagSelectsTheExEntryPoint)
{
    VO3Dezo &task = VO3Dezo::TaskInstance();
    QString data, params;
    // A non-zero extension flag selects DataTransmitEx and passes both numbers through.
    task.TBaseTaskDll::Transmit(QStringLiteral("c"), QStringLiteral("s"), QStringLiteral("n"), QStringLiteral("p"), 7, 9, data, params);
    // A flag of 0 selects DataTransmit, even though an argument of 9 is given.
    task.TBaseTaskDll::Transmit(QStringLiteral("c"), QStringLiteral("s"), QStringLiteral("n"), QStringLiteral("p"), 0, 9, data, params);
    ASSERT_EQ(script_->calls.size(), 2u);
    EXPECT_EQ(script_->calls[0].entry, "DataTransmitEx");
    EXPECT_EQ(script_->calls[0].extFlag, 7);
    EXPECT_EQ(script_->calls[0].extArg, 9);
    EXPECT_EQ(script_->calls[1].entry, "DataTransmit");

    data = QStringLiteral("导出数据");
    task.TBaseTaskDll::ExportData(QStringLiteral("c"), QStringLiteral("s"), QStringLiteral("n"), QStringLiteral("p"), 0, 0, data, params);
    EXPECT_EQ(script_->calls[2].entry, "DataExport");
    // The data text reaches the component in GBK.
    EXPECT_EQ(script_->calls[2].dataIn, ToGbk(QStringLiteral("导出数据")).toStdString());

    // Export and import carry the session parameters but never log in.
    params.clear();
    task.ImportData(QStringLiteral("c"), QStringLiteral("s"), QStringLiteral("n"), QStringLiteral("p"), 0, 0, data, params);
    // Exactly one call is added by the import, so no login was made before it.
    ASSERT_EQ(script_->calls.size(), 4u);
    EXPECT_EQ(script_->calls[3].entry, "DataImport");
    // A tranSeq is present, so the session parameters were added without a login.
    EXPECT_EQ(GetParam(ParamsOf(3), QStringLiteral("tranSeq")).size(), 32);
}

TEST_F(BridgeTest, ParametersComeBackFromABlockOfTheComponent)
{
    // The fake writes its answer into a block of its own and returns that through the char**
    // parameter, rather than into the client's buffer.
    script_->ownParamBlock = true;
    Queue(0, {}, QStringLiteral("ResultMsgStr=来自组件"));
    QString data, params = QStringLiteral("a=1");
    VO3Dezo::TaskInstance().TBaseTaskDll::Transmit({}, {}, {}, {}, 0, 0, data, params);
    // The returned text replaces the caller's "a=1" entirely.
    EXPECT_EQ(params, QStringLiteral("ResultMsgStr=来自组件"));
}

TEST_F(BridgeTest, TextTooLongForItsBufferIsAnErrorNotAnOverrun)
{
    // The 102400 characters need 102401 bytes with the terminating zero, so they do not fit the
    // buffer. The call throws before the component sees anything.
    QString data, params = QString(int(task::kParamBufferSize), QLatin1Char('x'));
    EXPECT_THROW(VO3Dezo::TaskInstance().TBaseTaskDll::Transmit({}, {}, {}, {}, 0, 0, data, params), TaskDllError);
    EXPECT_TRUE(script_->calls.empty());
}

TEST_F(BridgeTest, TaskPackageRoundTrip)
{
    // The "&" in a path is escaped as markup in the XML. "a&eq%b" is unescaped, so the Value reads
    // "a=b".
    const QString xml = BuildPackageXml({QStringLiteral("/a/1.xml"), QStringLiteral("/b/R&D.xml")}, QStringLiteral("t.zip"),
                                        QStringLiteral("x=1;y=a&eq%b"));
    EXPECT_EQ(xml, QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\"?><Packages><Package><TargetName>t.zip</TargetName>"
                                  "<Files><File>/a/1.xml</File><File>/b/R&amp;D.xml</File></Files><ParamList>"
                                  "<Param><Name>x</Name><Value>1</Value></Param><Param><Name>y</Name><Value>a=b</Value></Param>"
                                  "</ParamList></Package></Packages>"));
    // With no files, no package is built at all.
    EXPECT_EQ(BuildPackageXml({}, QStringLiteral("t"), QStringLiteral("x=1")), QString());
    // With no parameters, the ParamList element is left out.
    EXPECT_FALSE(BuildPackageXml({QStringLiteral("f")}, {}, {}).contains(QStringLiteral("ParamList")));

    QStringList files{QStringLiteral("stale")};
    QString params = QStringLiteral("keep=1");
    // Parsing replaces the file list ("stale" is gone) but appends the package's parameters after
    // "keep=1", with their values escaped again.
    ASSERT_TRUE(ParsePackage(xml, files, params));
    EXPECT_EQ(files, (QStringList{QStringLiteral("/a/1.xml"), QStringLiteral("/b/R&D.xml")}));
    EXPECT_EQ(params, QStringLiteral("keep=1;x=1;y=a&eq%b"));
    // Empty text counts as a valid empty package and clears the file list.
    EXPECT_TRUE(ParsePackage(QString(), files, params));
    EXPECT_TRUE(files.isEmpty());
    // A truncated package is refused.
    EXPECT_FALSE(ParsePackage(QStringLiteral("<Packages><Package>"), files, params));
}

// Component file missing, or a component lacking exports: the call fails
// with the send failure text instead of jumping through an empty slot.
class MissingEntryPoints : public ExchangeFixture {};

TEST_F(MissingEntryPoints, MissingComponentFailsWithTheSendFailureText)
{
    // No file exists at this path, so no module is loaded.
    VO3Dezo &task = VO3Dezo::ReplaceInstance(appDir() + QStringLiteral("Doderi.so"));
    EXPECT_EQ(task.module(), nullptr);
    ServiceStep step;
    step.serviceCode = QStringLiteral("CG01");
    step.waitText = QStringLiteral("办税大厅信息下载中，请稍候");
    step.subject = QStringLiteral("N");
    EXPECT_FALSE(RunServiceStep(step, [](const QString &) { return true; }));
    // The failure is reported the same way as a refused call: wait, hide, then the send failure
    // text.
    EXPECT_EQ(DialogTrace(*dialogs_), QStringLiteral("wait:办税大厅信息下载中，请稍候|hide|info:数据发送失败，请联系服务商。"));
}

TEST_F(MissingEntryPoints, FileThatIsNotALibraryLeavesTheSlotsEmptyAndIsLogged)
{
    // A text file with a library's name, so loading fails instead of the file being missing.
    ASSERT_TRUE(WriteTextFile(appDir() + QStringLiteral("Broken.so"), QStringLiteral("not a library")));
    VO3Dezo &task = VO3Dezo::ReplaceInstance(appDir() + QStringLiteral("Broken.so"));
    EXPECT_EQ(task.module(), nullptr);
    EXPECT_FALSE(task.hasEntryPoint(TBaseTaskDll::EntryPoint::DataTransmit));
    QString error, response;
    ServiceCallArgs args;
    args.serviceCode = QStringLiteral("CG01");
    EXPECT_FALSE(CallService(args, error, response));
    EXPECT_EQ(error, QStringLiteral("数据发送失败，请联系服务商。"));
    // The log names the file that could not be loaded.
    EXPECT_TRUE(ReadFileText(LogFilePath()).contains(QStringLiteral("Broken.so could not be loaded")));
}

TEST_F(MissingEntryPoints, PartialComponentBindsWhatItHasAndRefusesTheRest)
{
    // The partial component exports only DataExport, DataImport and IsConnected.
    VO3Dezo &task = VO3Dezo::ReplaceInstance(QStringLiteral(PARTIAL_TASK_PATH));
    using E = TBaseTaskDll::EntryPoint;
    ASSERT_NE(task.module(), nullptr);
    EXPECT_FALSE(task.hasEntryPoint(E::DataTransmit));
    EXPECT_FALSE(task.hasEntryPoint(E::DataTransmitEx));
    EXPECT_FALSE(task.hasEntryPoint(E::DataExportEx));
    EXPECT_TRUE(task.hasEntryPoint(E::DataExport));
    EXPECT_TRUE(task.hasEntryPoint(E::DataImport));
    EXPECT_TRUE(task.hasEntryPoint(E::IsConnected));

    QString data, params;
    // DataTransmit is missing, so Transmit throws instead of calling through an empty slot.
    EXPECT_THROW(task.TBaseTaskDll::Transmit({}, {}, {}, {}, 0, 0, data, params), TaskDllError);
    // A non-zero flag needs DataExportEx, which is missing, so this export throws.
    EXPECT_THROW(task.TBaseTaskDll::ExportData({}, {}, {}, {}, 1, 0, data, params), TaskDllError);
    // Flag 0 uses the DataExport that exists, and its data comes back as "E".
    EXPECT_EQ(task.TBaseTaskDll::ExportData({}, {}, {}, {}, 0, 0, data, params), 0);
    EXPECT_EQ(data, QStringLiteral("E"));
    QString text;
    EXPECT_TRUE(task.CheckConnected({}, {}, text));
    EXPECT_EQ(text, QStringLiteral("partial"));

    QString error, response;
    ServiceCallArgs args;
    args.serviceCode = QStringLiteral("CG01");
    // CallService needs DataTransmit, so it fails with the send failure text.
    EXPECT_FALSE(CallService(args, error, response));
    EXPECT_EQ(error, QStringLiteral("数据发送失败，请联系服务商。"));

    // As a window sees it: the text comes after the wait window closed, and
    // the reader (the only writer of the database) is never called.
    bool readerCalled = false;
    EXPECT_FALSE(RunServiceStep(HallDownloadStep(QStringLiteral("N")), [&](const QString &) { return readerCalled = true; }));
    EXPECT_FALSE(readerCalled);
    EXPECT_EQ(DialogTrace(*dialogs_), QStringLiteral("wait:办税大厅信息下载中，请稍候|hide|info:数据发送失败，请联系服务商。"));
}

} // namespace
