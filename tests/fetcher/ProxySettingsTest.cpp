// Which proxy a page goes through, from the environment's variables.

#include "fetcher/ProxySettings.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct TEnvironmentCase {
    const char* Name;
    const char* Variable;
    const char* Value;
    const char* NoProxy;
    const char* Scheme;
    const char* Host;
    const char* Expected; // "host:port user:password", or "" for a direct connection
};

const TEnvironmentCase EnvironmentCases[] = {
    {"LowerCase", "http_proxy", "http://proxy.test:3128/", nullptr, "http", "jobs.test",
     "proxy.test:3128 :"},
    {"UpperCase", "HTTPS_PROXY", "proxy.test:8443", nullptr, "https", "jobs.test",
     "proxy.test:8443 :"},
    {"PortLeftOut", "http_proxy", "proxy.test", nullptr, "http", "jobs.test", "proxy.test:80 :"},
    {"Credentials", "https_proxy", "http://me:s%40cret@proxy.test:1", nullptr, "https", "jobs.test",
     "proxy.test:1 me:s@cret"},
    {"OtherSchemesVariable", "http_proxy", "proxy.test:3128", nullptr, "https", "jobs.test", ""},
    {"BadPort", "http_proxy", "proxy.test:http", nullptr, "http", "jobs.test", ""},
    {"NoProxySubdomain", "http_proxy", "proxy.test:3128", ".jobs.test", "http", "www.jobs.test",
     ""},
    {"NoProxyCaseAndSpaces", "http_proxy", "proxy.test:3128", "a.test , JOBS.test", "http",
     "jobs.test", ""},
    {"NoProxyNotInsideAName", "http_proxy", "proxy.test:3128", "bs.test", "http", "jobs.test",
     "proxy.test:3128 :"},
};

// Each case starts from an environment naming no proxy and leaves none behind, as every
// page fetcher made later in this process reads these variables.
class ProxyEnvironmentTest : public ::testing::TestWithParam<TEnvironmentCase> {
protected:
    void SetUp() override { ClearProxyVariables(); }
    void TearDown() override { ClearProxyVariables(); }

private:
    static void ClearProxyVariables() {
        for (const char* name :
             {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY"}) {
            unsetenv(name);
        }
    }
};

TEST_P(ProxyEnvironmentTest, ChoosesTheProxyForTheSchemeAndHost) {
    const TEnvironmentCase& c = GetParam();
    setenv(c.Variable, c.Value, 1);
    if (c.NoProxy != nullptr) {
        setenv("no_proxy", c.NoProxy, 1);
    }
    const std::optional<TProxySettings::TProxy> proxy =
        TProxySettings::FromEnvironment().ProxyFor(c.Scheme, c.Host);
    const std::string chosen = proxy ? proxy->Host + ":" + std::to_string(proxy->Port) + " " +
                                           proxy->Username + ":" + proxy->Password
                                     : "";
    EXPECT_EQ(chosen, c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Variables, ProxyEnvironmentTest, ::testing::ValuesIn(EnvironmentCases),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
