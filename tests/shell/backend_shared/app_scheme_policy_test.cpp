// The app scheme's answers: who is served, what, with which headers; everything else refused with its kind.
#include "backend/shared/app_scheme_policy.h"

#include <gtest/gtest.h>

namespace lunvar::backend {
namespace {

// This page exists, so when the first case below is refused, only the window can be the reason.
constexpr const char* kIndex = "lunvar://localhost/index.html";

TEST(AppSchemePolicy, RefusesEveryRequestThatIsNotAnAppWindowsOwnPage) {
  struct Case {
    bool app_window;
    const char* uri;
    const char* path;
    SchemeRefusal refusal;
  };
  // The last four cases come from an app window, so they get past the window check and are refused
  // for the address or path. "localhostx" shows that the host must match whole, not by its
  // beginning.
  const Case cases[] = {
      {false, kIndex, "/index.html", SchemeRefusal::NotAppWindow},          // a remote page's view
      {true, "lunvar://localhostx/index.html", "/index.html", SchemeRefusal::NotFound},  // another host
      {true, "lunvar://evil/index.html", "/index.html", SchemeRefusal::NotFound},
      {true, "lunvar://localhost/yok.html", "/yok.html", SchemeRefusal::NotFound},     // no such page
      {true, "lunvar://localhost/test/x.html", "/test/x.html", SchemeRefusal::NotFound},  // no test pages here
  };
  for (const auto& c : cases) {
    const auto a = answer_app_request(c.app_window, c.uri, c.path);
    EXPECT_FALSE(a.page.has_value()) << c.uri;
    EXPECT_EQ(a.refusal, c.refusal) << c.uri;
    EXPECT_FALSE(a.why.empty()) << c.uri;
  }
}

TEST(AppSchemePolicy, ServesTheEmbeddedPageWithItsPolicyThenItsTypeAsHeaders) {
  // The page must be present before its fields are read, hence the ASSERT on the next line, which
  // ends the test instead of reading an empty optional.
  const auto a = answer_app_request(true, kIndex, "/index.html");
  ASSERT_TRUE(a.page.has_value());
  EXPECT_TRUE(a.embedded);
  EXPECT_EQ(a.page->content_security_policy, sayfa_politikasi("/index.html"));
  EXPECT_NE(a.page->body.find("<html"), std::string::npos);
  const auto headers = page_headers(*a.page);
  ASSERT_EQ(headers.size(), 2U);
  EXPECT_EQ(headers[0], std::make_pair(std::string("Content-Security-Policy"), a.page->content_security_policy));
  EXPECT_EQ(headers[1], std::make_pair(std::string("Content-Type"), a.page->mime));
}

// The counter shows when the extra lookup is reached, which the answers alone would not tell.
TEST(AppSchemePolicy, ExtraPagesComeAfterTheEmbeddedOnesAndOnlyForAppWindows) {
  int asked = 0;
  const ExtraPages extra = [&asked](const std::string& path) -> std::optional<ServedPage> {
    ++asked;
    if (path != "/test/sayfa.html") return std::nullopt;
    return ServedPage{"text/html", "<p>test</p>", "default-src 'none'"};
  };
  const auto test = answer_app_request(true, "lunvar://localhost/test/sayfa.html", "/test/sayfa.html", extra);
  ASSERT_TRUE(test.page.has_value());
  EXPECT_FALSE(test.embedded);
  EXPECT_EQ(test.page->body, "<p>test</p>");

  // The lookup knows nothing of this path, so an embedded answer shows that the embedded pages do
  // not depend on it.
  const auto embedded = answer_app_request(true, kIndex, "/index.html", extra);
  EXPECT_TRUE(embedded.embedded);
  const auto remote = answer_app_request(false, "lunvar://localhost/test/sayfa.html", "/test/sayfa.html", extra);
  EXPECT_EQ(remote.refusal, SchemeRefusal::NotAppWindow);
  // Only the first request got as far as the lookup. The embedded page was found before it, and
  // the remote view was refused before it, though the path it asked for is one the lookup would
  // have served.
  EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace lunvar::backend
