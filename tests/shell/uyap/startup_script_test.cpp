// The start-up scripts injected into the UYAP window: the configuration line and the reader in the reader's
// own world, the page-world part (and the observer) in the page's world.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "config/deployment.h"
#include "config/embedded_assets.h"
#include "process/run_tool.h"
#include "uyap/portal_origin.h"
#include "uyap/startup_script.h"
#include "watcher_harness.h"

namespace lunvar::testing {
namespace {

// The configuration line for origins given as their literals.
std::string config_line(const std::string& origin_literals, bool gozlem = false) {
  return "window.__MRV_UYAP_CFG__={kokenler:[" + origin_literals + "],gozlem:" + (gozlem ? "true" : "false") + "};\n";
}

// The literal of the default portal address's origin, as the window built without an address carries it.
std::string default_origin_literal() {
  return *betik_dizgesi(*uyap::web_kokeni(deployment::kPortalAddress));
}

// --- Which page scripts follow the configuration line, by the value of MRV_GOZLEM.

struct ObserverCase {
  const char* name;
  std::optional<std::string> gozlem;
  bool observer;
};

const std::vector<ObserverCase> kObserver = {
    {"unset", std::nullopt, false}, {"one", "1", true},      {"word_true", "true", false},
    {"zero_one", "01", false},      {"empty", "", false},    {"padded", " 1", false},
    {"trailing_newline", "1\n", false},
};

class ObserverSwitch : public ::testing::TestWithParam<ObserverCase> {};

TEST_P(ObserverSwitch, ChoosesThePageScripts) {
  const ObserverCase& c = GetParam();
  WatcherHarness h(c.gozlem);
  h.core.set_health(R"({"uyap":{"open_request":true,"token":"T"}})");
  h.start();
  h.poll();
  auto window = h.app.window("uyap");
  ASSERT_TRUE(window);
  const std::string page = c.observer ? gozlemci_betigi() + "\n" + sayfa_parcasi_betigi() : sayfa_parcasi_betigi();
  EXPECT_EQ(window->desc.init_script, page);
  EXPECT_EQ(window->desc.world_script, config_line(default_origin_literal(), c.observer) + okuyucu_betigi());
}

INSTANTIATE_TEST_SUITE_P(Values, ObserverSwitch, ::testing::ValuesIn(kObserver),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(ObserverSwitchTiming, IsReadEachTimeAWindowIsBuilt) {
  WatcherHarness h("1");
  h.core.set_health(R"({"uyap":{"open_request":true,"token":"T"}})");
  h.start();
  h.poll();
  ASSERT_TRUE(h.app.window("uyap"));
  EXPECT_EQ(h.app.window("uyap")->desc.init_script, gozlemci_betigi() + "\n" + sayfa_parcasi_betigi());

  Environment::set_gozlem("0");
  h.core.set_health(R"({"uyap":{"open_request":false}})");
  h.poll();
  ASSERT_FALSE(h.app.window("uyap"));
  h.core.set_health(R"({"uyap":{"open_request":true,"token":"U"}})");
  h.poll();
  ASSERT_TRUE(h.app.window("uyap"));
  EXPECT_EQ(h.app.window("uyap")->desc.init_script, sayfa_parcasi_betigi());
  EXPECT_EQ(h.app.window("uyap")->desc.world_script, config_line(default_origin_literal()) + okuyucu_betigi());
}

TEST(PageScripts, AreCompiledIn) {
  // The reader is what the window is for; an empty text would open a portal window that reads nothing.
  EXPECT_FALSE(okuyucu_betigi().empty());
  EXPECT_FALSE(gozlemci_betigi().empty());
  EXPECT_FALSE(sayfa_parcasi_betigi().empty());
}

// --- The origin literals: valid JavaScript, the same strings, and nothing that could end a <script> element.
// The line holds nothing else: no token, no core address.

struct TokenCase {
  const char* name;
  std::string token;
};

const std::vector<TokenCase> kTokens = {
    {"plain", "a1b2c3"},
    {"double_quote", "ab\"cd"},
    {"backslash", "ab\\cd\\"},
    {"script_end", "x</script><script>alert(1)</script>"},
    {"quote_backslash_script_end", "\"\\</script>\"\\"},
    {"comment_open_close", "<!--x-->"},
    {"single_quote_and_brace", "'};alert(1);//"},
    {"line_separators", "a\u2028b\u2029c"},
    {"newlines_and_controls", std::string("a\nb\rc\td\x01" "e\x1f" "f\x7f", 12)},
    {"nul_byte", std::string("a\0b", 3)},
    {"turkish_letters_and_emoji", "çığöşüİ—🙂"},
    {"empty", ""},
};

std::string node_reads_config(const std::string& script_file) {
  // The line runs as a classic script with `window` as its global object; the configuration comes back as JSON.
  static const std::string kProbe =
      "const fs=require('fs'),vm=require('vm');const ctx={};ctx.window=ctx;"
      "vm.runInNewContext(fs.readFileSync(process.argv[1],'utf8'),ctx,{filename:'cfg.js'});"
      "process.stdout.write(JSON.stringify(ctx.__MRV_UYAP_CFG__));";
  auto out = run_tool("node", {"-e", kProbe, script_file});
  if (!out) return "node did not start: " + out.error();
  if (!out->success()) return "node failed: " + out->err;
  return out->out;
}

class TokenLiteral : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenLiteral, RunsInAJavaScriptEngineAndKeepsTheOrigins) {
  const TokenCase& c = GetParam();
  const std::string line = yapilandirma_satiri({c.token, "https://portal.example"}, true);

