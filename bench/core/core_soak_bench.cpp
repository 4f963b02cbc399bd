// Soak of the core supervision with real processes and real time: the core is killed 100 times at random
// moments — while idle, during a launch (right after the process starts, before the launch returns), while a
// health request of the watchdog is in flight, and while a poll of the UYAP watcher is in flight — and the
// run checks that every kill is followed by exactly one new core, that the shell never holds the handle of a
// core whose end it has seen, that the shell log stays within its limit, and that no core is left when the
// shell quits.
// Usage: core_soak_bench [--olum N] [--hiz K] [--tohum S] [--cekirdek PATH]
//   --hiz K runs every wait of the shell K times faster (1 = the shell's real timing).
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>
#include <thread>

#include "app/instance_lock.h"
#include "backend/fake/fake_app.h"
#include "backend/posix/posix_launcher.h"
#include "core/core_client.h"
#include "core/core_handle.h"
#include "core/core_state.h"
#include "core/launch.h"
#include "core/stop.h"
#include "core/watchdog.h"
#include "paths/gunluk.h"
#include "uyap/watcher.h"
#include "core_bench_support.h"
#include "net/http.h"
#include "runtime/clock.h"

using namespace lunvar;
using Clk = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

enum class Tur { Bosta, Baslatirken, SaglikSirasinda, UyapYoklamasi };
const char* ad(Tur t) {
  switch (t) {
    case Tur::Bosta: return "idle";
    case Tur::Baslatirken: return "during a launch";
    case Tur::SaglikSirasinda: return "health request in flight";
    case Tur::UyapYoklamasi: return "UYAP poll in flight";
  }
  return "?";
}

// The shell's waits, K times shorter.
class HizliSaat final : public Clock {
 public:
  explicit HizliSaat(double hiz) : hiz_(hiz) {}
  Millis now() override { return base_.now(); }
  int64_t unix_millis() override { return base_.unix_millis(); }
  bool sleep_for(Millis d, std::stop_token stop) override {
    return base_.sleep_for(Millis(static_cast<long>(static_cast<double>(d.count()) / hiz_)), stop);
  }

 private:
  SteadyClock base_;
  double hiz_;
};

struct Olay {
  bool dogum;  // a launch (true) or a kill (false)
  int pid;
  Tur tur;
  Clk::time_point t;
};

class Zaman {
 public:
  void ekle(Olay o) {
    std::lock_guard l(mu_);
    olaylar_.push_back(o);
  }
  std::vector<Olay> kopya() {
    std::lock_guard l(mu_);
    return olaylar_;
  }

 private:
  std::mutex mu_;
  std::vector<Olay> olaylar_;
};

std::mt19937 rng;
std::mutex rng_mu;
int rastgele(int lo, int hi) {
  std::lock_guard l(rng_mu);
  return std::uniform_int_distribution<int>(lo, hi)(rng);
}

// The real launcher, recording every start; when armed it kills the new core a random moment after the
// process started, while spawn_core is still running.
class KayitliBaslatici final : public Launcher {
 public:
  KayitliBaslatici(std::unique_ptr<Launcher> ic, Zaman& z) : ic_(std::move(ic)), z_(z) {}
  Result<std::string> sidecar_path(const std::string& name) override { return ic_->sidecar_path(name); }
  Result<SpawnedChild> spawn(const SpawnSpec& wanted) override {
    auto c = ic_->spawn(wanted);
    if (!c) return c;
    const int pid = c->handle->pid();
    z_.ekle({true, pid, Tur::Bosta, Clk::now()});
    if (kur.exchange(false)) {
      std::this_thread::sleep_for(milliseconds(rastgele(0, 30)));
      z_.ekle({false, pid, Tur::Baslatirken, Clk::now()});
      ::kill(pid, SIGKILL);
    }
    return c;
  }
  std::atomic<bool> kur{false};

 private:
  std::unique_ptr<Launcher> ic_;
  Zaman& z_;
};

int slot_pid() {
  std::lock_guard l(core_process().mu);
  return core_process().handle ? core_process().handle->pid() : 0;
}

void sim_post(uint16_t port, const std::string& path, const std::string& body) {
  HttpRequest r;
  r.method = "POST";
  r.url = "http://127.0.0.1:" + std::to_string(port) + path;
  r.body = body;
  r.has_body = true;
  r.headers["Content-Type"] = "application/json";
  r.timeout = milliseconds(2000);
  (void)http_istek(r);
}

