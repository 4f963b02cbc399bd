#include "routes.h"

#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>

#include "control.h"
#include "cors.h"
#include "endpoints.h"
#include "host_check.h"
#include "process.h"

namespace core_sim {
namespace {

// Enough workers for a few hanging requests while control calls and page polls still get through.
constexpr std::size_t kIsciSayisi = 32;
constexpr const char* kOnKontrolOmru = "600";
constexpr std::size_t kKayitGovdeSiniri = 64 * 1024;
constexpr std::string_view kSaglikYolu = "/health";

// Whether our handler saw the request: the server refuses some requests itself (a POST without
// Content-Length gets 400), and those must reach the record too.
thread_local bool t_isleyici_gordu = false;

bool denetim_yolu(const std::string& yol) { return yol.starts_with(kDenetimOnEki); }

// UYAP script endpoints carry the window token; the shell's two UYAP notices carry the pair token.
bool pencere_korumali(const std::string& yol) {
  return yol.starts_with("/uyap/") && yol != "/uyap/kapat" && yol != "/uyap/pencere";
}

bool degistiren(const std::string& yontem) {
  return yontem == "POST" || yontem == "PUT" || yontem == "PATCH" || yontem == "DELETE";
}

// Requests that carry a PIN or replace or delete a vault name the vault they were meant for: `profil` in the
// JSON body, or in the query for the restore upload (its body is the file). One meant for another vault than
// the one served now (the page switched, or was switched, while the lawyer typed) is refused before the PIN
// is used. A request that names no vault is served as before.
bool kasa_istegi(const httplib::Request& req) {
  static constexpr std::string_view kYollar[] = {"/eimza5975/unlock", "/eimza5975/kasa-kur", "/eimza5975/kasa-bagla",
                                                 "/kasa/tam-yedek", "/kasa/sil", "/kasa/tam-geri-yukle"};
  if (req.method != "POST") return false;
  for (auto y : kYollar) {
    if (req.path == y) return true;
  }
  return false;
}

std::string istegin_kasasi(const httplib::Request& req) {
  if (req.path == "/kasa/tam-geri-yukle") return req.get_param_value("profil");
  const json g = json::parse(req.body, nullptr, false);
  if (!g.is_object()) return {};
  const auto it = g.find("profil");
  return it != g.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

bool baska_kasa_icin(const SimDurumu& d, const httplib::Request& req) {
  if (!kasa_istegi(req)) return false;
  const std::string istenen = istegin_kasasi(req);
  return !istenen.empty() && istenen != d.saglik().value("profil", std::string{});
}

// Compares in time independent of where the strings differ.
bool belirtec_esit(const std::string& gelen, const std::string& beklenen) {
  if (beklenen.empty() || gelen.size() != beklenen.size()) return false;
  unsigned char fark = 0;
  for (std::size_t i = 0; i < gelen.size(); ++i) fark |= static_cast<unsigned char>(gelen[i] ^ beklenen[i]);
  return fark == 0;
}

json kayit_girisi(const httplib::Request& req) {
  json basliklar = json::object();
  for (const auto& [ad, deger] : req.headers) {
    // The server adds the peer's address as pseudo headers; they were not sent.
    if (ad == "REMOTE_ADDR" || ad == "REMOTE_PORT" || ad == "LOCAL_ADDR" || ad == "LOCAL_PORT") continue;
    std::string kucuk = ad;
    for (char& c : kucuk) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (basliklar.contains(kucuk)) {
      basliklar[kucuk] = basliklar[kucuk].get<std::string>() + ", " + deger;
    } else {
      basliklar[kucuk] = deger;
    }
  }
  json sorgu = json::object();
  for (const auto& [ad, deger] : req.params) sorgu[ad] = deger;
  const json govde = json::parse(req.body, nullptr, false);
  // A backup upload may be large: the record keeps its size and only the beginning of the body.
  const bool kesik = req.body.size() > kKayitGovdeSiniri;
  const auto simdi = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  return {{"zaman_ms", simdi.count()},
          {"yontem", req.method},
          {"yol", req.path},
          {"hedef", req.target},
          {"sorgu", sorgu},
          {"basliklar", basliklar},
          {"govde", kesik ? req.body.substr(0, kKayitGovdeSiniri) : req.body},
          {"govde_boyut", req.body.size()},
          {"json", govde.is_discarded() ? json(nullptr) : govde},
          {"durum", 0}};
}

int port_of(const sockaddr_storage& a) {
  if (a.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
  if (a.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
  return -1;
}

// The server does not hand its connection to handlers; find it among our descriptors by its two ports.
int soket_bul(const httplib::Request& req) {
  DIR* dizin = opendir("/proc/self/fd");
  if (dizin == nullptr) return -1;
  int bulunan = -1;
  while (const dirent* e = readdir(dizin)) {  // NOLINT(concurrency-mt-unsafe): a stream of this call's own; only a stream shared between threads races
    char* son = nullptr;
    const long fd = std::strtol(e->d_name, &son, 10);
    if (son == e->d_name || *son != '\0' || fd == dirfd(dizin)) continue;
    sockaddr_storage a{};
    socklen_t n = sizeof a;
    if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&a), &n) != 0) continue;
    if (port_of(a) != req.local_port) continue;
    n = sizeof a;
    if (getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&a), &n) != 0) continue;
    if (port_of(a) != req.remote_port) continue;
    bulunan = static_cast<int>(fd);
    break;
  }
  closedir(dizin);
  return bulunan;
}

