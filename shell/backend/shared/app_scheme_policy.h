#pragma once
// What the app scheme `lunvar://localhost/…` answers, decided once for every backend: the embedded pages,
// with their content security policy as a response header, to the application's own windows only. The
// backend hands the engine's request over and turns the answer into the engine's response.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/embedded_assets.h"

namespace lunvar::backend {

enum class SchemeRefusal {
  NotAppWindow,  // the asking view is not one of the application's own windows
  NotFound,      // no such page, or an address outside the app origin
};

struct SchemeAnswer {
  std::optional<ServedPage> page;  // set: serve it
  bool embedded = false;           // the page came from the program itself (not a test page)
  SchemeRefusal refusal = SchemeRefusal::NotFound;
  std::string why;                 // the refusal's text
};

// Extra pages a test build serves (test_hook::test_page); nothing in a normal build.
using ExtraPages = std::function<std::optional<ServedPage>(const std::string& path)>;

// The answer to a request for `uri` (whose path is `path`) from a view that is (`app_window`) or is not one
// of the application's own windows.
SchemeAnswer answer_app_request(bool app_window, std::string_view uri, const std::string& path,
                                const ExtraPages& extra = {});

// The response headers of a served page, in the order they are sent.
std::vector<std::pair<std::string, std::string>> page_headers(const ServedPage& page);

inline constexpr int kServedStatus = 200;

}  // namespace lunvar::backend