// The core stops answering (its requests stay in flight until the caller's time-out).
void askiya_al(uint16_t port) { sim_post(port, "/_sim/askida", R"({"acik":true})"); }
// The core asks for the UYAP window, so the watcher's polls open and announce it.
void uyap_iste(uint16_t port) { sim_post(port, "/_sim/uyap/ac", "true"); }

}  // namespace

int main(int argc, char** argv) {
  const int olum = std::stoi(bench::secenek(argc, argv, "--olum", "100"));
  const double hiz = std::stod(bench::secenek(argc, argv, "--hiz", "1"));
  const unsigned tohum = static_cast<unsigned>(std::stoul(bench::secenek(argc, argv, "--tohum", std::to_string(std::random_device{}()))));
  rng.seed(tohum);
  bench::Kurulum k(bench::cekirdek_kaynagi(argc, argv));
  if (!kilidi_al(bench::bos_port())) return 1;  // as the real shell: every launch runs the orphan cleanup

  Zaman zaman;
  HizliSaat saat(hiz);
  KayitliBaslatici baslatici(posix::make_launcher(k.exe().parent_path()), zaman);
  fake::FakeApp app(saat, baslatici);
  app.data_dir = k.dir() / "data";

  // The watchdog's health check; when armed, the core is put on hold so the request stays in flight, and
  // killed while it waits for the answer.
  std::atomic<bool> ucus_kur{false};
  auto nobetci = std::make_shared<CekirdekNobetcisi>(app, [&](std::stop_token) -> Result<nlohmann::json> {
    std::jthread olduren;
    if (ucus_kur.exchange(false)) {
      const int pid = slot_pid();
      if (pid > 0) {
        askiya_al(k.port());
        olduren = std::jthread([&zaman, pid] {
          std::this_thread::sleep_for(milliseconds(rastgele(20, 300)));
          zaman.ekle({false, pid, Tur::SaglikSirasinda, Clk::now()});
          ::kill(pid, SIGKILL);
        });
      }
    }
    return core_health();
  });

  // The invariant watch: the slot never holds a core whose end was seen; how long a dead process stays in
  // the slot before its reader takes it out; how many cores run at once.
  std::atomic<bool> bitti{false};
  std::atomic<long> ihlal{0}, en_cok_cekirdek{0};
  std::atomic<uintmax_t> en_buyuk_gunluk{0};
  const auto gunluk_dosyasi = k.dir() / "kabuk.log";
  std::atomic<double> en_uzun_olu_ms{0};
  std::jthread gozcu([&] {
    int olu_pid = 0;
    Clk::time_point olu_t;
    int tur = 0;
    while (!bitti) {
      std::shared_ptr<ChildHandle> h;
      {
        std::lock_guard l(core_process().mu);
        h = core_process().handle;
      }
      if (auto* c = dynamic_cast<CekirdekHandle*>(h.get()); c != nullptr && c->bitti()) ++ihlal;
      const int pid = h ? h->pid() : 0;
      const bool yasiyor = pid > 0 && bench::surec_canli(pid);
      if (pid > 0 && !yasiyor) {
        if (olu_pid != pid) {
          olu_pid = pid;
          olu_t = Clk::now();
        }
        en_uzun_olu_ms = std::max(en_uzun_olu_ms.load(),
                                  std::chrono::duration<double, std::milli>(Clk::now() - olu_t).count());
      } else {
        olu_pid = 0;
      }
      if (++tur % 20 == 0) {
        std::error_code ec;
        const uintmax_t boyut = std::filesystem::file_size(gunluk_dosyasi, ec);
        if (!ec) en_buyuk_gunluk = std::max(en_buyuk_gunluk.load(), boyut);
        en_cok_cekirdek = std::max<long>(en_cok_cekirdek.load(), static_cast<long>(bench::calisanlar(k.exe()).size()));
      }
      std::this_thread::sleep_for(milliseconds(1));
    }
  });

  // The main thread of this program runs the kills; a thread of its own plays the shell's main thread for the
  // UYAP watcher's window work.
  std::jthread ana_izlek([&app](std::stop_token st) {
    while (!st.stop_requested()) {
      app.pump();
      std::this_thread::sleep_for(milliseconds(2));
    }
  });

  // Start as the setup sequence does: watchdog first, then the launch, then the UYAP watcher.
  app.spawn_task([nobetci](std::stop_token st) { nobetci->calis(st); });
  if (auto h = spawn_core(app); h) {
    cekirdegi_yerlestir(*h);
  } else {
    std::fprintf(stderr, "spawn_core: %s\n", h.error().c_str());
    return 1;
  }
  spawn_uyap_watcher(app);

  // A core answering, the watchdog's counter back at 0: the state every kill starts from.
  auto sakin = [&](int eski_pid, Clk::time_point since, std::vector<double>* toparlanma) {
    const auto limit = Clk::now() + std::chrono::seconds(static_cast<long>(600 / hiz) + 30);
    bool kayitli = false;
    while (Clk::now() < limit) {
      auto hl = core_health();
      const int pid = slot_pid();
      if (hl && pid != 0 && pid != eski_pid && (*hl)["sim"]["pid"] == pid) {
        if (!kayitli && toparlanma) {
          toparlanma->push_back(std::chrono::duration<double>(Clk::now() - since).count());
          kayitli = true;
        }
        if (nobetci->sayac() == 0) {
          uyap_iste(k.port());  // a fresh core has forgotten the request; the watcher's polls have work again
          return true;
        }
      }
      std::this_thread::sleep_for(milliseconds(20));
    }
    return false;
  };
  if (!sakin(0, Clk::now(), nullptr)) {
    std::fprintf(stderr, "the first core never answered\n");
    return 1;
  }

  // A launch kill comes with the idle kill that causes the launch: 100 kills are 20 such pairs, 20 with a
  // watchdog request in flight, 20 with a UYAP poll in flight and 20 more idle ones.
  std::vector<Tur> plan;
  const int ciftler = olum / 5, ucusta = olum / 5, yoklamada = olum / 5;
  for (int i = 0; i < ciftler; ++i) plan.push_back(Tur::Baslatirken);
  for (int i = 0; i < ucusta; ++i) plan.push_back(Tur::SaglikSirasinda);
  for (int i = 0; i < yoklamada; ++i) plan.push_back(Tur::UyapYoklamasi);
  for (int i = 0; i < olum - 2 * ciftler - ucusta - yoklamada; ++i) plan.push_back(Tur::Bosta);
  std::shuffle(plan.begin(), plan.end(), rng);
  std::vector<double> toparlanma;
  int yapilan = 0;
  for (size_t i = 0; i < plan.size() && yapilan < olum; ++i) {
    const int eski = slot_pid();
    Clk::time_point t0;  // the moment of the (first) kill
    switch (plan[i]) {
      case Tur::Bosta: {
        std::this_thread::sleep_for(milliseconds(rastgele(0, static_cast<int>(15000 / hiz))));
        const int pid = slot_pid();
        t0 = Clk::now();
        zaman.ekle({false, pid, Tur::Bosta, t0});
        ::kill(pid, SIGKILL);
        ++yapilan;
        break;
      }
      case Tur::Baslatirken: {
        // Kill the current core too (counted), so that a launch comes; the launch's new core dies in it.
        if (yapilan + 2 > olum) {
          plan.push_back(Tur::Bosta);
          continue;
        }
        baslatici.kur = true;
        std::this_thread::sleep_for(milliseconds(rastgele(0, static_cast<int>(15000 / hiz))));
        const int pid = slot_pid();
        t0 = Clk::now();
        zaman.ekle({false, pid, Tur::Bosta, t0});
        ::kill(pid, SIGKILL);
        yapilan += 2;
        break;
      }
      case Tur::SaglikSirasinda:
        ucus_kur = true;
        while (ucus_kur) std::this_thread::sleep_for(milliseconds(5));
        t0 = Clk::now();  // the kill follows within 20–300 ms
        ++yapilan;
        break;
      case Tur::UyapYoklamasi: {
        // The core stops answering; the watcher polls every 2 s and each request waits up to 3 s (both on
        // the shell's clock), so a little over one poll interval later a poll is certainly waiting when the
        // core dies.
        std::this_thread::sleep_for(milliseconds(rastgele(0, static_cast<int>(15000 / hiz))));
        const int pid = slot_pid();
        askiya_al(k.port());
        const int aralik = static_cast<int>(2000 / hiz), bekleme = static_cast<int>(3000 / hiz);
        std::this_thread::sleep_for(milliseconds(rastgele(aralik + 50, std::max(aralik + 60, bekleme - 50))));
        t0 = Clk::now();
        zaman.ekle({false, pid, Tur::UyapYoklamasi, t0});
        ::kill(pid, SIGKILL);
        ++yapilan;
        break;
      }
    }
    const bool ok = sakin(eski, t0, &toparlanma);
    std::printf("kill %2d (%s): %s\n", yapilan, ad(plan[i]), ok ? "replaced" : "NOT REPLACED");
    std::fflush(stdout);
    if (!ok) break;
  }

  // Quit as the tray does: stop the cores, end the runtime.
  cekirdegi_durdur(app);
  app.stop_tasks();
  ana_izlek.request_stop();
  ana_izlek.join();
  bitti = true;
  gozcu.join();
  const auto quit = Clk::now();
  while (!bench::calisanlar(k.exe()).empty() && Clk::now() - quit < std::chrono::seconds(5))
    std::this_thread::sleep_for(milliseconds(10));
  const size_t yetim = bench::calisanlar(k.exe()).size();

  // Every kill must be followed by exactly one launch before the next kill (and after the last one).
  const auto olaylar = zaman.kopya();
  int olumler = 0, dogumlar = 0, hatali = 0, son_dogum_pid = 0, yanlis_hedef = 0;
  int arada = -1;  // launches since the last kill; -1 before the first kill
  int tur_sayisi[4] = {0, 0, 0, 0};
  for (const auto& o : olaylar) {
    if (o.dogum) {
      ++dogumlar;
      son_dogum_pid = o.pid;
      if (arada >= 0) ++arada;
      continue;
    }
    ++olumler;
    ++tur_sayisi[static_cast<int>(o.tur)];
    if (o.pid != son_dogum_pid) ++yanlis_hedef;
    if (arada >= 0 && arada != 1) ++hatali;
    arada = 0;
  }
  if (arada != 1) ++hatali;

  std::printf("\ncore soak: seed %u, shell timing x%.0f, core %s\n", tohum, hiz, bench::cekirdek_kaynagi(argc, argv).c_str());
  std::printf("  kills                         %d (idle %d, during a launch %d, health in flight %d, UYAP poll in "
              "flight %d)\n", olumler, tur_sayisi[0], tur_sayisi[1], tur_sayisi[2], tur_sayisi[3]);
  std::printf("  launches                      %d (1 first + %d replacements)\n", dogumlar, dogumlar - 1);
  std::printf("  kills not followed by exactly one new core: %d\n", hatali);
  std::printf("  kills that did not hit the newest core:     %d\n", yanlis_hedef);
  std::printf("  most cores running at once    %ld\n", en_cok_cekirdek.load());
  std::printf("  slot held a core whose end was seen: %ld samples\n", ihlal.load());
  std::printf("  longest a dead process stayed in the slot: %.1f ms (until its reader saw the end)\n",
              en_uzun_olu_ms.load());
  std::printf("  kill → new core answering     min %.2f  median %.2f  max %.2f s\n", bench::yuzdelik(toparlanma, 0),
              bench::yuzdelik(toparlanma, 0.5), bench::yuzdelik(toparlanma, 1));
  std::printf("  cores left after quitting     %zu\n", yetim);
  // The log is emptied once it is over its limit, before the next line: one line over is the most it holds.
  constexpr uintmax_t kEnUzunSatir = 4096;
  const bool gunluk_sinirda = en_buyuk_gunluk <= kGunlukSinir + kEnUzunSatir;
  std::printf("  largest kabuk.log seen        %ju bytes (limit %ju, emptied before the next line once over)\n",
              en_buyuk_gunluk.load(), kGunlukSinir);
  const bool basarili = hatali == 0 && yanlis_hedef == 0 && ihlal == 0 && yetim == 0 && en_cok_cekirdek <= 1 &&
                        olumler == olum && gunluk_sinirda;
  std::printf("%s\n", basarili ? "SOAK OK" : "SOAK FAILED");
  return basarili ? 0 : 1;
}
