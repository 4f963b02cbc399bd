#include "update/update_task.h"

#include <cstdio>

#include "core/core_client.h"
#include "core/core_state.h"
#include "core/launch.h"
#include "core/stop.h"
#include "runtime/app_handle.h"
#include "update/log_value.h"
#include "update/semver.h"

namespace lunvar {

namespace {
constexpr Millis kIlkBekleme{4000};
constexpr Millis kYoklamaAraligi{3000};
constexpr int kYoklamaSayisi = 20;
constexpr Millis kKilitYoklamasi{30000};
constexpr Millis kBeklemeSiniri{259200LL * 1000};
constexpr Millis kCikisOncesiBekleme{1200};
constexpr const char* kYerelMod = "yerel";

// Holds the running flag from the moment the task took it to every end of the task.
struct BayrakTutucu {
  ~BayrakTutucu() { GUNCELLEME_SURUYOR().store(false); }
};

class Gorev {
 public:
  Gorev(AppHandle& app, const GuncellemeOrtami& o, bool manual, std::stop_token stop)
      : app_(app), o_(o), manual_(manual), stop_(std::move(stop)) {}

  void calis() {
    if (GUNCELLEME_SURUYOR().exchange(true)) {
      log("güncelleme kontrolü zaten sürüyor — atlandı.");
      return;
    }
    BayrakTutucu tutucu;
    if (auto off = o_.kapali ? o_.kapali() : std::nullopt) {
      // Said once per task, and no request is made: a build without a feed checks nothing.
      log("güncellemeler kapalı: " + *off);
      return;
    }
    // A request left from an earlier session must not skip a wait.
    if (!manual_) ELLE_KUR().store(false);
    if (!uyu(kIlkBekleme)) return;
    shell_version_ = app_.app_version();
    if (!cekirdek_surumune_bak()) return;

    const bool karma = mixed_;
    auto updater = o_.hazirla(
        [karma](const Surum& calisan, const Surum& sunulan) { return guncelleme_mi(calisan, sunulan, karma); },
        [this] { cikis_oncesi(); });
    if (!updater) {
      log("updater kurulamadı: " + gunluk_degeri(updater.error()));
      return;
    }
    auto found = (*updater)->denetle();
    if (stop_.stop_requested()) return;  // quitting: the check was abandoned, not failed
    if (!found) {
      log("güncelleme kontrolü başarısız: " + gunluk_degeri(found.error()));
      return;
    }
    if (!*found) return;
    new_version_ = **found;
    log("yeni sürüm bulundu: " + gunluk_degeri(new_version_) + " — indiriliyor…");
    olay("indiriliyor", 0);

    auto got = (*updater)->indir([this](size_t n, uint64_t total) {
      const uint64_t done = downloaded_.fetch_add(n) + n;
      if (total > 0) olay("indiriliyor", static_cast<int>(std::min<uint64_t>(100, done * 100 / total)));
    });
    if (stop_.stop_requested()) return;  // quitting: the download was abandoned, not failed
    if (!got) return basarisiz(got.error());

    if (!manual_ && !mixed_) {
      if (!kasanin_kilitlenmesini_bekle()) return;
    }
    if (stop_.stop_requested()) return;
    if (auto installed = (*updater)->kur(); !installed) return basarisiz(installed.error());
    log("güncelleme kuruldu (" + gunluk_degeri(new_version_) + ").");
    // A quit that came during the install wins: the new version starts with the next start.
    if (stop_.stop_requested()) return;
    // The restart is asked for first, and its start counted only once it is accepted. A quit may still
    // come between the check above and the restart; the backend lets the first of the two win. Were the
    // start counted before a refused restart, the new version would look tried without ever having run,
    // and the next start would roll it back and remember it as failed. Once accepted, the count reaches
    // the disk before the program runs again: the exit joins this task before it executes the program.
    // (Should the write outlast the exit's wait for its tasks, the new version starts uncounted: the
    // next start counts it, so it gets one more try, never a wrong roll-back.)
    if (!app_.request_restart()) return;
    (*updater)->yeniden_baslatilacak();
  }

 private:
  void log(const std::string& text) { o_.yaz("[lunvar] " + text + "\n"); }

  void olay(const char* asama, std::optional<int> yuzde = std::nullopt) {
    nlohmann::json payload = {{"asama", asama}, {"surum", new_version_}};
    if (yuzde) payload["yuzde"] = *yuzde;
    app_.emit_all(kGuncellemeOlayi, payload);
  }

  bool uyu(Millis d) { return app_.clock().sleep_for(d, stop_); }

  // False when the shell is stopping.
  bool cekirdek_surumune_bak() {
    for (int attempts = 1; attempts <= kYoklamaSayisi; ++attempts) {
      if (auto health = o_.saglik(); health) {
        const auto v = health->is_object() ? health->find("version") : health->end();
        if (health->is_object() && v != health->end() && v->is_string() && v->get<std::string>() != shell_version_) {
          mixed_ = true;
          log("KARMA KURULUM: kabuk " + shell_version_ + ", çekirdek " + gunluk_degeri(v->get<std::string>()) +
              " — aynı sürüm yeniden kurulacak.");
        }
        if (o_.cekirdek_yanitladi) o_.cekirdek_yanitladi();
        return true;
      }
      if (!uyu(kYoklamaAraligi)) return false;
    }
    return true;
  }