bool istemci_gitti(int fd) {
  pollfd p{fd, POLLRDHUP, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void on_kontrol_yaniti(const httplib::Request& req, httplib::Response& res, bool koken_uygun) {
  if (!koken_uygun) {
    hata_yanit(res, 403, "Bu kökenden gelen istek kabul edilmez.");
    return;
  }
  res.status = 204;
  res.set_header("Access-Control-Allow-Methods", std::string(kIzinliYontemler));
  res.set_header("Access-Control-Allow-Headers", std::string(kIzinliBasliklar));
  res.set_header("Access-Control-Max-Age", kOnKontrolOmru);
  // Chromium asks public pages (the portal) for leave to reach a loopback address.
  if (req.get_header_value("Access-Control-Request-Private-Network") == "true") {
    res.set_header("Access-Control-Allow-Private-Network", "true");
  }
}

// Exactly one Host header naming this core: a browser always sends one, so none or two is no browser of ours.
bool adres_bizim(const httplib::Request& req) {
  return req.get_header_value_count("Host") == 1 && host_bizim(req.get_header_value("Host"), req.local_port);
}

// Answers one request; `sira` gets its record entry (0 for control requests, which are not recorded).
void istegi_yanitla(SimDurumu& d, const httplib::Request& req, httplib::Response& res, std::uint64_t& sira) {
  const bool denetim = denetim_yolu(req.path);
  if (!denetim) sira = d.kaydet(kayit_girisi(req));
  // Before anything else, control calls included: a rebound name is a foreign site on our socket.
  if (!adres_bizim(req)) {
    hata_yanit(res, 421, "Bu istek bu çekirdeğe yöneltilmemiş (Host).");
    return;
  }

  const bool koken_var = req.has_header("Origin");
  const std::string koken = req.get_header_value("Origin");
  const bool koken_uygun = !koken_var || koken_izinli(koken, d.ek_kokenler());
  // Answers depend on the Origin (CORS headers, the health answer's tokens).
  res.set_header("Vary", "Origin");
  if (koken_var && koken_uygun) res.set_header("Access-Control-Allow-Origin", koken);

  if (denetim) {
    if (req.method == "OPTIONS") {
      on_kontrol_yaniti(req, res, koken_uygun);
    } else if (!koken_uygun && degistiren(req.method)) {
      hata_yanit(res, 403, "Bu kökenden gelen istek kabul edilmez.");
    } else {
      denetim_isle(d, req, res);
    }
    return;
  }

  if (d.askida()) {
    int fd = -2;
    const bool devam = d.askida_bekle([&] {
      if (fd == -2) fd = soket_bul(req);
      return fd >= 0 && istemci_gitti(fd);
    });
    if (!devam) {
      // The client gave up; nothing is done on its behalf and nobody reads this.
      res.status = 503;
      return;
    }
  }

  if (req.method == "OPTIONS") {
    on_kontrol_yaniti(req, res, koken_uygun);
    return;
  }
  // A page of a foreign site may send simple requests without a preflight: it changes nothing here.
  if (!koken_uygun && degistiren(req.method)) {
    hata_yanit(res, 403, "Bu kökenden gelen istek kabul edilmez.");
    return;
  }

  const auto kontrol = d.kontroller();
  if (pencere_korumali(req.path)) {
    if (kontrol.uyap && !belirtec_esit(req.get_header_value("X-MRV-Uyap"), d.pencere_belirteci())) {
      hata_yanit(res, 403, "UYAP penceresi eşleşmesi geçersiz.");
      return;
    }
  } else if (degistiren(req.method)) {
    if (kontrol.pair && !belirtec_esit(req.get_header_value("X-MRV-Pair"), d.pair_belirteci())) {
      hata_yanit(res, 403, "Eşleşme belirteci geçersiz.");
      return;
    }
  }

  if (baska_kasa_icin(d, req)) {
    hata_yanit(res, 409,
               {{"kod", "KASA_DEGISTI"},
                {"mesaj", "Bu istek başka bir kasa içindi; pencere bu arada başka bir kasaya geçti. PIN kullanılmadı."}});
    return;
  }

  const std::string yontem = req.method == "HEAD" ? "GET" : req.method;
  if (auto hazir = d.hazir_yanit_al(yontem, req.path)) {
    res.status = hazir->durum;
    res.set_content(hazir->govde, hazir->icerik_turu);
  } else if (!yerlesik_yanit(d, req, res)) {
    hata_yanit(res, 404, "Bulunamadı: " + req.path);
  }
  if (req.path == kSaglikYolu) {
    // The tokens are for the shell and its own pages; whatever answer was scripted, no other origin sees them.
    res.set_header("Cache-Control", "no-store");
    if (koken_var && koken != kUygulamaKokeni) res.body = belirtecsiz_saglik(res.body);
  }
}

void istegi_isle(SimDurumu& d, const httplib::Request& req, httplib::Response& res) {
  t_isleyici_gordu = true;
  std::uint64_t sira = 0;
  istegi_yanitla(d, req, res, sira);
  // The status goes into the record before the answer leaves, so a client that reads the record right
  // after its answer always finds it.
  if (sira != 0) d.kayit_durumu(sira, res.status);
}

}  // namespace

void json_yanit(httplib::Response& res, int durum, const json& govde) {
  res.status = durum;
  res.set_content(json_yaz(govde), "application/json");
}

void hata_yanit(httplib::Response& res, int durum, const json& detay) {
  json_yanit(res, durum, {{"detail", detay}});
}

void soket_secenekleri_kur(httplib::Server& sunucu) {
  // The library's default shares the port with any later listener (SO_REUSEPORT); a core must own it,
  // so that a second core or the shell's port probe sees it taken.
  sunucu.set_socket_options([](socket_t s) {
    int evet = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &evet, sizeof evet);
  });
}

