// quorvel-cli get over https and through proxies, against TLS servers and a proxy on
// loopback, with a certificate authority made for the run.

#include "ChildProcess.h"

#include "tests/support/ScriptedPeer.h"
#include "tests/support/TestProxy.h"
#include "tests/support/TestTrustStore.h"
#include "tests/support/TlsServer.h"

#include <openssl/ssl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>

namespace {

TProcessResult Get(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {QUORVEL_CLI, "get"});
    return RunProcess(arguments);
}

std::mutex headsMutex;
std::vector<std::string> heads;

// Answers each request with "page" and records its head.
void AnswerPage(TTlsServer::TPeer& peer) {
    for (std::string head = peer.ReadHead(); !head.empty(); head = peer.ReadHead()) {
        std::lock_guard<std::mutex> lock(headsMutex);
        heads.push_back(head);
        peer.Send("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\npage");
    }
}

// One handshake against a server whose certificate or protocol is the case's.
struct THandshakeCase {
    const char* Name;
    std::function<TTestCertificate()> Certificate;
    int OnlyVersion;
    const char* Host;
    const char* Line;       // get's report of the URL
    const char* ServerName; // the SNI the server saw, when the handshake finished
};

const THandshakeCase HandshakeCases[] = {
    {"ValidForName", [] { return SharedTestTrustStore().Issue("DNS:localhost,IP:127.0.0.1"); }, 0,
     "localhost", "1 OK 4", "localhost"},
    {"ValidForAddress", [] { return SharedTestTrustStore().Issue("DNS:localhost,IP:127.0.0.1"); },
     0, "127.0.0.1", "1 OK 4", ""},
    {"Expired", [] { return SharedTestTrustStore().Issue("DNS:localhost", -30, -1); }, 0,
     "localhost",
     "1 EIdTLSCertificateError Certificate verification failed: certificate has expired", nullptr},
    {"WrongName", [] { return SharedTestTrustStore().Issue("DNS:elsewhere.test"); }, 0, "localhost",
     "1 EIdTLSCertificateError Certificate verification failed: hostname mismatch", nullptr},
    {"AddressNotNamed", [] { return SharedTestTrustStore().Issue("DNS:localhost"); }, 0,
     "127.0.0.1", "1 EIdTLSCertificateError Certificate verification failed: IP address mismatch",
     nullptr},
    {"SelfSigned",
     [] {
         SharedTestTrustStore();
         return TTestCertificate::Make("DNS:localhost", -1, 30, nullptr);
     },
     0, "localhost",
     "1 EIdTLSCertificateError Certificate verification failed: self-signed certificate", nullptr},
    {"OnlyTls10", [] { return SharedTestTrustStore().Issue("DNS:localhost"); }, TLS1_VERSION,
     "localhost", "1 EIdTLSHandshakeError TLS handshake failed: tlsv1 alert protocol version",
     nullptr},
};

class GetHandshakeTest : public ::testing::TestWithParam<THandshakeCase> {};

