#include "uyap/core_block_rules.h"

#include <array>
#include <string_view>

#include <nlohmann/json.hpp>

namespace lunvar::uyap {

namespace {
// Hosts as the engines serialise them, as regular expressions of the rule format (which has no alternation,
// hence one rule per host).
constexpr std::array<std::string_view, 7> kGeriDonusAdresleri = {
    R"(127\.0\.0\.1)", R"(0\.0\.0\.0)", "localhost", R"(localhost\.)", R"(\[::1\])", R"(\[::\])", R"(\[::ffff:7f00:1\])",
};
// Any scheme, then optional user information (no "/" or "@" in it) before the host.
constexpr std::string_view kOnEk = "^[a-z]+://([^/@]*@)?";
// Any host the rule does not name: no "/" before the port.
constexpr std::string_view kHerAd = "[^/]*";

nlohmann::json engel(std::string_view host, uint16_t port) {
  std::string filter(kOnEk);
  filter += host;
  filter += ":" + std::to_string(port) + "/";
  return {{"trigger", {{"url-filter", filter}}}, {"action", {{"type", "block"}}}};
}
}  // namespace

std::string cekirdek_engeli(uint16_t port) {
  nlohmann::json rules = nlohmann::json::array();
  for (auto host : kGeriDonusAdresleri) rules.push_back(engel(host, port));
  rules.push_back(engel(kHerAd, port));
  return rules.dump();
}

}  // namespace lunvar::uyap
