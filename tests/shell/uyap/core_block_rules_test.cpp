// The UYAP window's content rules: every way a page could address the core's port is blocked, other ports
// are not. The rules' url-filter expressions are evaluated here as ECMAScript expressions, whose meaning
// they share for the subset the rule format allows.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "uyap/core_block_rules.h"

namespace lunvar::uyap {
namespace {

constexpr uint16_t kPort = 8791;

std::vector<nlohmann::json> rules() {
  const auto doc = nlohmann::json::parse(cekirdek_engeli(kPort));
  EXPECT_TRUE(doc.is_array());
  return doc.get<std::vector<nlohmann::json>>();
}

bool blocked(const std::string& url) {
  for (const auto& rule : rules()) {
    if (rule.at("action").at("type") != "block") continue;
    const std::regex filter(rule.at("trigger").at("url-filter").get<std::string>(), std::regex::icase);
    if (std::regex_search(url, filter)) return true;
  }
  return false;
}

TEST(CoreBlockRules, AreBlockRulesOnEveryResourceAndNameThePortForEachLoopbackHost) {
  const auto all = rules();
  ASSERT_FALSE(all.empty());
  for (const auto& rule : all) {
    EXPECT_EQ(rule.at("action").at("type"), "block");
    EXPECT_EQ(rule.at("trigger").size(), 1u) << "no resource type, load type or domain narrows it: " << rule.dump();
  }
  for (const char* host : {"127.0.0.1", "localhost", "localhost.", "[::1]"}) {
    const std::string url = std::string("http://") + host + ":8791/";
    bool named = false;
    for (const auto& rule : all) {
      const std::string filter = rule.at("trigger").at("url-filter");
      named = named || (filter.find(":8791/") != std::string::npos && std::regex_search(url, std::regex(filter)) &&
                        filter.find("[^/]*:") == std::string::npos);
    }
    EXPECT_TRUE(named) << host << " has a rule of its own";
  }
}

class Blocked : public ::testing::TestWithParam<const char*> {};

TEST_P(Blocked, TheCoresPortWhateverTheSchemeHostOrForm) { EXPECT_TRUE(blocked(GetParam())) << GetParam(); }

INSTANTIATE_TEST_SUITE_P(Urls, Blocked,
                         ::testing::Values("http://127.0.0.1:8791/health", "https://127.0.0.1:8791/health",
                                           "ws://127.0.0.1:8791/", "wss://127.0.0.1:8791/olaylar",
                                           "http://localhost:8791/health", "ws://localhost.:8791/",
                                           "http://[::1]:8791/health", "http://0.0.0.0:8791/health",
                                           "http://[::]:8791/", "http://[::ffff:7f00:1]:8791/health",
                                           "http://kullanici:sifre@127.0.0.1:8791/health",
                                           "http://a@b@127.0.0.1:8791/", "HTTP://LOCALHOST:8791/health",
                                           "http://yeniden-baglanan.example:8791/health",
                                           "http://127.0.0.1:8791/?x=:8792/"));

class Reachable : public ::testing::TestWithParam<const char*> {};

TEST_P(Reachable, EverythingElse) { EXPECT_FALSE(blocked(GetParam())) << GetParam(); }

INSTANTIATE_TEST_SUITE_P(Urls, Reachable,
                         ::testing::Values("http://127.0.0.1:8792/", "https://localhost:18791/imza",
                                           "http://127.0.0.1:87910/", "http://localhost:879/",
                                           "https://portal.example/", "https://portal.example/yol?port=:8791/",
                                           "https://portal.example/a:8791/", "http://127.0.0.1/", "http://localhost/"));

TEST(CoreBlockRules, FollowThePort) {
  const std::string rules = cekirdek_engeli(20123);
  EXPECT_NE(rules.find(":20123/"), std::string::npos);
  EXPECT_EQ(rules.find(":8791/"), std::string::npos);
}

}  // namespace
}  // namespace lunvar::uyap
