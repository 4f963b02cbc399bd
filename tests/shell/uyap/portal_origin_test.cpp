// The origins of the UYAP window: how an address's origin is written, and which origins the reader may act in.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "config/deployment.h"
#include "uyap/portal_origin.h"

namespace lunvar::uyap {
namespace {

struct OriginCase {
  const char* name;
  const char* address;
  std::optional<std::string> origin;
};

const std::vector<OriginCase> kOrigins = {
    {"path_query_fragment", "https://portal.example/a/b?c=1#d", "https://portal.example"},
    {"no_path", "https://portal.example", "https://portal.example"},
    {"https_default_port", "https://portal.example:443/", "https://portal.example"},
    {"http_default_port", "http://portal.example:80/", "http://portal.example"},
    {"https_with_http_port", "https://portal.example:80/", "https://portal.example:80"},
    {"leading_zeros", "https://portal.example:0443/", "https://portal.example"},
    {"empty_port", "https://portal.example:/", "https://portal.example"},
    {"other_port", "http://127.0.0.1:8080/x", "http://127.0.0.1:8080"},
    {"upper_case", "HTTPS://Portal.EXAMPLE/", "https://portal.example"},
    {"user_info", "https://kullanici:sifre@portal.example/", "https://portal.example"},
    {"user_info_look_alike", "https://portal.example@evil.example/", "https://evil.example"},
    {"ipv6", "http://[::1]:8080/", "http://[::1]:8080"},
    {"ipv6_default_port", "https://[2001:DB8::1]/", "https://[2001:db8::1]"},
    {"backslash_ends_host", "https://portal.example\\@evil.example/", "https://portal.example"},
    {"port_too_large", "https://portal.example:65536/", std::nullopt},
    {"port_not_a_number", "https://portal.example:44a/", std::nullopt},
    {"no_host", "https:///yol", std::nullopt},
    {"unbracketed_ipv6_end", "http://[::1/", std::nullopt},
    {"other_scheme", "ftp://portal.example/", std::nullopt},
    {"no_scheme", "portal.example", std::nullopt},
    {"whitespace", "https://portal.example /", std::nullopt},
    {"about", "about:blank", std::nullopt},
    {"empty", "", std::nullopt},
};

class Origin : public ::testing::TestWithParam<OriginCase> {};

TEST_P(Origin, IsWrittenAsABrowserWritesIt) {
  const OriginCase& c = GetParam();
  EXPECT_EQ(web_kokeni(c.address), c.origin);
}

INSTANTIATE_TEST_SUITE_P(Table, Origin, ::testing::ValuesIn(kOrigins),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(AllowedOrigins, AreTheRequestedAddressAndTheDeploymentsPortalEachOnce) {
  const auto portal = web_kokeni(deployment::kPortalAddress);
  ASSERT_TRUE(portal) << "the deployment's portal address has an origin";
  EXPECT_EQ(izinli_kokenler("http://127.0.0.1:8080/demo?x=1"),
            (std::vector<std::string>{"http://127.0.0.1:8080", *portal}));
  EXPECT_EQ(izinli_kokenler(std::string(deployment::kPortalAddress) + "baska/sayfa"),
            std::vector<std::string>{*portal});
  EXPECT_EQ(izinli_kokenler("javascript:alert(1)"), std::vector<std::string>{*portal});
}

TEST(AllowedOrigins, APageCountsByItsNormalisedOrigin) {
  const std::vector<std::string> allowed = {"https://portal.example"};
  EXPECT_TRUE(koken_izinli("https://PORTAL.example:443/x", allowed));
  EXPECT_FALSE(koken_izinli("https://portal.example.evil/", allowed));
  EXPECT_FALSE(koken_izinli("https://portal.example:444/", allowed));
  EXPECT_FALSE(koken_izinli("about:blank", allowed));
}

}  // namespace
}  // namespace lunvar::uyap
