// HTTPS: the server certificate is checked against the configured CA file,
// and an unknown certificate is a failure with its own message.
#include "component/task/Gbk.h"
#include "component/task/TaskExchange.h"
#include "exchange/core/ParamString.h"
#include "exchange/core/TaskProtocol.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace vpt::doderi;

namespace {

// A self-signed certificate for 127.0.0.1, written as PEM files.
bool MakeCertificate(const fs::path &certFile, const fs::path &keyFile)
{
    EVP_PKEY *key = EVP_RSA_gen(2048);
    X509 *cert = X509_new();
    if (!key || !cert)
        return false;
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24 * 365);
    X509_set_pubkey(cert, key);
    X509_NAME *name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
    X509_sign(cert, key, EVP_sha256());
    FILE *c = std::fopen(certFile.c_str(), "wb");
    FILE *k = std::fopen(keyFile.c_str(), "wb");
    bool ok = c && k && PEM_write_X509(c, cert) && PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
    if (c) std::fclose(c);
    if (k) std::fclose(k);
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

struct TlsCase {
    const char *label;
    const char *verify;
    bool withCaFile;
    int32_t result;
    const char *message;
};

class HttpsCase : public testing::TestWithParam<TlsCase> {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new fs::path(fs::temp_directory_path() / ("doderi-tls-test-" + std::to_string(getpid())));
        fs::remove_all(*folder_);
        fs::create_directories(*folder_ / "Config");
        ASSERT_TRUE(MakeCertificate(*folder_ / "cert.pem", *folder_ / "key.pem"));
    }
    static void TearDownTestSuite()
    {
        fs::remove_all(*folder_);
        delete folder_;
    }
    static fs::path *folder_;
};

fs::path *HttpsCase::folder_ = nullptr;

TEST_P(HttpsCase, ChecksTheServerCertificate)
{
    const TlsCase &c = GetParam();
    const fs::path &dir = *folder_;
    httplib::SSLServer server((dir / "cert.pem").c_str(), (dir / "key.pem").c_str());
    ASSERT_TRUE(server.is_valid());
    server.Post(R"(/taxml/.*)", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<Answer><Code>0</Code><Message>ok</Message></Answer>", "application/xml");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });

    std::ofstream(dir / "Config" / "ComponentCfg.xml")
        << "<ComponentCfg><ServerUrl>https://127.0.0.1:" << port << "</ServerUrl><VerifyTls>" << c.verify
        << "</VerifyTls><CaFile>" << (c.withCaFile ? (dir / "cert.pem").string() : std::string()) << "</CaFile>"
        << "<ReadTimeoutMs>10000</ReadTimeoutMs></ComponentCfg>";
    CallInput input;
    input.configPath = (dir / "Config" / "ComponentCfg.xml").string();
    input.service = "CG01";
    CallOutput out = RunCall(input);
    server.stop();
    thread.join();

    EXPECT_EQ(out.result, c.result);
    std::string message;
    ASSERT_TRUE(GbkToUtf8(vpt::paramstr::Get(out.params, "ResultMsgStr"), message));
    EXPECT_EQ(message, c.message);
}

INSTANTIATE_TEST_SUITE_P(Doderi, HttpsCase, testing::Values(
    TlsCase{"UnknownCertificateRefused", "1", false, vpt::task::kTransportFailed, "税务服务器的安全证书验证失败。"},
    TlsCase{"TrustedThroughCaFile", "1", true, vpt::task::kOk, "ok"},
    TlsCase{"VerificationSwitchedOff", "0", false, vpt::task::kOk, "ok"}),
    [](const testing::TestParamInfo<TlsCase> &info) { return std::string(info.param.label); });

} // namespace
