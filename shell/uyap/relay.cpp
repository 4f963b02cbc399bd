/*
 * Passes the reader's messages on to the core over HTTP. The handler, built once for a window,
 * keeps the token and the allowed origins; for each message it refuses an empty token, has the
 * message checked and turned into a call, then sends that call and maps the outcome to a reply.
 * Refusals and transport failures both come back as status 0 with an error text.
 */
#include "uyap/relay.h"

#include <sodium.h>

#include <utility>

#include "core/agent_port.h"
#include "net/http.h"

namespace lunvar::uyap {

namespace {
constexpr const char* kJetonYok = "pencere jetonu yok";
constexpr const char* kUlasilamadi = "çekirdeğe ulaşılamadı: ";
constexpr const char* kJsonTuru = "application/json";

// `bytes` as standard base64 (with padding).
std::string base64(const std::string& bytes) {
  // The encoded length counts the terminating NUL: 3 bytes give 5 here, cut to 4 characters below.
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}
}  // namespace

WorldReply cekirdege_aktar(CekirdekCagrisi cagri, const std::string& taban, const std::string& token, Clock* saat,
                           std::stop_token stop) {
  HttpRequest req;
  req.method = std::move(cagri.method);
  req.url = taban + cagri.yol;
  req.headers[kPencereJetonuBasligi] = token;
  if (cagri.govde) {
    req.headers["Content-Type"] = kJsonTuru;
    req.body = std::move(*cagri.govde);
    req.has_body = true;
  }
  const bool ikili = cagri.ikili_yanit;
  req.timeout = kAktarimSuresi;
  req.clock = saat;
  req.stop = std::move(stop);
  auto resp = http_istek(req);
  if (!resp) return WorldReply{0, {}, kUlasilamadi + resp.error()};
  return WorldReply{static_cast<int>(resp->status), ikili ? base64(resp->body) : std::move(resp->body), {}};
}

WorldMessageHandler aktarici(std::string token, std::vector<std::string> kokenler, Clock* saat) {
  // The handler owns its token and origins, but `saat` is a bare pointer: a clock passed in must
  // live as long as the handler.
  return [token = std::move(token), kokenler = std::move(kokenler), saat](const WorldMessage& msg,
                                                                         std::stop_token stop) -> WorldReply {
    if (token.empty()) return WorldReply{0, {}, kJetonYok};
    auto cagri = aktarilacak_cagri(msg, kokenler);
    if (!cagri) return WorldReply{0, {}, cagri.error()};
    return cekirdege_aktar(std::move(*cagri), agent_taban(), token, saat, std::move(stop));
  };
}

}  // namespace lunvar::uyap