  // Open in local mode: `unlocked` is true and `web_mode` is missing, not a text, or "yerel".
  static bool yerel_modda_acik(const Result<nlohmann::json>& health) {
    if (!health || !health->is_object()) return false;
    const auto unlocked = health->find("unlocked");
    if (unlocked == health->end() || !unlocked->is_boolean() || !unlocked->get<bool>()) return false;
    const auto mode = health->find("web_mode");
    return mode == health->end() || !mode->is_string() || mode->get<std::string>() == kYerelMod;
  }

  // True when it is time to install; false when the shell is stopping.
  bool kasanin_kilitlenmesini_bekle() {
    const Millis start = app_.clock().now();
    bool announced = false;
    while (true) {
      if (!yerel_modda_acik(o_.saglik())) return true;
      if (ELLE_KUR().exchange(false)) {
        log("elle istek — bekleyen güncelleme şimdi kuruluyor.");
        return true;
      }
      if (app_.clock().now() - start < kBeklemeSiniri) {
        if (!announced) {
          olay("bekliyor");
          announced = true;
        }
        if (!uyu(kKilitYoklamasi)) return false;
        continue;
      }
      log("72 saat doldu — güncelleme kasa açıkken kuruluyor.");
      return true;
    }
  }

  // Runs right before the new tree replaces the running one: no core may hold a file of the old tree.
  void cikis_oncesi() {
    // From here until the restart no core is launched (the watchdog included): none may start from a tree
    // being replaced. A failed install lifts the fence again.
    cekirdek_baslatmayi_kapat();
    o_.cekirdekleri_durdur();
    app_.clock().sleep_for(kCikisOncesiBekleme);
  }

  void basarisiz(const std::string& error) {
    cekirdek_baslatmayi_ac();
    log("güncelleme kurulamadı: " + gunluk_degeri(error));
    olay("hata");
    if (!ek_cekirdekler_kayitli()) return;
    {
      std::lock_guard lock(core_process().mu);
      if (core_process().handle) {
        log("çekirdek zaten çalışıyor — yeniden başlatılmadı.");
        return;
      }
    }
    auto core = o_.cekirdek_baslat();
    if (!core) {
      log("çekirdek geri başlatılamadı: " + gunluk_degeri(core.error()));
      return;
    }
    cekirdegi_yerlestir(*core);
    log("çekirdek yeniden başlatıldı (güncelleme hatası sonrası).");
  }

  AppHandle& app_;
  const GuncellemeOrtami& o_;
  const bool manual_;
  std::stop_token stop_;
  std::string shell_version_;
  bool mixed_ = false;
  std::string new_version_;
  std::atomic<uint64_t> downloaded_{0};
};

void stderr_line(const std::string& line) {
  (void)std::fwrite(line.data(), 1, line.size(), stderr);
  (void)std::fflush(stderr);
}
}  // namespace

std::atomic<bool>& GUNCELLEME_SURUYOR() {
  static std::atomic<bool> flag{false};
  return flag;
}

std::atomic<bool>& ELLE_KUR() {
  static std::atomic<bool> flag{false};
  return flag;
}

GuncellemeOrtami guncelleme_ortami(AppHandle& app, std::stop_token stop) {
  GuncellemeOrtami o;
  o.saglik = [&app, stop] { return core_health(&app.clock(), stop); };
  o.hazirla = [&app, stop](SurumKarsilastirici karsilastir, CikisOncesi cikis) -> Result<std::unique_ptr<Guncelleyici>> {
    auto data = app.app_local_data_dir();
    if (!data) return err("no application-data folder: " + data.error());
    auto exe = app.own_executable();
    if (!exe) return err(exe.error());
    GuncelleyiciAyari ayar;
    ayar.ayarlar = guncelleme_ayarlari();
    ayar.calisan_surum = app.app_version();
    ayar.download_folder = *data / "guncelleme";
    ayar.own_executable = *exe;
    ayar.karsilastir = std::move(karsilastir);
    ayar.cikis_oncesi = std::move(cikis);
    ayar.stop = stop;
    return imzali_guncelleyici(std::move(ayar));
  };
  o.cekirdekleri_durdur = [&app] { cekirdegi_durdur(app); };
  o.cekirdek_baslat = [&app] { return spawn_core(app); };
  o.yaz = stderr_line;
  o.kapali = [] { return guncelleme_kapali_mi(guncelleme_ayarlari()); };
  return o;
}

void guncelleme_gorevi(AppHandle& app, const GuncellemeOrtami& ortam, bool manual, std::stop_token stop) {
  Gorev(app, ortam, manual, std::move(stop)).calis();
}

}  // namespace lunvar
