#include "uyap/watcher.h"

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "config/app_config.h"
#include "core/core_client.h"
#include "runtime/app_handle.h"
#include "uyap/health_request.h"
#include "uyap/main_thread_call.h"
#include "uyap/uyap_window.h"

namespace lunvar {

namespace {
constexpr Millis kYoklamaAraligi{2000};
constexpr const char* kPencereBildirimi = "/uyap/pencere";
constexpr const char* kOneGetirTemizle = "/pencere/one-getir/temizle";
constexpr const char* kAcilamadi = "[lunvar] UYAP penceresi açılamadı: ";

// Tells the core whether the UYAP window is open; awaited (3 s at most on the shell's clock), outcome ignored.
void pencere_bildir(AppHandle& app, std::stop_token stop, const std::string& pair_token, bool open) {
  (void)core_bildir(kPencereBildirimi, pair_token, nlohmann::json{{"open", open}}, kCoreCallTimeout, &app.clock(),
                    std::move(stop));
}

// The acknowledgements of bring-forward requests go through one worker, one request in flight and at most
// one waiting (the newest), each with the 3-second time-out: a core that hangs on them can hold up neither
// the polls nor pile up requests and threads. Nothing is lost by dropping older waiting ones: the core
// keeps asking until it hears back.
class OneGetirIsci {
 public:
  explicit OneGetirIsci(AppHandle& app) : app_(app) {}

  void iste(const std::string& pair_token) {
    std::lock_guard lock(mu_);
    bekleyen_ = pair_token;
    cv_.notify_all();
  }

  void calis(std::stop_token stop) {
    for (;;) {
      std::string pair_token;
      {
        std::unique_lock lock(mu_);
        if (!cv_.wait(lock, stop, [this] { return bekleyen_.has_value(); })) return;
        pair_token = std::move(*bekleyen_);
        bekleyen_.reset();
      }
      (void)core_bildir(kOneGetirTemizle, pair_token, std::nullopt, kCoreCallTimeout, &app_.clock(), stop);
    }
  }

 private:
  AppHandle& app_;
  std::mutex mu_;
  std::condition_variable_any cv_;
  std::optional<std::string> bekleyen_;
};

// Brings the main window forward without waiting for it, then hands the acknowledgement to the worker, also
// when there is no main window: the core keeps asking until it hears back.
void one_getir(AppHandle& app, OneGetirIsci& isci, const std::string& pair_token) {
  app.run_on_main([&app] {
    const std::string main(config::kMainWindowLabel);
    if (!app.window_exists(main)) return;
    (void)app.unminimize_window(main);
    (void)app.show_window(main);
    (void)app.focus_window(main);
  });
  isci.iste(pair_token);
}

void pencereyi_ac(AppHandle& app, std::stop_token stop, const UyapIstegi& istek) {
  auto desc = uyap_penceresi(istek.token, istek.url, &app.clock());
  if (!desc) return;
  // Windows are made on the main thread; the result comes back so that only a real window is announced.
  auto made = ana_izlekte<Status>(app, stop, [&app, d = std::move(*desc)] { return app.create_window(d); });
  if (!made) return;
  if (!*made) {
    const std::string line = kAcilamadi + made->error() + "\n";
    (void)std::fputs(line.c_str(), stderr);
    return;
  }
  pencere_bildir(app, stop, istek.pair_token, true);
}

void pencereyi_kapat(AppHandle& app, std::stop_token stop, const UyapIstegi& istek) {
  auto closed = ana_izlekte<bool>(app, stop, [&app] {
    if (!app.window_exists(kUyapPencereEtiketi)) return false;
    (void)app.close_window(kUyapPencereEtiketi);
    return true;
  });
  if (closed && *closed) pencere_bildir(app, stop, istek.pair_token, false);
}

void uyap_yoklamasi(AppHandle& app, std::stop_token stop, OneGetirIsci& isci) {
  auto health = core_health(&app.clock(), stop);
  if (!health) return;
  auto istek = uyap_istegi_oku(*health);
  if (!istek) return;
  if (istek->pencere_one) one_getir(app, isci, istek->pair_token);
  if (istek->open_request) {
    auto exists = ana_izlekte<bool>(app, stop, [&app] { return app.window_exists(kUyapPencereEtiketi); });
    if (exists && !*exists) pencereyi_ac(app, stop, *istek);
    return;
  }
  // A window the core still hands a token for stays open even without a request.
  if (istek->token.empty()) pencereyi_kapat(app, stop, *istek);
}
}  // namespace

void spawn_uyap_watcher(AppHandle& app) {
  auto isci = std::make_shared<OneGetirIsci>(app);
  app.spawn_task([isci](std::stop_token stop) { isci->calis(stop); });
  app.spawn_task([&app, isci](std::stop_token stop) {
    while (app.clock().sleep_for(kYoklamaAraligi, stop)) uyap_yoklamasi(app, stop, *isci);
  });
}

}  // namespace lunvar
