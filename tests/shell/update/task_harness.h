#pragma once
// The update task on the in-memory backend and a virtual clock, with a scripted facility and health
// probe. The task runs on its own thread; the test moves virtual time while the task sleeps.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "backend/fake/fake_app.h"
#include "backend/fake/fake_launcher.h"
#include "core/core_state.h"
#include "core/launch.h"
#include "runtime/clock.h"
#include "update/stream_get.h"
#include "update/update_task.h"

namespace lunvar::testing {

struct Script {
  std::string prepare_error;
  std::string check_error;
  std::string offered;  // empty: the server has no update
  // Blocks the download delivers: (size, declared total).
  std::vector<std::pair<size_t, uint64_t>> blocks;
  std::string download_error;
  // The shell quits while the download runs: the task's stop is requested and the transfer gives up.
  bool quit_during_download = false;
  std::string install_error;
  bool install_runs_hook = true;
  // The shell quits while the install runs (after its before-exit hook); the install still succeeds.
  bool quit_during_install = false;
  // A quit is asked for right after the install, before the task asks for the restart; the task's stop is
  // not requested yet (the main thread has not reached the tasks).
  bool quit_before_restart = false;
};

class TaskHarness {
 public:
  explicit TaskHarness(std::string shell_version = "1.2.175") : app(clock, launcher) {
    app.version = std::move(shell_version);
    GUNCELLEME_SURUYOR().store(false);
    ELLE_KUR().store(false);
    cekirdek_baslatmayi_ac();
    paylasilan_durumu_kaydet();
    ortam.saglik = [this]() -> Result<nlohmann::json> {
      std::lock_guard lock(mu);
      ++probes;
      if (!health) return err("bağlanılamadı");
      return *health;
    };
    ortam.hazirla = [this](SurumKarsilastirici k, CikisOncesi c) -> Result<std::unique_ptr<Guncelleyici>> {
      if (!script.prepare_error.empty()) return err(script.prepare_error);
      return std::unique_ptr<Guncelleyici>(std::make_unique<Scripted>(*this, std::move(k), std::move(c)));
    };
    ortam.cekirdekleri_durdur = [this] {
      ++stops;
      (void)cekirdegi_al();
    };
    ortam.cekirdek_baslat = [this]() -> Result<std::shared_ptr<ChildHandle>> {
      ++launches;
      if (!launch_error.empty()) return err(launch_error);
      return std::shared_ptr<ChildHandle>(std::make_shared<fake::FakeChild>(fake::kIlkSahtePid + 4242));
    };
    ortam.yaz = [this](const std::string& line) {
      std::lock_guard lock(mu);
      lines.push_back(line);
    };
  }
  ~TaskHarness() {
    join();
    (void)cekirdegi_al();
    cekirdek_baslatmayi_ac();
  }

  void set_health(std::optional<nlohmann::json> h) {
    std::lock_guard lock(mu);
    health = std::move(h);
  }
  void core_running() { cekirdegi_yerlestir(std::make_shared<fake::FakeChild>(fake::kIlkSahtePid + 1000)); }

  void start(bool manual) {
    done = false;
    threads.emplace_back([this, manual](std::stop_token stop) {
      guncelleme_gorevi(app, ortam, manual, stop);
      done = true;
    });
  }
  // Runs the task to its end, moving virtual time by `step` whenever it sleeps.
  void run(bool manual, Millis step = Millis{1000}) {
    start(manual);
    drive(step);
  }
  void drive(Millis step = Millis{1000}) {
    while (!done) {
      if (clock.wait_for_sleepers(1, std::chrono::milliseconds(5)) && !done) clock.advance(step);
    }
    join();
  }
  // Moves time until the task sleeps for the `n`-th probe of the wait, or ends.
  void join() {
    for (auto& t : threads) if (t.joinable()) t.join();
    threads.clear();
  }

  std::vector<std::string> log() {
    std::lock_guard lock(mu);
    return lines;
  }
  bool logged(const std::string& line) {
    auto all = log();
    return std::find(all.begin(), all.end(), "[lunvar] " + line + "\n") != all.end();
  }
  std::vector<nlohmann::json> events() {
    std::vector<nlohmann::json> out;
    for (const auto& e : app.events()) {
      if (e.name == kGuncellemeOlayi) out.push_back(e.payload);
    }
    return out;
  }

  VirtualClock clock;
  fake::FakeLauncher launcher;
  fake::FakeApp app;
  GuncellemeOrtami ortam;
  Script script;
  std::optional<nlohmann::json> health;
  std::string launch_error;
  std::atomic<int> probes{0}, stops{0}, launches{0}, checks{0}, installs{0};
  std::atomic<bool> done{true};
  std::optional<Millis> hook_started, hook_ended, install_at;
  std::atomic<bool> fenced_during_install{false};
  // Starts of the new version counted by the task; `count_start` does the counting when set.
  std::atomic<int> counted_starts{0};
  std::function<void()> count_start;
  std::mutex mu;
  std::vector<std::string> lines;
  std::vector<std::jthread> threads;

 private:
  class Scripted final : public Guncelleyici {
   public:
    Scripted(TaskHarness& h, SurumKarsilastirici k, CikisOncesi c) : h_(h), k_(std::move(k)), c_(std::move(c)) {}
    Result<std::optional<std::string>> denetle() override {
      ++h_.checks;
      if (!h_.script.check_error.empty()) return err(h_.script.check_error);
      if (h_.script.offered.empty()) return std::optional<std::string>();
      auto running = surum_coz(h_.app.version);
      auto offered = surum_coz(h_.script.offered);
      if (!running || !offered || !k_(*running, *offered)) return std::optional<std::string>();
      return std::optional<std::string>(h_.script.offered);
    }
    Status indir(const ParcaIsleyici& on_block) override {
      for (auto [n, total] : h_.script.blocks) on_block(n, total);
      if (h_.script.quit_during_download) {
        h_.threads.back().request_stop();
        return err(kStreamStopped);
      }
      if (!h_.script.download_error.empty()) return err(h_.script.download_error);
      return {};
    }
    Status kur() override {
      ++h_.installs;
      h_.install_at = h_.clock.now();
      if (h_.script.install_runs_hook) {
        h_.hook_started = h_.clock.now();
        c_();
        h_.hook_ended = h_.clock.now();
        h_.fenced_during_install = cekirdek_baslatma_kapali();
      }
      if (h_.script.quit_during_install) {
        h_.app.request_exit(0);
        h_.threads.back().request_stop();
      }
      if (!h_.script.install_error.empty()) return err(h_.script.install_error);
      if (h_.script.quit_before_restart) h_.app.request_exit(0);
      return {};
    }
    void yeniden_baslatilacak() override {
      ++h_.counted_starts;
      if (h_.count_start) h_.count_start();
    }

   private:
    TaskHarness& h_;
    SurumKarsilastirici k_;
    CikisOncesi c_;
  };
};

}  // namespace lunvar::testing
