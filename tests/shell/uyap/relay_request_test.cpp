// Which messages of the reader's world the shell turns into calls at the core: the route and method table,
// the body caps, and the sender's frame and origin.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "uyap/relay_request.h"

namespace lunvar::uyap {
namespace {

constexpr const char* kPortal = "https://portal.example/giris";
const std::vector<std::string> kKokenler = {"https://portal.example", "http://127.0.0.1:8080"};

std::string ileti(const char* method, const char* yol) {
  return nlohmann::json{{"method", method}, {"yol", yol}}.dump();
}
std::string ileti(const char* method, const char* yol, const std::string& govde) {
  return nlohmann::json{{"method", method}, {"yol", yol}, {"govde", govde}}.dump();
}

struct RouteCase {
  const char* name;
  std::string json;
  bool accepted;
};

const std::vector<RouteCase> kRoutes = {
    {"get_mod", ileti("GET", "/uyap/mod"), true},
    {"get_komut", ileti("GET", "/uyap/komut"), true},
    {"get_profil", ileti("GET", "/uyap/profil"), true},
    {"get_talimat", ileti("GET", "/uyap/evrak/12345/talimat"), true},
    {"get_talimat_encoded", ileti("GET", "/uyap/evrak/a%20b%C3%A7-_.~/talimat"), true},
    {"get_paket", ileti("GET", "/uyap/evrak/p-17/dosya"), true},
    {"post_paket", ileti("POST", "/uyap/evrak/p-17/dosya", "{}"), false},
    {"paket_encoded_slash", ileti("GET", "/uyap/evrak/..%2F..%2Fhealth/dosya"), false},
    {"paket_no_segment", ileti("GET", "/uyap/evrak//dosya"), false},
    {"paket_other_file", ileti("GET", "/uyap/evrak/p-17/dosya/ek"), false},
    {"post_is_sonuc", ileti("POST", "/uyap/is-sonuc", "{}"), true},
    {"post_evrak_indir", ileti("POST", "/uyap/evrak-indir", "{}"), true},
    {"post_evrak_bilinen", ileti("POST", "/uyap/evrak-bilinen", "{}"), true},
    {"post_veri", ileti("POST", "/uyap/veri", "[]"), true},
    {"post_gozlem", ileti("POST", "/uyap/gozlem/kayit", "{}"), true},
    {"post_empty_body", ileti("POST", "/uyap/veri", ""), true},
    {"get_null_body", R"({"method":"GET","yol":"/uyap/mod","govde":null})", true},
    // Paths off the list, or made to look like one.
    {"health", ileti("GET", "/health"), false},
    {"dot_dot", ileti("GET", "/uyap/../health"), false},
    {"dot_dot_encoded_segment", ileti("GET", "/uyap/evrak/%2E%2E/talimat"), false},
    {"dot_segment", ileti("GET", "/uyap/evrak/./talimat"), false},
    {"double_slash", ileti("GET", "//uyap/mod"), false},
    {"double_slash_inside", ileti("GET", "/uyap//mod"), false},
    {"trailing_slash", ileti("GET", "/uyap/mod/"), false},
    {"query", ileti("GET", "/uyap/mod?x=1"), false},
    {"fragment", ileti("GET", "/uyap/mod#x"), false},
    {"encoded_slash", ileti("GET", "/uyap/evrak/a%2Fb/talimat"), false},
    {"encoded_slash_lower", ileti("GET", "/uyap/evrak/..%2f..%2fhealth/talimat"), false},
    {"encoded_backslash", ileti("GET", "/uyap/evrak/a%5Cb/talimat"), false},
    {"double_encoded", ileti("GET", "/uyap/evrak/a%252Fb/talimat"), false},
    {"broken_escape", ileti("GET", "/uyap/evrak/a%2/talimat"), false},
    {"two_segments", ileti("GET", "/uyap/evrak/a/b/talimat"), false},
    {"empty_segment", ileti("GET", "/uyap/evrak//talimat"), false},
    {"query_in_segment", ileti("GET", "/uyap/evrak/a?b/talimat"), false},
    {"encoded_nul", ileti("GET", "/uyap/evrak/a%00/talimat"), false},
    {"upper_case_path", ileti("GET", "/UYAP/MOD"), false},
    {"absolute_url", ileti("GET", "http://127.0.0.1:8791/uyap/mod"), false},
    {"no_leading_slash", ileti("GET", "uyap/mod"), false},
    {"pair_route", ileti("POST", "/pencere/one-getir/temizle", "{}"), false},
    // Methods: exact, and each route with its own.
    {"lower_case_get", ileti("get", "/uyap/mod"), false},
    {"mixed_case_post", ileti("Post", "/uyap/veri", "[]"), false},
    {"head", ileti("HEAD", "/uyap/mod"), false},
    {"put", ileti("PUT", "/uyap/veri", "[]"), false},
    {"delete", ileti("DELETE", "/uyap/veri"), false},
    {"post_to_get_route", ileti("POST", "/uyap/mod", "{}"), false},
    {"get_to_post_route", ileti("GET", "/uyap/veri"), false},
    {"get_with_body", ileti("GET", "/uyap/mod", "{}"), false},
    // Bodies and shapes.
    {"post_without_body", ileti("POST", "/uyap/veri"), false},
    {"number_body", R"({"method":"POST","yol":"/uyap/veri","govde":5})", false},
    {"object_body", R"({"method":"POST","yol":"/uyap/veri","govde":{"a":1}})", false},
    {"missing_method", R"({"yol":"/uyap/mod"})", false},
    {"missing_path", R"({"method":"GET"})", false},
    {"number_path", R"({"method":"GET","yol":7})", false},
    {"array", R"(["GET","/uyap/mod"])", false},
    {"string", R"("/uyap/mod")", false},
    {"null", "null", false},
    {"not_json", "{method:GET}", false},
    {"empty", "", false},
};

class Route : public ::testing::TestWithParam<RouteCase> {};

TEST_P(Route, IsMadeOnlyWhenOnTheList) {
  const RouteCase& c = GetParam();
  auto cagri = aktarilacak_cagri(WorldMessage{c.json, kPortal, true}, kKokenler);
  ASSERT_EQ(cagri.ok(), c.accepted) << (cagri ? cagri->yol : cagri.error());
  if (!cagri) {
    EXPECT_FALSE(cagri.error().empty());
    return;
  }
  const auto doc = nlohmann::json::parse(c.json);
  EXPECT_EQ(cagri->method, doc.at("method"));
  EXPECT_EQ(cagri->yol, doc.at("yol"));
  EXPECT_EQ(cagri->govde.has_value(), cagri->method == "POST");
  EXPECT_EQ(cagri->ikili_yanit, std::string_view(cagri->yol).ends_with("/dosya")) << "only the package is a file";
  if (cagri->govde) {
    EXPECT_EQ(*cagri->govde, doc.at("govde"));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Route, ::testing::ValuesIn(kRoutes),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

struct CapCase {
  const char* name;
  const char* yol;
  size_t size;
  bool accepted;
};

const std::vector<CapCase> kCaps = {
    {"veri_at_cap", "/uyap/veri", kGovdeSiniri, true},
    {"veri_over_cap", "/uyap/veri", kGovdeSiniri + 1, false},
    {"veri_at_document_cap", "/uyap/veri", kEvrakGovdeSiniri, false},
    {"evrak_indir_over_general_cap", "/uyap/evrak-indir", kGovdeSiniri + 1, true},
    {"evrak_indir_at_cap", "/uyap/evrak-indir", kEvrakGovdeSiniri, true},
    {"evrak_indir_over_cap", "/uyap/evrak-indir", kEvrakGovdeSiniri + 1, false},
};

class BodyCap : public ::testing::TestWithParam<CapCase> {};

TEST_P(BodyCap, HoldsForEachRoute) {
  const CapCase& c = GetParam();
  auto cagri = cekirdek_cagrisi(ileti("POST", c.yol, std::string(c.size, 'a')));
  ASSERT_EQ(cagri.ok(), c.accepted);
  if (cagri) {
    EXPECT_EQ(cagri->govde->size(), c.size);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, BodyCap, ::testing::ValuesIn(kCaps),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(BodyCap, TheDocumentCapHoldsA25MibDocumentAsBase64InJson) {
  constexpr size_t kBelge = size_t{25} << 20;
  EXPECT_GE(kEvrakGovdeSiniri, (kBelge + 2) / 3 * 4 + 4096);
}

struct SenderCase {
  const char* name;
  std::string page_url;
  bool main_frame;
  bool accepted;
};

const std::vector<SenderCase> kSenders = {
    {"portal", "https://portal.example/giris?x=1#y", true, true},
    {"portal_default_port", "https://portal.example:443/", true, true},
    {"portal_upper_case_host", "https://PORTAL.Example/", true, true},
    {"second_origin_with_port", "http://127.0.0.1:8080/sayfa", true, true},
    {"sub_frame", "https://portal.example/", false, false},
    {"look_alike_suffix", "https://portal.example.evil/", true, false},
    {"look_alike_prefix", "https://evilportal.example/", true, false},
    {"subdomain", "https://a.portal.example/", true, false},
    {"user_info_trick", "https://portal.example@evil.example/", true, false},
    {"other_scheme", "http://portal.example/", true, false},
    {"other_port", "https://portal.example:8443/", true, false},
    {"same_host_default_port_of_other", "http://127.0.0.1/sayfa", true, false},
    {"trailing_dot", "https://portal.example./", true, false},
    {"file", "file:///etc/passwd", true, false},
    {"about_blank", "about:blank", true, false},
    {"data", "data:text/html,x", true, false},
    {"empty", "", true, false},
};

class Sender : public ::testing::TestWithParam<SenderCase> {};

TEST_P(Sender, CountsOnlyFromThePortalsTopFrame) {
  const SenderCase& c = GetParam();
  auto cagri = aktarilacak_cagri(WorldMessage{ileti("GET", "/uyap/mod"), c.page_url, c.main_frame}, kKokenler);
  EXPECT_EQ(cagri.ok(), c.accepted) << (cagri ? "" : cagri.error());
}

INSTANTIATE_TEST_SUITE_P(Table, Sender, ::testing::ValuesIn(kSenders),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Sender, NoAllowedOriginAllowsNothing) {
  EXPECT_FALSE(aktarilacak_cagri(WorldMessage{ileti("GET", "/uyap/mod"), kPortal, true}, {}).ok());
}

}  // namespace
}  // namespace lunvar::uyap
