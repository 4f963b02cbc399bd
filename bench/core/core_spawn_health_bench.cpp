// Time from spawn_core to the core's first health answer, with the development core, real processes and
// real time. Once without the instance lock (no orphan cleanup) and once holding it (the cleanup runs its
// lsof before each launch). Usage: core_spawn_health_bench [--tur N] [--cekirdek PATH]
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/instance_lock.h"
#include "backend/fake/fake_app.h"
#include "backend/posix/posix_launcher.h"
#include "core/core_client.h"
#include "core/core_state.h"
#include "core/launch.h"
#include "core/stop.h"
#include "core_bench_support.h"
#include "runtime/clock.h"

using namespace lunvar;
using Clk = std::chrono::steady_clock;

namespace {
constexpr auto kYoklama = std::chrono::milliseconds(1);

double ms_since(Clk::time_point t0) { return std::chrono::duration<double, std::milli>(Clk::now() - t0).count(); }

// Launches, waits for the first answer, stops; the durations in milliseconds.
std::vector<double> olc(fake::FakeApp& app, const bench::Kurulum& k, int tur, std::vector<double>& launch_only) {
  std::vector<double> out;
  for (int i = 0; i < tur; ++i) {
    const auto t0 = Clk::now();
    auto h = spawn_core(app);
    launch_only.push_back(ms_since(t0));
    if (!h) {
      std::fprintf(stderr, "spawn_core: %s\n", h.error().c_str());
      return out;
    }
    cekirdegi_yerlestir(*h);
    while (!core_health().ok()) std::this_thread::sleep_for(kYoklama);
    out.push_back(ms_since(t0));
    cekirdegi_durdur(app);
    while (!bench::calisanlar(k.exe()).empty() || !port_bos(k.port())) std::this_thread::sleep_for(kYoklama);
  }
  return out;
}

void yaz(const char* ad, const std::vector<double>& v) {
  std::printf("%-44s n=%zu  min %.1f  median %.1f  p90 %.1f  max %.1f ms\n", ad, v.size(), bench::yuzdelik(v, 0),
              bench::yuzdelik(v, 0.5), bench::yuzdelik(v, 0.9), bench::yuzdelik(v, 1));
}
}  // namespace

int main(int argc, char** argv) {
  const int tur = std::stoi(bench::secenek(argc, argv, "--tur", "20"));
  bench::Kurulum k(bench::cekirdek_kaynagi(argc, argv));
  SteadyClock clock;
  auto launcher = posix::make_launcher(k.exe().parent_path());
  fake::FakeApp app(clock, *launcher);
  app.data_dir = k.dir() / "data";

  std::vector<double> l1, l2;
  const auto plain = olc(app, k, tur, l1);
  if (!kilidi_al(bench::bos_port())) return 1;  // from here on every launch runs the orphan cleanup first
  const auto with_cleanup = olc(app, k, tur, l2);
  app.stop_tasks();

  std::printf("spawn_core → first health answer (core: %s)\n", bench::cekirdek_kaynagi(argc, argv).c_str());
  yaz("spawn_core alone, no orphan cleanup", l1);
  yaz("to first answer, no orphan cleanup", plain);
  yaz("spawn_core alone, with orphan cleanup", l2);
  yaz("to first answer, with orphan cleanup", with_cleanup);
  return 0;
}