  // Nothing in the line can end a <script> element, open an HTML comment or break the line for an old parser.
  EXPECT_EQ(line.find('<'), std::string::npos) << line;
  EXPECT_EQ(line.find('>'), std::string::npos) << line;
  EXPECT_EQ(line.find("\u2028"), std::string::npos) << line;
  EXPECT_EQ(line.find("\u2029"), std::string::npos) << line;
  EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line, ended by its newline";

  std::string dir = (std::filesystem::temp_directory_path() / "uyap-cfg-XXXXXX").string();
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  const auto file = std::filesystem::path(dir) / "cfg.js";
  {
    std::ofstream(file, std::ios::binary) << line;
  }
  const std::string answer = node_reads_config(file.string());
  std::filesystem::remove_all(dir);
  auto parsed = nlohmann::json::parse(answer, nullptr, false);
  ASSERT_FALSE(parsed.is_discarded()) << answer;
  EXPECT_EQ(parsed, (nlohmann::json{{"kokenler", {c.token, "https://portal.example"}}, {"gozlem", true}}))
      << "the origins and the observer flag, and nothing else";
}

INSTANTIATE_TEST_SUITE_P(Tokens, TokenLiteral, ::testing::ValuesIn(kTokens),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(TokenLiteralJson, IsStillAJsonStringOfTheSameValue) {
  for (const auto& c : kTokens) {
    auto literal = betik_dizgesi(c.token);
    ASSERT_TRUE(literal) << c.name;
    auto parsed = nlohmann::json::parse(*literal, nullptr, false);
    ASSERT_TRUE(parsed.is_string()) << c.name << ": " << *literal;
    EXPECT_EQ(parsed.get<std::string>(), c.token) << c.name;
  }
}

TEST(TokenLiteralJson, TextThatIsNotUtf8IsLeftOut) {
  EXPECT_FALSE(betik_dizgesi("ab\xff"));
  EXPECT_EQ(yapilandirma_satiri({"ab\xff", "https://a.example", "\xe2\x80"}),  // the last a cut-off U+2028
            config_line(R"("https:\u002f\u002fa.example")"));
  EXPECT_EQ(yapilandirma_satiri({}), config_line(""));
}

TEST(ConfigurationLine, ComposedThroughTheWatcherNamesTheRequestedAndTheDeploymentsOriginsAndNoToken) {
  WatcherHarness h;
  const std::string token = "q\"b\\</script>";
  h.core.set_health(nlohmann::json{{"uyap", {{"open_request", true}, {"token", token}, {"url", "http://127.0.0.1:8080/demo"}}}}.dump());
  h.start();
  h.poll();
  auto window = h.app.window("uyap");
  ASSERT_TRUE(window);
  EXPECT_EQ(window->desc.world_script.rfind(
                config_line(R"("http:\u002f\u002f127.0.0.1:8080",)" + default_origin_literal()), 0),
            0u)
      << window->desc.world_script.substr(0, 120);
  EXPECT_EQ(window->desc.world_script.find("q\\\"b"), std::string::npos);
}

}  // namespace
}  // namespace lunvar::testing
