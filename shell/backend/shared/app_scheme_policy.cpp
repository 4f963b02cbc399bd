#include "backend/shared/app_scheme_policy.h"

#include "backend/shared/page_bridge.h"
#include "runtime/startup_marks.h"

namespace lunvar::backend {

namespace {
constexpr const char* kPolicyHeader = "Content-Security-Policy";
constexpr const char* kTypeHeader = "Content-Type";
constexpr const char* kNotForThisWindow = "bu pencereye gömülü sayfa verilmez";
constexpr const char* kNoPage = "sayfa yok";

SchemeAnswer refused(SchemeRefusal why, std::string text) {
  SchemeAnswer a;
  a.refusal = why;
  a.why = std::move(text);
  return a;
}
}  // namespace

SchemeAnswer answer_app_request(bool app_window, std::string_view uri, const std::string& path,
                                const ExtraPages& extra) {
  // Any other view that could reach the scheme (a remote page in a window sharing the engine's context, now
  // or after a change) is refused before a byte is served.
  if (!app_window) return refused(SchemeRefusal::NotAppWindow, kNotForThisWindow);
  if (!is_app_page(uri)) return refused(SchemeRefusal::NotFound, kNoPage);
  baslangic_izi("page-asked:" + path);
  auto page = gomulu_sayfa(path);
  if (page) {
    baslangic_izi("page-decoded:" + path);
    SchemeAnswer a;
    a.page = std::move(*page);
    a.embedded = true;
    return a;
  }
  if (extra) {
    if (auto test = extra(path)) {
      SchemeAnswer a;
      a.page = std::move(*test);
      return a;
    }
  }
  return refused(SchemeRefusal::NotFound, page.error());
}

std::vector<std::pair<std::string, std::string>> page_headers(const ServedPage& page) {
  return {{kPolicyHeader, page.content_security_policy}, {kTypeHeader, page.mime}};
}

}  // namespace lunvar::backend
