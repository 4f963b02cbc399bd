/*
 * Plays an update server: it answers a manifest request with version, download address and
 * signature, and streams the archive the manifest points to. The settings and two request counters
 * form one JSON document kept in SimDurumu under a single name. New settings must pass
 * `guncelleme_dogrula` before `guncelleme_uygula` merges them, because the answering code converts
 * values without checking their types again. `guncelleme_yaniti` picks the manifest or the archive
 * by path. Each read-change-store of the document runs under `sayac_kilidi`, as SimDurumu locks
 * only single calls.
 */
#include "update_feed.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string_view>

#include "process.h"
#include "routes.h"

namespace core_sim {
namespace {

constexpr const char* kDurumAdi = "guncelleme";
constexpr std::string_view kManifestYolu = "/indir/lunvar/latest.json";
constexpr std::string_view kArsivOnEki = "/indir/lunvar/";
constexpr const char* kVarsayilanPlatform = "linux-x86_64";
constexpr const char* kArsivTuru = "application/gzip";
// The archive goes out in blocks: a 200 MiB archive must not sit in this process's memory.
constexpr std::size_t kBlok = 256 * 1024;
// A signature file is a few hundred bytes; anything much larger is not one.
constexpr std::uintmax_t kImzaSiniri = 64 * 1024;

// The counters are read and written together with the feed.
std::mutex& sayac_kilidi() {
  // Taken before the mutex inside SimDurumu, never the other way round.
  static std::mutex m;
  return m;
}

// Three bytes become four characters, and a remainder is padded with '='. "Ma" gives n = 0x4D6100,
// whose leading six-bit groups 19, 22 and 4 make "TWE", then "=" is added; "M" alone gives "TQ==".
std::string base64(std::string_view veri) {
  static constexpr char kAbece[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string cikti;
  cikti.reserve((veri.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two bytes.
  for (; i + 2 < veri.size(); i += 3) {
    // The casts matter: a plain char of 0x80 or more may be negative, and its sign bits would
    // spill over the other bytes.
    const unsigned n = (static_cast<unsigned char>(veri[i]) << 16) | (static_cast<unsigned char>(veri[i + 1]) << 8) |
                       static_cast<unsigned char>(veri[i + 2]);
    for (int k = 18; k >= 0; k -= 6) cikti += kAbece[(n >> k) & 63];
  }
  if (const std::size_t kalan = veri.size() - i; kalan > 0) {
    unsigned n = static_cast<unsigned char>(veri[i]) << 16;
    if (kalan == 2) n |= static_cast<unsigned char>(veri[i + 1]) << 8;
    cikti += kAbece[(n >> 18) & 63];
    cikti += kAbece[(n >> 12) & 63];
    cikti += kalan == 2 ? kAbece[(n >> 6) & 63] : '=';
    cikti += '=';
  }
  return cikti;
}

std::string simdi_rfc3339() {
  const std::time_t t = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&t, &utc);
  char metin[32];
  (void)std::strftime(metin, sizeof metin, "%Y-%m-%dT%H:%M:%SZ", &utc);  // 20 characters always fit
  return metin;
}

// Last path component only: "/srv/x/app.tar.gz" gives "app.tar.gz". A missing path or one ending
// in "/" gives an empty name, which `guncelleme_yaniti` turns away.
std::string arsiv_adi(const json& f) {
  return std::filesystem::path(f.value("arsiv", std::string())).filename().string();
}

// The signature as the manifest carries it: Base64 of the signature file.
std::optional<std::string> imza_metni(const json& f, std::string& hata) {
  // Inserted as given, so it must already be in the encoded form; only the content of a signature
  // file is encoded here.
  if (f.contains("imza")) return f["imza"].get<std::string>();
  const std::string yol = f.value("imza_dosyasi", std::string());
  std::error_code ec;
  const auto boyut = std::filesystem::file_size(yol, ec);
  if (ec || boyut > kImzaSiniri) {
    hata = "imza dosyası okunamadı: " + yol;
    return std::nullopt;
  }
  std::ifstream girdi(yol, std::ios::binary);
  std::ostringstream icerik;
  icerik << girdi.rdbuf();
  // Inserting from rdbuf() does not change the state of `girdi`, so this catches a file whose size
  // could be read but which could not be opened.
  if (!girdi.good() && !girdi.eof()) {
    hata = "imza dosyası okunamadı: " + yol;
    return std::nullopt;
  }
  return base64(icerik.str());
}

void manifest_yanitla(SimDurumu& d, const httplib::Request& req, httplib::Response& res) {
  json f;
  {
    // Two simultaneous requests would otherwise read the same `kez` and both use the last turn.
    std::lock_guard k(sayac_kilidi());
    f = d.ek_durum(kDurumAdi);
    if (!f.is_object()) {
      res.status = 204;
      return;
    }
    f["manifest_sayisi"] = f.value("manifest_sayisi", 0) + 1;
    // With `kez` 1 the first request lowers it to 0 and is served; the second finds 0 and gets
    // 204. Both raise `manifest_sayisi`, and a request that ends in an error below has used a turn
    // too.
    const bool tukendi = f.contains("kez") && f["kez"].get<int>() <= 0;
    if (!tukendi && f.contains("kez")) f["kez"] = f["kez"].get<int>() - 1;
    d.ek_durum_ayarla(kDurumAdi, f);
    if (tukendi) {
      res.status = 204;
      return;
    }
  }
  // Checked before completeness, so a feed that should only return a given status needs no
  // version, archive or signature.
  if (f.contains("manifest_durum")) {
    hata_yanit(res, f["manifest_durum"].get<int>(), "Güncelleme sunucusu bu yanıtı vermeye ayarlandı.");
    return;
  }
  if (!f.contains("surum") || !f.contains("arsiv") || (!f.contains("imza") && !f.contains("imza_dosyasi"))) {
    hata_yanit(res, 503, "Güncelleme beslemesi eksik: surum, arsiv ve imza (ya da imza_dosyasi) gerekir.");
    return;
  }
  std::string hata;
  const auto imza = imza_metni(f, hata);
  if (!imza) {
    hata_yanit(res, 503, hata);
    return;
  }
  // The default address leads back to the port this request came in on, with the same file name
  // that `guncelleme_yaniti` compares.
  const std::string adres = f.contains("url") ? f["url"].get<std::string>()
                                              : "http://127.0.0.1:" + std::to_string(req.local_port) +
                                                    std::string(kArsivOnEki) + arsiv_adi(f);
  const std::string surum = f["surum"].get<std::string>();
  json platformlar = json::object();
  platformlar[f.value("platform", std::string(kVarsayilanPlatform))] = {{"url", adres}, {"signature", *imza}};
  json_yanit(res, 200,
             {{"version", surum},
              {"notes", f.value("notlar", "Morvena Lunvar " + surum)},
              {"pub_date", f.value("pub_date", simdi_rfc3339())},
              {"platforms", platformlar}});
  satir_yaz("core-sim: güncelleme bildirildi: " + surum);
}

// Relies on `guncelleme_yaniti` having found `arsiv` in the feed. The counter goes up before the
// file is opened, so failed attempts count as well.
void arsiv_yanitla(SimDurumu& d, httplib::Response& res) {
  json f;
  {
    std::lock_guard k(sayac_kilidi());
    f = d.ek_durum(kDurumAdi);
    f["arsiv_sayisi"] = f.value("arsiv_sayisi", 0) + 1;
    d.ek_durum_ayarla(kDurumAdi, f);
  }
  const std::string yol = f["arsiv"].get<std::string>();
  const int fd = ::open(yol.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st{};
  // fstat looks at the opened descriptor, so the size and type belong to the very file that will
  // be sent. Directories and devices are refused.
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) ::close(fd);
    hata_yanit(res, 404, "Güncelleme arşivi bulunamadı.");
    return;
  }
  // The provider runs after this function has returned, so the descriptor must live as long as the
  // callback. std::function needs a copyable callable, hence shared ownership; the last copy
  // closes the file.
  auto dosya = std::shared_ptr<int>(new int(fd), [](int* p) {
    ::close(*p);
    delete p;
  });
  const std::size_t boyut = static_cast<std::size_t>(st.st_size);
  // A tampered download: one byte in the middle changed, the length unchanged.
  const bool bozuk = f.value("bozuk", false);
  const std::size_t bozuk_konum = boyut / 2;
  res.set_content_provider(
      boyut, kArsivTuru, [dosya, bozuk, bozuk_konum](std::size_t konum, std::size_t uzunluk, httplib::DataSink& sink) {
        std::string blok(std::min(uzunluk, kBlok), '\0');
        // pread takes its offset from the caller, so no file position has to be kept between
        // blocks. A short read is fine, as only the bytes sent move the next offset.
        const ssize_t n = ::pread(*dosya, blok.data(), blok.size(), static_cast<off_t>(konum));
        // An error, or a file that shrank after its size was announced, aborts the transfer.
        if (n <= 0) return false;
        blok.resize(static_cast<std::size_t>(n));
        // Only the block containing the position is altered. For a 1 MiB file sent in full blocks
        // that is offset 524288, the first byte of the third block.
        if (bozuk && bozuk_konum >= konum && bozuk_konum < konum + blok.size()) blok[bozuk_konum - konum] ^= 0x01;
        return sink.write(blok.data(), blok.size());
      });
  satir_yaz("core-sim: güncelleme arşivi gönderiliyor (" + std::to_string(boyut) + " bayt" +
            (bozuk ? ", bozuk" : "") + ")");
}

}  // namespace

// Returns an empty string when the value is acceptable, otherwise the message. Unknown keys are
// refused, which also keeps callers from setting the two counters.
std::string guncelleme_dogrula(const json& deger) {
  if (deger.is_null() || (deger.is_boolean() && !deger.get<bool>())) return {};
  if (!deger.is_object()) return "guncelleme false, null ya da bir nesne olmalı";
  for (const auto& [k, v] : deger.items()) {
    if (k == "surum" || k == "arsiv" || k == "imza" || k == "imza_dosyasi" || k == "notlar" || k == "pub_date" ||
        k == "platform" || k == "url") {
      if (!v.is_string() || v.get<std::string>().empty()) return "guncelleme." + k + " boş olmayan bir metin olmalı";
    } else if (k == "kez") {
      // The upper limit also guarantees that the later get<int>() fits.
      if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 1000000) {
        return "guncelleme.kez 0 ya da daha büyük bir tamsayı olmalı";
      }
    } else if (k == "manifest_durum") {
      if (!v.is_number_integer() || v.get<long long>() < 200 || v.get<long long>() > 599) {
        return "guncelleme.manifest_durum 200–599 arası bir tamsayı olmalı";
      }
    } else if (k == "bozuk") {
      if (!v.is_boolean()) return "guncelleme.bozuk true ya da false olmalı";
    } else {
      return "guncelleme içinde bilinmeyen anahtar: " + k;
    }
  }
  // Placed after the loop, which has by then established that `arsiv` is a string.
  if (deger.contains("arsiv") && !std::filesystem::path(deger["arsiv"].get<std::string>()).is_absolute()) {
    return "guncelleme.arsiv mutlak bir yol olmalı";
  }
  return {};
}

// Merges into the running feed: keys not given keep their values, counters included, so {"kez": 2}
// alone grants two more manifests. As null members are refused by the validation, settings such as
// `manifest_durum` go away only by switching the feed off, which drops the counters too.
void guncelleme_uygula(SimDurumu& d, const json& deger) {
  std::lock_guard k(sayac_kilidi());
  if (!deger.is_object()) {
    d.ek_durum_ayarla(kDurumAdi, nullptr);
    satir_yaz("core-sim: güncelleme beslemesi kapalı");
    return;
  }
  json f = d.ek_durum(kDurumAdi);
  if (!f.is_object()) f = json::object();
  // One signature source at a time: the one given last.
  if (deger.contains("imza")) f.erase("imza_dosyasi");
  if (deger.contains("imza_dosyasi")) f.erase("imza");
  // If both signature keys arrive together, both are stored and `imza_metni` prefers `imza`.
  for (const auto& [anahtar, v] : deger.items()) f[anahtar] = v;
  d.ek_durum_ayarla(kDurumAdi, f);
  satir_yaz("core-sim: güncelleme beslemesi: " + f.value("surum", std::string("(sürüm yok)")) +
            (f.value("bozuk", false) ? ", bozuk arşiv" : ""));
}

// False means the request was not answered and `res` is untouched. HEAD is handled like GET and
// therefore counts as well.
bool guncelleme_yaniti(SimDurumu& d, const httplib::Request& req, httplib::Response& res) {
  const std::string yontem = req.method == "HEAD" ? "GET" : req.method;
  if (yontem != "GET" || !req.path.starts_with(kArsivOnEki)) return false;
  if (req.path == kManifestYolu) {
    manifest_yanitla(d, req, res);
    return true;
  }
  const json f = d.ek_durum(kDurumAdi);
  // The path is only compared with the configured name; the file opened is the one named in the
  // feed, not one built from the request.
  if (!f.is_object() || !f.contains("arsiv") || arsiv_adi(f).empty() ||
      req.path.substr(kArsivOnEki.size()) != arsiv_adi(f)) {
    return false;
  }
  arsiv_yanitla(d, res);
  return true;
}

}  // namespace core_sim
