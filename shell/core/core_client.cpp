/*
 * Speaks to the core over loopback HTTP. The base address is built for each call, so a moved port
 * takes effect at once. A caller gets the pair token by passing core_health's document to
 * pair_token_of, and hands it to core_bildir, which sends it as a header.
 */
#include "core/core_client.h"

#include "core/agent_port.h"
#include "net/http.h"

namespace lunvar {

Result<nlohmann::json> core_health(Clock* saat, std::stop_token stop) {
  HttpRequest req;
  req.url = agent_taban() + "/health";
  req.timeout = kCoreCallTimeout;
  req.clock = saat;
  req.stop = std::move(stop);
  auto resp = http_istek(req);
  if (!resp) return err(resp.error());
  // With exceptions off, a parse failure comes back as a discarded value, which the next line
  // turns into an error.
  auto doc = nlohmann::json::parse(resp->body, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return err("sağlık yanıtı JSON değil");
  return doc;
}

std::string pair_token_of(const nlohmann::json& health) {
  if (!health.is_object()) return {};
  auto it = health.find("pair_token");
  return (it != health.end() && it->is_string()) ? it->get<std::string>() : std::string();
}

Status core_bildir(const std::string& path, const std::string& pair_token, const std::optional<nlohmann::json>& body,
                   std::chrono::milliseconds timeout, Clock* saat, std::stop_token stop) {
  HttpRequest req;
  req.method = "POST";
  req.url = agent_taban() + path;
  req.headers["X-MRV-Pair"] = pair_token;
  if (body) {
    req.headers["Content-Type"] = "application/json";
    req.body = body->dump();
    req.has_body = true;
  }
  req.timeout = timeout;
  req.clock = saat;
  req.stop = std::move(stop);
  auto resp = http_istek(req);
  // The HTTP status is not examined, so a refusal by the core still counts as success.
  if (!resp) return err(resp.error());
  return {};
}

}  // namespace lunvar
