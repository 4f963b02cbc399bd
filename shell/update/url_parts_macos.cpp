/*
 * Reads an address into a libcurl URL handle, then copies scheme and host out of it, giving
 * nullopt as soon as one step fails.
 */
#include "update/url_parts.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>

namespace lunvar {

namespace {
struct UrlFree {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

std::optional<std::string> part(CURLU* u, CURLUPart which) {
  char* text = nullptr;
  if (curl_url_get(u, which, &text, 0) != CURLUE_OK) return std::nullopt;
  std::string out = text;
  // libcurl allocated this text for the caller, so it is copied first and then released with
  // curl_free.
  curl_free(text);
  return out;
}
}  // namespace

std::optional<UrlParts> url_parcala(std::string_view url) {
  std::unique_ptr<CURLU, UrlFree> u(curl_url());
  if (!u || curl_url_set(u.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK) return std::nullopt;
  auto scheme = part(u.get(), CURLUPART_SCHEME);
  auto host = part(u.get(), CURLUPART_HOST);
  if (!scheme || !host) return std::nullopt;
  for (char& c : *scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return UrlParts{*scheme, *host};
}

}  // namespace lunvar