TEST_P(GetHandshakeTest, ReportsTheVerifiedOutcome) {
    const THandshakeCase& c = GetParam();
    TTlsServer server(c.Certificate(), AnswerPage, c.OnlyVersion);
    TProcessResult result =
        Get({"https://" + std::string(c.Host) + ":" + std::to_string(server.Port()) + "/"});
    EXPECT_EQ(result.Out, std::string(c.Line) + "\n") << result.Err;
    EXPECT_EQ(result.ExitStatus, c.ServerName != nullptr ? 0 : 1);
    if (c.ServerName != nullptr) {
        EXPECT_EQ(server.ServerNames(), std::vector<std::string>{c.ServerName});
    } else {
        EXPECT_EQ(server.Handshakes(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, GetHandshakeTest, ::testing::ValuesIn(HandshakeCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(GetHttpsTest, AServerThatNeverAnswersTheHelloTimesOut) {
    SharedTestTrustStore();
    TScriptedPeer peer({{TScriptedPeer::Pause(5000)}});
    TProcessResult result =
        Get({"--read-timeout", "300", "https://localhost:" + std::to_string(peer.Port()) + "/"});
    EXPECT_EQ(result.Out, "1 EIdReadTimeout Read Timeout\n");
}

TEST(GetHttpsTest, APlainPeerOnAnHttpsUrlFailsTheHandshake) {
    SharedTestTrustStore();
    // A plain server takes the client's hello for a bad request.
    TScriptedPeer peer(
        {{TScriptedPeer::Send("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n"),
          TScriptedPeer::Close()}});
    TProcessResult result = Get({"https://localhost:" + std::to_string(peer.Port()) + "/"});
    EXPECT_EQ(result.Out, "1 EIdTLSHandshakeError TLS handshake failed: wrong version number\n");
}

// Proxies, by option or environment.
struct TProxyCase {
    const char* Name;
    const char* Option;     // --proxy's value with PROXY for the proxy's authority, or ""
    const char* HttpsProxy; // https_proxy, the same way, or nullptr
    const char* NoProxy;    // no_proxy, or nullptr
    const char* Refusal;    // the proxy's status line for every request, or ""
    const char* Line;
    const char* ProxyHead; // the start of the head the proxy received; "" when bypassed
};

const TProxyCase ProxyCases[] = {
    {"OptionTunnel", "PROXY", nullptr, nullptr, "", "1 OK 4",
     "CONNECT localhost:ORIGIN HTTP/1.1\r\nHost: localhost:ORIGIN\r\n\r\n"},
    {"OptionIgnoresNoProxy", "PROXY", nullptr, "localhost", "", "1 OK 4",
     "CONNECT localhost:ORIGIN"},
    {"VariableTunnel", "", "http://PROXY/", nullptr, "", "1 OK 4", "CONNECT localhost:ORIGIN"},
    {"VariableCredentials", "", "http://user:pa%40ss@PROXY", nullptr, "", "1 OK 4",
     "CONNECT localhost:ORIGIN HTTP/1.1\r\nHost: localhost:ORIGIN\r\n"
     "Proxy-Authorization: Basic dXNlcjpwYUBzcw==\r\n\r\n"},
    {"NoProxyNamesTheHost", "", "PROXY", "example.org, localhost", "", "1 OK 4", ""},
    {"NoProxyStar", "", "PROXY", "*", "", "1 OK 4", ""},
    {"NoProxySuffixOnlyAtADot", "", "PROXY", "calhost", "", "1 OK 4", "CONNECT localhost:ORIGIN"},
    {"Refused", "PROXY", nullptr, nullptr, "HTTP/1.1 407 Proxy Authentication Required",
     "1 EIdHTTPProtocolException 407 HTTP/1.1 407 Proxy Authentication Required",
     "CONNECT localhost:ORIGIN"},
};

std::string Replaced(std::string text, const std::string& name, const std::string& value) {
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at))
        text.replace(at, name.size(), value);
    return text;
}

class GetProxyTest : public ::testing::TestWithParam<TProxyCase> {
protected:
    void TearDown() override {
        unsetenv("https_proxy");
        unsetenv("no_proxy");
        std::lock_guard<std::mutex> lock(headsMutex);
        heads.clear();
    }
};

TEST_P(GetProxyTest, GoesThroughTheChosenProxyAndVerifiesTheBoard) {
    const TProxyCase& c = GetParam();
    TTlsServer origin(SharedTestTrustStore().Issue("DNS:localhost"), AnswerPage);
    TTestProxy proxy(c.Refusal);
    const std::string authority = "127.0.0.1:" + std::to_string(proxy.Port());
    if (c.HttpsProxy != nullptr)
        setenv("https_proxy", Replaced(c.HttpsProxy, "PROXY", authority).c_str(), 1);
    if (c.NoProxy != nullptr)
        setenv("no_proxy", c.NoProxy, 1);
    std::vector<std::string> arguments;
    if (*c.Option != '\0')
        arguments = {"--proxy", Replaced(c.Option, "PROXY", authority)};
    arguments.push_back("https://localhost:" + std::to_string(origin.Port()) + "/page");

    TProcessResult result = Get(arguments);

    EXPECT_EQ(result.Out, std::string(c.Line) + "\n") << result.Err;
    const std::string expectedHead = Replaced(c.ProxyHead, "ORIGIN", std::to_string(origin.Port()));
    std::vector<std::string> proxyHeads = proxy.Heads();
    if (expectedHead.empty()) {
        EXPECT_TRUE(proxyHeads.empty());
    } else {
        ASSERT_EQ(proxyHeads.size(), 1u);
        EXPECT_TRUE(proxyHeads[0].starts_with(expectedHead)) << proxyHeads[0];
    }
    std::lock_guard<std::mutex> lock(headsMutex);
    for (const std::string& head : heads)
        EXPECT_EQ(head.find("Proxy-Authorization"), std::string::npos) << head;
}

INSTANTIATE_TEST_SUITE_P(Settings, GetProxyTest, ::testing::ValuesIn(ProxyCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(GetHttpsTest, SendsPlainHttpToTheProxyInAbsoluteForm) {
    TScriptedPeer origin({{TScriptedPeer::ExpectUntil("\r\n\r\n"),
                           TScriptedPeer::Send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi")}});
    TTestProxy proxy;
    setenv("http_proxy", ("http://u:p@127.0.0.1:" + std::to_string(proxy.Port())).c_str(), 1);
    TProcessResult result = Get({"http://localhost:" + std::to_string(origin.Port()) + "/a?b=1"});
    unsetenv("http_proxy");
    EXPECT_EQ(result.Out, "1 OK 2\n") << result.Err;
    ASSERT_EQ(proxy.Heads().size(), 1u);
    const std::string head = proxy.Heads()[0];
    EXPECT_TRUE(head.starts_with("GET http://localhost:" + std::to_string(origin.Port()) +
                                 "/a?b=1 HTTP/1.1\r\n"))
        << head;
    EXPECT_NE(head.find("Proxy-Authorization: Basic dTpw\r\n"), std::string::npos) << head;
}

TEST(GetHttpsTest, RefusesAProxyOptionThatIsNotHostAndPort) {
    for (const std::string value : {"proxy.test", "http://proxy.test:8080", "proxy.test:port"}) {
        TProcessResult result = Get({"--proxy", value, "http://localhost/"});
        EXPECT_EQ(result.ExitStatus, 2) << value;
        EXPECT_NE(result.Err.find("--proxy needs HOST:PORT"), std::string::npos) << result.Err;
    }
}

} // namespace
