#include "component/task/ComponentConfig.h"
#include "component/task/Gbk.h"
#include "component/task/TaskExchange.h"
#include "exchange/core/MiniXml.h"
#include "exchange/core/ParamString.h"
#include "exchange/core/TaskProtocol.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace vpt::doderi;
using namespace vpt::task;

namespace {

std::string Gbk(const std::string &utf8)
{
    std::string out;
    EXPECT_TRUE(Utf8ToGbk(utf8, out));
    return out;
}

std::string Utf8(const std::string &gbk)
{
    std::string out;
    EXPECT_TRUE(GbkToUtf8(gbk, out));
    return out;
}

std::string ReadAll(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const fs::path &path, const std::string &text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class TempDir {
public:
    TempDir()
    {
        path_ = fs::temp_directory_path() / ("doderi-test-" + std::to_string(getpid()) + "-"
                                             + std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path &path() const { return path_; }
private:
    fs::path path_;
};

struct UrlCase {
    const char *label;
    const char *url;
    bool valid;
    const char *schemeHostPort;
    const char *basePath;
    bool https;
};

class ServerUrlCase : public testing::TestWithParam<UrlCase> {};

TEST_P(ServerUrlCase, Splits)
{
    const UrlCase &c = GetParam();
    auto url = ParseServerUrl(c.url);
    ASSERT_EQ(url.has_value(), c.valid);
    if (!c.valid)
        return;
    EXPECT_EQ(url->schemeHostPort, c.schemeHostPort);
    EXPECT_EQ(url->basePath, c.basePath);
    EXPECT_EQ(url->https, c.https);
}

INSTANTIATE_TEST_SUITE_P(Doderi, ServerUrlCase, testing::Values(
    UrlCase{"PlainHostPort", "http://127.0.0.1:8080", true, "http://127.0.0.1:8080", "", false},
    UrlCase{"TrailingSlashDropped", " https://tax.example/api/ ", true, "https://tax.example", "/api", true},
    UrlCase{"OtherSchemeRefused", "ftp://host", false, "", "", false},
    UrlCase{"MissingHostRefused", "http:///path", false, "", "", false},
    UrlCase{"CredentialsRefused", "http://user@host", false, "", "", false}),
    [](const testing::TestParamInfo<UrlCase> &info) { return std::string(info.param.label); });

TEST(Doderi, ConfigPlacesAnswersUnderTheApplicationDirectory)
{
    TempDir dir;
    fs::path cfg = dir.path() / "Config" / "ComponentCfg.xml";
    WriteAll(cfg, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ComponentCfg>"
                  "<ServerUrl>http://127.0.0.1:1</ServerUrl><ConnectTimeoutMs>250</ConnectTimeoutMs>"
                  "<ReadTimeoutMs>x</ReadTimeoutMs><VerifyTls>0</VerifyTls></ComponentCfg>");
    std::string error;
    auto config = ReadComponentConfig(Utf8FromPath(cfg), &error);
    ASSERT_TRUE(config.has_value()) << error;
    EXPECT_EQ(config->connectTimeoutMs, 250);
    EXPECT_EQ(config->readTimeoutMs, 60000);   // unreadable value keeps the default
    EXPECT_FALSE(config->verifyTls);
    EXPECT_EQ(fs::path(config->answerFolder), dir.path() / "TaskData");

    EXPECT_FALSE(ReadComponentConfig(Utf8FromPath(dir.path() / "missing.xml"), &error).has_value());
    EXPECT_EQ(error, "无法读取组件配置文件。");
}

TEST(Doderi, GbkRoundTripKeepsChinese)
{
    const std::string text = "数据发送失败，请联系服务商。";
    std::string gbk = Gbk(text);
    EXPECT_EQ(gbk.size(), 2 * 14u);
    EXPECT_EQ(Utf8(gbk), text);
    std::string broken;
    EXPECT_FALSE(GbkToUtf8("\x81", broken));
}

// A result that does not fit is never written past the buffer: the guard
// bytes behind the capacity stay untouched and the call reports kTooLarge.
TEST(Doderi, DeliverNeverWritesPastTheBuffers)
{
    CallOutput out;
    out.result = kOk;
    out.package = std::string(64, 'p');
    out.params = "ResultMsgStr=";

    std::string data(80, '#'), params(50, '#');
    char *paramBlock = params.data();
    EXPECT_EQ(Deliver(out, data.data(), 64, &paramBlock, 40), kTooLarge);
    EXPECT_EQ(data[0], '\0');
    EXPECT_EQ(data.substr(64), std::string(16, '#'));
    EXPECT_EQ(params.substr(40), std::string(10, '#'));
    EXPECT_EQ(Utf8(vpt::paramstr::Get(params.c_str(), "ResultMsgStr")), "返回数据超出缓冲区大小。");

    out.package = std::string(63, 'p');   // exactly fits with its zero
    out.params = std::string(200, 'x');
    params.assign(50, '#');
    paramBlock = params.data();
    EXPECT_EQ(Deliver(out, data.data(), 64, &paramBlock, 40), kTooLarge);
    EXPECT_EQ(std::string(data.c_str()), out.package);
    EXPECT_EQ(Utf8(vpt::paramstr::Get(params.c_str(), "ResultMsgStr")), "返回参数超出缓冲区大小。");
    EXPECT_EQ(params.substr(40), std::string(10, '#'));

    params.assign(50, '#');
    paramBlock = params.data();
    EXPECT_EQ(Deliver(out, data.data(), 64, &paramBlock, 20), kTooLarge);
    EXPECT_EQ(std::string(params.c_str()), "");   // not even the message fits
    EXPECT_EQ(params.substr(1), std::string(49, '#'));
}

// One call against an in-process server: what goes over the wire and what
// comes back to the client.
TEST(Doderi, RunCallSendsFilesAndParametersAndWritesAnswers)
{
    TempDir dir;
    httplib::Server server;
    std::string seenPath, seenParams, seenPackage, seenFile, seenFileName;
    server.Post(R"(/tax/taxml/(.+))", [&](const httplib::Request &req, httplib::Response &res) {
        seenPath = req.path;
        seenParams = req.get_file_value("params").content;
        seenPackage = req.get_file_value("package").content;
        seenFile = req.get_file_value("file").content;
        seenFileName = req.get_file_value("file").filename;
        res.set_content("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Answer><Code>0</Code><Message>成功</Message>"
                        "<Params>extra=1</Params><Files><File name=\"a.xml\">&lt;taxML&gt;中&lt;/taxML&gt;</File>"
                        "<File name=\"b.xml\">&lt;b/&gt;</File></Files></Answer>",
                        "application/xml; charset=UTF-8");
    });
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    // bind_to_any_port already listens, so the client can connect at once.

    fs::path cfg = dir.path() / "Config" / "ComponentCfg.xml";
    WriteAll(cfg, "<ComponentCfg><ServerUrl>http://127.0.0.1:" + std::to_string(port)
                      + "/tax</ServerUrl></ComponentCfg>");
    fs::path request = dir.path() / "Temp" / "taxML_1_V1.0.xml";
    WriteAll(request, "<taxML>请求</taxML>");

    CallInput input;
    input.configPath = Gbk(Utf8FromPath(cfg));
    input.service = "CG01";
    input.package = Gbk("<?xml version=\"1.0\" encoding=\"GBK\"?><Packages><Package><TargetName></TargetName><Files><File>"
                        + Utf8FromPath(request) + "</File></Files><ParamList><Param><Name>jbrmc</Name><Value>张三</Value>"
                        "</Param></ParamList></Package></Packages>");
    input.params = "sessionId=S1;nsrsbh=N1";
    CallOutput out = RunCall(input);
    server.stop();
    thread.join();

    ASSERT_EQ(out.result, kOk) << Utf8(out.params);
    EXPECT_EQ(seenPath, "/tax/taxml/CG01");
    EXPECT_EQ(seenParams, "sessionId=S1;nsrsbh=N1");
    EXPECT_EQ(seenPackage, "jbrmc=张三");
    EXPECT_EQ(seenFile, "<taxML>请求</taxML>");
    EXPECT_EQ(seenFileName, "taxML_1_V1.0.xml");
    EXPECT_EQ(Utf8(out.params), "sessionId=S1;nsrsbh=N1;extra=1;ResultMsgStr=成功");

    auto package = vpt::xml::Parse(Utf8(out.package));
    ASSERT_TRUE(package.has_value());
    const vpt::xml::Node *files = package->child("Package")->child("Files");
    ASSERT_EQ(files->children.size(), 2u);
    fs::path first = PathFromUtf8(files->children[0].text);
    EXPECT_EQ(first.parent_path(), dir.path() / "TaskData");
    EXPECT_NE(first.filename().string().find("taxML_CG01_"), std::string::npos);
    EXPECT_EQ(ReadAll(first), "<taxML>中</taxML>");
    EXPECT_NE(files->children[0].text, files->children[1].text);
}

} // namespace

namespace {

// scripts/write-component-cfg.sh points an installation at a server: only
// ServerUrl changes, the file keeps its permissions, and a URL that cannot
// go into the file leaves it untouched.
TEST(Doderi, ConfigScriptRewritesOnlyTheServerUrl)
{
    TempDir dir;
    const fs::path cfg = dir.path() / "Config" / "ComponentCfg.xml";
    const std::string before = "<ComponentCfg>\n  <ServerUrl>http://old:1</ServerUrl>\n  <ReadTimeoutMs>700</ReadTimeoutMs>\n"
                               "</ComponentCfg>\n";
    WriteAll(cfg, before);
    fs::permissions(cfg, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    auto run = [&](const std::string &url) {
        const std::string command = std::string("bash '") + WRITE_COMPONENT_CFG + "' '" + Utf8FromPath(cfg) + "' '" + url
            + "' 2>/dev/null";
        return std::system(command.c_str());
    };

    ASSERT_EQ(run("https://tax.example:8443/api"), 0);
    EXPECT_EQ(ReadAll(cfg), "<ComponentCfg>\n  <ServerUrl>https://tax.example:8443/api</ServerUrl>\n"
                            "  <ReadTimeoutMs>700</ReadTimeoutMs>\n</ComponentCfg>\n");
    EXPECT_EQ(fs::status(cfg).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);

    const std::string kept = ReadAll(cfg);
    for (const char *bad : {"ftp://host", "http://a&b", "http://a|b", "http://a b"})
        EXPECT_NE(run(bad), 0) << bad;
    EXPECT_EQ(ReadAll(cfg), kept);
    size_t files = 0;
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator(cfg.parent_path()))
        ++files;
    EXPECT_EQ(files, 1u);   // no temporary file left behind
}

} // namespace
