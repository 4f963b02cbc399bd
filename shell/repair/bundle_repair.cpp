/*
 * Finds the bundle from the running executable and takes it through a fixed sequence of checks,
 * ending early when it sits on a mounted image, when the core file is missing or when that file
 * resolves outside the bundle. Only past these gates are the execute bits, the quarantine mark and
 * the signature changed, in that order. Outcomes go to the log, while conditions the user must act
 * on go to the single note, where a later one replaces an earlier one. The settings are shared
 * behind a mutex, and each run works on its own copy.
 */
#include "repair/bundle_repair.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>

#include "paths/gunluk.h"
#include "paths/kabuk_ciktisi.h"
#include "process/system_tools.h"
#include "repair/bundle_path.h"
#include "repair/mac_not.h"
#include "runtime/app_handle.h"

namespace lunvar {

namespace fs = std::filesystem;

namespace {

constexpr const char* kBirimler = "/Volumes/";
constexpr std::string_view kTranslocation = "/AppTranslocation/";
constexpr const char* kKarantina = "com.apple.quarantine";
constexpr std::string_view kAdHoc = "Signature=adhoc";
#ifdef __APPLE__
constexpr bool kPaketDisiSatiri = true;
#else
constexpr bool kPaketDisiSatiri = false;
#endif

constexpr const char* kPaketYok = "[mac] paket yolu çözülemedi (geliştirme koşumu) — onarım atlandı.";
constexpr const char* kPaket = "[mac] paket: ";
constexpr const char* kTranslocationSatiri =
    "[mac] uygulama App Translocation kopyasindan calisiyor (Uygulamalar'a tasinmamis).";
constexpr const char* kTranslocationNotu =
    "Uygulama macOS'un geçici (salt okunur) kopyasından çalışıyor; bu yüzden güvenlik çekirdeği başlatılamıyor "
    "olabilir. Uygulamayı kapatın, simgeyi Uygulamalar klasörüne sürükleyin ve oradan açın.";
constexpr const char* kDmgSatiri = "[mac] HATA: uygulama /Volumes altından (dmg içinden) çalışıyor — çekirdek başlatılamaz.";
constexpr const char* kDmgNotu =
    "Uygulama, indirdiğiniz disk görüntüsünün (.dmg) İÇİNDEN çalışıyor. Bu birim salt okunur olduğu için güvenlik "
    "çekirdeği başlatılamaz. Uygulamayı kapatın, simgeyi Uygulamalar klasörüne sürükleyin ve oradan açın.";
constexpr const char* kCekirdekYok = "[mac] HATA: çekirdek ikilisi pakette yok: ";
constexpr const char* kCekirdekYokNotu =
    "Paketin içinde güvenlik çekirdeği dosyası bulunamadı; kurulum eksik inmiş olabilir. Uygulamayı silip indirme "
    "sayfasından yeniden kurun.";
constexpr const char* kCekirdekDisarida = "[mac] HATA: çekirdek ikilisi paketin dışındaki bir dosyayı gösteriyor: ";
constexpr const char* kCekirdekDisaridaSonu = " — izne, karantinaya ve imzaya dokunulmadı.";
constexpr const char* kCekirdekDisaridaNotu =
    "Paketin içindeki güvenlik çekirdeği dosyası paketin dışındaki bir dosyayı gösteriyor; kurulum bozulmuş "
    "olabilir. Uygulamayı silip indirme sayfasından yeniden kurun.";
constexpr const char* kIzinVerildi = "[mac] çekirdek ikilisine çalıştırma izni verildi.";
constexpr const char* kIzinVerilemedi = "[mac] çekirdek ikilisine çalıştırma izni verilemedi: ";
constexpr const char* kKarantinaSilindiMi = "[mac] karantina silindi mi: ";
constexpr const char* kKarantinaNotu =
    "macOS karantina işareti kaldırılamadı (uygulama yazılamaz bir konumda olabilir). Uygulamayı Uygulamalar "
    "klasörüne taşıyıp yeniden açın.";
constexpr const char* kKarantinaYok = "[mac] karantina işareti yok.";
constexpr const char* kGercekKimlik = "[mac] paket gerçek kimlikle imzalı — imzaya dokunulmadı.";
constexpr const char* kImzaGecerli = "[mac] çekirdek imzası geçerli.";
constexpr const char* kYenidenImzalandiMi = "[mac] çekirdek yeniden ad-hoc imzalandı mı: ";

std::mutex ayar_mu;
// Guarded by ayar_mu; empty until the first run needs it or a test sets it.
std::optional<OnarimAyarlari> ayarli;

// Returns a copy, so the lock is not held while the external tools run.
OnarimAyarlari ayarlar() {
  std::lock_guard lock(ayar_mu);
  if (!ayarli) ayarli = varsayilan_onarim_ayarlari();
  return *ayarli;
}

std::string_view kirp(std::string_view s) {
  const auto bosluk = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!s.empty() && bosluk(s.front())) s.remove_prefix(1);
  while (!s.empty() && bosluk(s.back())) s.remove_suffix(1);
  return s;
}

// Joins the success flag and the trimmed output for one log line: {true, "ok\n"} becomes "true
// ok".
std::string sonuc_metni(const std::pair<bool, std::string>& r) {
  return std::string(r.first ? "true" : "false") + " " + std::string(kirp(r.second));
}

// Where the core file really is, when that lies outside the bundle (a symbolic link leading out, the core's
// own or a folder's on the way). Such a file is not the bundle's to change: a mode change, a quarantine
// removal or a re-signing through the link would land on whatever it points at.
std::optional<std::string> disaridaki_hedef(const PaketYollari& p) {
  std::error_code ec;
  // Both paths are resolved before they are compared. With only the core resolved, a bundle that
  // is itself reached through a link would look as if its core lay outside.
  const fs::path gercek = fs::canonical(p.cekirdek, ec);
  if (ec) return std::nullopt;
  const fs::path paket = fs::canonical(p.paket, ec);
  if (ec) return std::nullopt;
  const fs::path goreli = gercek.lexically_relative(paket);
  // The first path component decides: "Contents/MacOS/x" is inside, "../other/x" is outside.
  // Comparing a component rather than a text prefix keeps a folder whose name merely begins with
  // two dots inside. An empty result (no relative path exists) and "." (the bundle folder itself)
  // both count as outside.
  if (!goreli.empty() && *goreli.begin() != ".." && goreli != ".") return std::nullopt;
  return gercek.string();
}

// Sets the old mode with 755 added when none of the three execute bits is set.
void calistirma_izni(const std::string& cekirdek) {
  std::error_code ec;
  const fs::file_status st = fs::status(cekirdek, ec);
  if (ec) return;
  constexpr fs::perms kCalistirma = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  constexpr fs::perms k755 = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec;
  // One execute bit of any class is enough to leave the mode alone. Otherwise the old bits are
  // kept and 755 is added: 0644 becomes 0755, and 0664 becomes 0775.
  if ((st.permissions() & kCalistirma) != fs::perms::none) return;
  fs::permissions(cekirdek, st.permissions() | k755, fs::perm_options::replace, ec);
  // Saying it worked when it did not would send whoever reads the log the wrong way (a read-only copy, for one).
  gunluk(ec ? kIzinVerilemedi + ec.message() : std::string(kIzinVerildi));
}

void karantina(const PaketYollari& p, const OnarimAyarlari& a) {
  // The probe reads the mark on the core file only, while the removal below runs recursively over
  // the whole bundle. A probe that does not succeed, for whatever reason, is logged as no mark and
  // ends the step.
  if (!kabuk_ciktisi(a.xattr, {"-p", kKarantina, p.cekirdek}).first) {
    gunluk(kKarantinaYok);
    return;
  }
  const auto silme = kabuk_ciktisi(a.xattr, {"-dr", kKarantina, p.paket});
  gunluk(kKarantinaSilindiMi + sonuc_metni(silme));
  if (!silme.first) mac_not_yaz(kKarantinaNotu);
}

void imza(const PaketYollari& p, const OnarimAyarlari& a) {
  const auto paket_imzasi = kabuk_ciktisi(a.codesign, {"-dv", "--verbose=2", p.paket});
  // A signature that can be read and is not ad-hoc belongs to a real identity; re-signing the core
  // ad-hoc would replace that identity and no longer match what the bundle was sealed with. When
  // the query fails, the core's own signature is still checked below.
  if (paket_imzasi.first && paket_imzasi.second.find(kAdHoc) == std::string::npos) {
    gunluk(kGercekKimlik);
    return;
  }
  if (kabuk_ciktisi(a.codesign, {"--verify", "--no-strict", p.cekirdek}).first) {
    gunluk(kImzaGecerli);
    return;
  }
  // The identity "-" asks codesign for an ad-hoc signature, and --force lets it replace one that
  // is already there. The outcome is only logged; the user gets no note.
  gunluk(kYenidenImzalandiMi + sonuc_metni(kabuk_ciktisi(a.codesign, {"--force", "--sign", "-", p.cekirdek})));
}

void paketi_onar(const PaketYollari& p, const OnarimAyarlari& a) {
  gunluk(kPaket + p.paket);
  // Unlike the checks that follow, this one does not end the run, so a later step may still
  // replace the note set here.
  if (p.paket.find(kTranslocation) != std::string::npos) {
    gunluk(kTranslocationSatiri);
    mac_not_yaz(kTranslocationNotu);
  }
  // A disk image is mounted read-only, so the steps below could change nothing; the run ends here.
  if (p.paket.starts_with(a.birimler)) {
    gunluk(kDmgSatiri);
    mac_not_yaz(kDmgNotu);
    return;
  }
  std::error_code ec;
  // status() follows links, so a link to a file that no longer exists is reported as missing too.
  // An error while asking is treated the same way.
  if (const auto st = fs::status(p.cekirdek, ec); ec || !fs::exists(st)) {
    gunluk(kCekirdekYok + p.cekirdek);
    mac_not_yaz(kCekirdekYokNotu);
    return;
  }
  // Must stay ahead of the three steps below, which would otherwise act on the file the link leads
  // to.
  if (auto hedef = disaridaki_hedef(p)) {
    gunluk(kCekirdekDisarida + p.cekirdek + " -> " + *hedef + kCekirdekDisaridaSonu);
    mac_not_yaz(kCekirdekDisaridaNotu);
    return;
  }
  calistirma_izni(p.cekirdek);
  karantina(p, a);
  imza(p, a);
}

}  // namespace

OnarimAyarlari varsayilan_onarim_ayarlari() {
  const SistemAraclari s = sistem_araclari();
  return {s.xattr, s.codesign, kBirimler, kPaketDisiSatiri};
}

void macos_onar(AppHandle& app) {
  const OnarimAyarlari a = ayarlar();
  const auto exe = app.own_executable();
  // An unknown executable path is handled like a start outside a bundle.
  const auto paket = exe ? paket_bul(*exe) : std::nullopt;
  if (!paket) {
    if (a.paket_disi_satiri) gunluk(kPaketYok);
    return;
  }
  paketi_onar(*paket, a);
}

namespace testing_only {
// Takes effect from the next macos_onar call; a run already under way keeps its copy.
void onarim_ayarla(const OnarimAyarlari& a) {
  std::lock_guard lock(ayar_mu);
  ayarli = a;
}
// The next ayarlar() call fills in the platform's settings again.
void onarim_sifirla() {
  std::lock_guard lock(ayar_mu);
  ayarli.reset();
}
}  // namespace testing_only

}  // namespace lunvar