void yollari_kur(httplib::Server& sunucu, SimDurumu& durum) {
  sunucu.new_task_queue = [] { return new httplib::ThreadPool(kIsciSayisi); };
  const auto isle = [&durum](const httplib::Request& req, httplib::Response& res) {
    istegi_isle(durum, req, res);
  };
  const std::string hepsi = ".*";
  sunucu.Get(hepsi, isle);
  sunucu.Post(hepsi, isle);
  sunucu.Put(hepsi, isle);
  sunucu.Patch(hepsi, isle);
  sunucu.Delete(hepsi, isle);
  sunucu.Options(hepsi, isle);
  // A request without Content-Length or chunked body has an empty body (HTTP/1.1), but the library would
  // wait for the connection to close and then refuse it; answer such requests before it reads.
  sunucu.set_pre_routing_handler([&durum](const httplib::Request& req, httplib::Response& res) {
    if (!degistiren(req.method) || req.has_header("Content-Length") || req.has_header("Transfer-Encoding")) {
      return httplib::Server::HandlerResponse::Unhandled;
    }
    istegi_isle(durum, req, res);
    return httplib::Server::HandlerResponse::Handled;
  });
  sunucu.set_logger([&durum](const httplib::Request& req, const httplib::Response& res) {
    if (!t_isleyici_gordu && !denetim_yolu(req.path)) {
      json giris = kayit_girisi(req);
      giris["durum"] = res.status;
      durum.kaydet(std::move(giris));
    }
    t_isleyici_gordu = false;
    yanit_yazildi();
  });
  sunucu.set_exception_handler([](const httplib::Request&, httplib::Response& res, const std::exception_ptr&) {
    hata_yanit(res, 500, "core-sim iç hatası");
  });
}

}  // namespace core_sim
