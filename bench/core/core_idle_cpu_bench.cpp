// The shell's own CPU time while idle with a healthy core: the setup sequence on the in-memory backend with
// the real launcher and the steady clock (watchdog, core output reader, UYAP watcher and the rest), then a
// quiet period. Waits must sleep, never spin. Usage: core_idle_cpu_bench [--saniye N] [--cekirdek PATH]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/setup_sequence.h"
#include "backend/fake/fake_app.h"
#include "backend/posix/posix_launcher.h"
#include "core/core_client.h"
#include "core/core_state.h"
#include "core/stop.h"
#include "core_bench_support.h"
#include "net/http.h"
#include "runtime/clock.h"

using namespace lunvar;

namespace {
struct Olcum {
  double cpu_ms;
  long wakeups;  // voluntary context switches: how often the shell's threads went to sleep
};

Olcum simdi() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return {ms(u.ru_utime) + ms(u.ru_stime), u.ru_nvcsw};
}

// CPU time of another process, from its stat line (user + system ticks).
double cpu_ms_of(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string s((std::istreambuf_iterator<char>(in)), {});
  std::istringstream rest(s.substr(s.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return (utime + stime) * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}
// How many health requests the stand-in core has received so far (its request record).
long saglik_istekleri(uint16_t port) {
  HttpRequest r;
  r.url = "http://127.0.0.1:" + std::to_string(port) + "/_sim/kayit?yol=/health";
  r.timeout = std::chrono::seconds(3);
  auto got = http_istek(r);
  if (!got) return -1;
  auto j = nlohmann::json::parse(got->body, nullptr, false);
  return j.is_object() && j["istekler"].is_array() ? static_cast<long>(j["istekler"].size()) : -1;
}
}  // namespace

int main(int argc, char** argv) {
  const int saniye = std::stoi(bench::secenek(argc, argv, "--saniye", "60"));
  bench::Kurulum k(bench::cekirdek_kaynagi(argc, argv));
  SteadyClock clock;
  auto launcher = posix::make_launcher(k.exe().parent_path());
  fake::FakeApp app(clock, *launcher);
  app.data_dir = k.dir() / "data";
  app.set_setup_hook([&app] { return kurulum(app); });
  app.set_exit_requested_handler([&app] { cekirdegi_durdur(app); });

  // The measurement runs beside the event loop, which owns the main thread as in the real shell.
  std::thread olcer([&] {
    while (!core_health().ok()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    int core_pid = 0;
    {
      std::lock_guard lock(core_process().mu);
      core_pid = core_process().handle ? core_process().handle->pid() : 0;
    }
    std::this_thread::sleep_for(std::chrono::seconds(7));  // past the safety net and the first polls

    const long istek_a = saglik_istekleri(k.port());
    const Olcum a = simdi();
    const double core_a = cpu_ms_of(core_pid);
    std::this_thread::sleep_for(std::chrono::seconds(saniye));
    const Olcum b = simdi();
    const double core_b = cpu_ms_of(core_pid);
    const long istek_b = saglik_istekleri(k.port());

    const double cpu = b.cpu_ms - a.cpu_ms;
    std::printf("idle shell over %d s with a healthy core (watchdog every 15 s, UYAP watcher every 2 s)\n", saniye);
    std::printf("  shell CPU time      %.1f ms  (%.3f%% of one core)\n", cpu, 100.0 * cpu / (saniye * 1000.0));
    std::printf("  shell thread sleeps %ld  (%.2f per second)\n", b.wakeups - a.wakeups,
                static_cast<double>(b.wakeups - a.wakeups) / saniye);
    std::printf("  health requests the core received meanwhile: %ld\n", istek_b - istek_a);
    std::printf("  core CPU time       %.1f ms  (for comparison; it answers those requests)\n", core_b - core_a);
    app.request_exit(0);
  });
  // The main window, hidden; set member by member, as a designated initialiser would have to name them all.
  WindowDesc pencere;
  pencere.label = "main";
  pencere.visible = false;
  const int rc = app.run(pencere);
  olcer.join();
  return rc;
}
