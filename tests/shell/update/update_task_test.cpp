#include <gtest/gtest.h>

#include "task_harness.h"
#include "core/launch.h"
#include "update/log_value.h"
#include "update/settings.h"
#include "update/update_check.h"

namespace lunvar {
namespace {

using nlohmann::json;
using testing::TaskHarness;

json vault(bool unlocked, std::optional<json> web_mode = std::nullopt, const char* version = "1.2.175") {
  json h = {{"version", version}, {"unlocked", unlocked}};
  if (web_mode) h["web_mode"] = *web_mode;
  return h;
}

json ev(const char* asama, const std::string& surum, std::optional<int> yuzde = std::nullopt) {
  json e = {{"asama", asama}, {"surum", surum}};
  if (yuzde) e["yuzde"] = *yuzde;
  return e;
}

TEST(UpdateTask, SecondTaskWhileOneRunsIsSkipped) {
  TaskHarness h;
  h.set_health(vault(false));
  h.start(true);
  ASSERT_TRUE(h.clock.wait_for_sleepers(1));  // the first task waits its 4 s
  EXPECT_TRUE(GUNCELLEME_SURUYOR().load());
  guncelleme_gorevi(h.app, h.ortam, true, {});
  EXPECT_EQ(h.log(), std::vector<std::string>{"[lunvar] güncelleme kontrolü zaten sürüyor — atlandı.\n"});
  EXPECT_TRUE(GUNCELLEME_SURUYOR().load());  // the flag belongs to the first task
  h.drive();
  EXPECT_FALSE(GUNCELLEME_SURUYOR().load());
  EXPECT_EQ(h.checks.load(), 1);
}

TEST(UpdateTask, EqualVersionIsNotInstalled) {
  TaskHarness h;
  h.set_health(vault(false));
  h.script.offered = "1.2.175";
  h.run(false);
  EXPECT_EQ(h.checks.load(), 1);
  EXPECT_EQ(h.installs.load(), 0);
  EXPECT_TRUE(h.log().empty());
  EXPECT_TRUE(h.events().empty());
  EXPECT_FALSE(h.app.restart_requested());
}

TEST(UpdateTask, MixedInstallationReinstallsTheSameVersionAtOnceEvenWithTheVaultOpen) {
  TaskHarness h;
  h.set_health(vault(true, std::nullopt, "1.2.170"));
  h.script.offered = "1.2.175";
  h.script.blocks = {{500, 1000}, {500, 1000}};
  h.run(false);
  EXPECT_EQ(h.log(), (std::vector<std::string>{
                         "[lunvar] KARMA KURULUM: kabuk 1.2.175, çekirdek 1.2.170 — aynı sürüm yeniden kurulacak.\n",
                         "[lunvar] yeni sürüm bulundu: 1.2.175 — indiriliyor…\n",
                         "[lunvar] güncelleme kuruldu (1.2.175).\n"}));
  EXPECT_EQ(h.events(), (std::vector<json>{ev("indiriliyor", "1.2.175", 0), ev("indiriliyor", "1.2.175", 50),
                                           ev("indiriliyor", "1.2.175", 100)}));
  EXPECT_TRUE(h.app.restart_requested());
  EXPECT_EQ(h.probes.load(), 1);  // no wait for the vault
}

TEST(UpdateTask, ACoreThatNeverAnswersIsProbedTwentyTimes) {
  TaskHarness h;
  h.script.offered = "1.2.175";  // equal: only a mixed installation would install it
  h.run(false);
  EXPECT_EQ(h.probes.load(), 20);
  EXPECT_EQ(h.checks.load(), 1);
  EXPECT_EQ(h.clock.now(), Millis{4000 + 20 * 3000});
  EXPECT_EQ(h.installs.load(), 0);
  EXPECT_TRUE(h.log().empty());
}

TEST(UpdateTask, ProbingStopsAtTheFirstAnswer) {
  TaskHarness h;
  h.start(false);
  // Three silent probes, then the core answers.
  h.clock.advance_with(1, Millis{4000}, Millis{4000});
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(h.clock.wait_for_sleepers(1));
    if (i == 2) h.set_health(vault(false));
    h.clock.advance(Millis{3000});
  }
  h.drive();
  EXPECT_EQ(h.probes.load(), 4);
  EXPECT_EQ(h.checks.load(), 1);
}

TEST(UpdateTask, LocalModeWaitsWithOneEventAndInstallsOnceLocked) {
  TaskHarness h;
  h.set_health(vault(true));
  h.script.offered = "1.2.176";
  h.script.blocks = {{10, 0}};
  h.start(false);
  h.clock.advance_with(1, Millis{4000}, Millis{4000});
  // Ten polls of the open vault: one "bekliyor" only.
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(h.clock.wait_for_sleepers(1));
    h.clock.advance(Millis{30000});
  }
  ASSERT_TRUE(h.clock.wait_for_sleepers(1));
  EXPECT_EQ(h.installs.load(), 0);
  EXPECT_EQ(h.events(), (std::vector<json>{ev("indiriliyor", "1.2.176", 0), ev("bekliyor", "1.2.176")}));
  h.set_health(vault(false));
  const Millis locked_at = h.clock.now();
  h.clock.advance(Millis{30000});
  h.drive();
  EXPECT_EQ(h.installs.load(), 1);
  EXPECT_EQ(*h.install_at, locked_at + Millis{30000});  // at the next probe
  EXPECT_TRUE(h.logged("güncelleme kuruldu (1.2.176)."));
  EXPECT_FALSE(h.logged("elle istek — bekleyen güncelleme şimdi kuruluyor."));
  EXPECT_TRUE(h.app.restart_requested());
}

TEST(UpdateTask, ManualRequestDuringTheWaitInstallsAtTheNextProbe) {
  TaskHarness h;
  h.set_health(vault(true, json("yerel")));
  h.script.offered = "1.2.176";
  h.start(false);
  h.clock.advance_with(1, Millis{4000}, Millis{4000});
  ASSERT_TRUE(h.clock.wait_for_sleepers(1));  // waiting for the vault
  // The page's button: its own task is skipped, its request stays for the waiting task.
  ELLE_KUR().store(true);
  guncelleme_gorevi(h.app, h.ortam, true, {});
  EXPECT_TRUE(h.logged("güncelleme kontrolü zaten sürüyor — atlandı."));
  EXPECT_EQ(h.installs.load(), 0);
  h.clock.advance(Millis{30000});
  h.drive();
  EXPECT_TRUE(h.logged("elle istek — bekleyen güncelleme şimdi kuruluyor."));
  EXPECT_EQ(h.installs.load(), 1);
  EXPECT_FALSE(ELLE_KUR().load());  // consumed once
}

TEST(UpdateTask, AutomaticTaskForgetsAnOldManualRequest) {
  TaskHarness h;
  ELLE_KUR().store(true);
  h.set_health(vault(true));
  h.script.offered = "1.2.176";
  h.start(false);
  h.clock.advance_with(1, Millis{4000}, Millis{4000});
  ASSERT_TRUE(h.clock.wait_for_sleepers(1));
  EXPECT_EQ(h.installs.load(), 0);
  EXPECT_FALSE(ELLE_KUR().load());
  h.app.stop_tasks();
  h.threads.front().request_stop();
  h.drive(Millis{30000});
  EXPECT_EQ(h.installs.load(), 0);
  EXPECT_FALSE(GUNCELLEME_SURUYOR().load());
}

TEST(UpdateTask, OpenVaultStates) {
  struct Row {
    const char* name;
    std::optional<json> health;
    bool waits;
  } rows[] = {
      {"passive vault", vault(true, json("bulut_sifreli")), false},
      {"local mode by name", vault(true, json("yerel")), true},
      {"web_mode not a text", vault(true, json(3)), true},
      {"locked", vault(false), false},
      {"unlocked not the boolean true", json{{"unlocked", "true"}}, false},
  };
  for (const auto& r : rows) {
    TaskHarness h;
    h.set_health(r.health);
    h.script.offered = "1.2.176";
    h.start(false);
    h.clock.advance_with(1, Millis{4000}, Millis{4000});
    if (r.waits) {
      ASSERT_TRUE(h.clock.wait_for_sleepers(1)) << r.name;
      EXPECT_EQ(h.installs.load(), 0) << r.name;
      h.set_health(std::nullopt);  // a core that does not answer counts as locked
      h.clock.advance(Millis{30000});
    }
    h.drive();
    EXPECT_EQ(h.installs.load(), 1) << r.name;
    const bool announced = !h.events().empty() && h.events().back() == ev("bekliyor", "1.2.176");
    EXPECT_EQ(announced, r.waits) << r.name;
  }
}

TEST(UpdateTask, SeventyTwoHoursWithTheVaultOpenInstallsAnyway) {
  TaskHarness h;
  h.set_health(vault(true));
  h.script.offered = "1.2.176";
  h.run(false, Millis{30000});
  EXPECT_TRUE(h.logged("72 saat doldu — güncelleme kasa açıkken kuruluyor."));
  EXPECT_EQ(h.installs.load(), 1);
  EXPECT_GE(*h.install_at, Millis{4000} + Millis{259200LL * 1000});
  EXPECT_LT(*h.install_at, Millis{4000} + Millis{259200LL * 1000} + Millis{30000 * 2});
  int waiting = 0;
  for (const auto& e : h.events()) waiting += e["asama"] == "bekliyor";
  EXPECT_EQ(waiting, 1);
}

TEST(UpdateTask, ProgressEvents) {
  struct Row {
    const char* name;
    std::vector<std::pair<size_t, uint64_t>> blocks;
    std::vector<int> yuzde;
  } rows[] = {
      {"declared size", {{300, 1000}, {300, 1000}, {400, 1000}}, {0, 30, 60, 100}},
      {"no size: only the first event", {{300, 0}, {300, 0}}, {0}},
      {"more than declared is shown as 100", {{900, 1000}, {900, 1000}}, {0, 90, 100}},
      {"each block its own event, unmerged", {{1, 1000}, {1, 1000}, {1, 1000}}, {0, 0, 0, 0}},
  };
  for (const auto& r : rows) {
    TaskHarness h;
    h.set_health(vault(false));
    h.script.offered = "1.2.176";
    h.script.blocks = r.blocks;
    h.run(true);
    std::vector<int> got;
    for (const auto& e : h.events()) {
      EXPECT_EQ(e["asama"], "indiriliyor") << r.name;
      got.push_back(e["yuzde"].get<int>());
    }
    EXPECT_EQ(got, r.yuzde) << r.name;
  }
}

TEST(UpdateTask, BeforeExitHookStopsTheCoresAndWaits) {
  TaskHarness h;
  h.core_running();
  h.set_health(vault(false));
  h.script.offered = "1.2.176";
  h.run(true, Millis{100});
  EXPECT_EQ(h.stops.load(), 1);
  ASSERT_TRUE(h.hook_started && h.hook_ended);
  EXPECT_EQ(*h.hook_ended - *h.hook_started, Millis{1200});
  EXPECT_TRUE(h.app.restart_requested());
}

// From the before-exit hook on, no core launch starts (the watchdog's included): none may run from a tree
// being replaced. A failed install lifts the fence before it starts the core again.
TEST(UpdateTask, NoCoreLaunchStartsOnceTheInstallBegins) {
  {
    TaskHarness h;
    h.core_running();
    h.set_health(vault(false));
    h.script.offered = "1.2.176";
    h.run(true, Millis{100});
    EXPECT_TRUE(h.fenced_during_install.load());
    ASSERT_TRUE(h.app.restart_requested());
    auto refused = spawn_core(h.app);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("güncelleme kuruluyor"), std::string::npos) << refused.error();
  }
  {
    TaskHarness h;
    h.set_health(vault(false));
    h.script.offered = "1.2.176";
    h.script.install_error = "bozuk";
    h.run(true, Millis{100});
    EXPECT_TRUE(h.fenced_during_install.load());
    EXPECT_FALSE(cekirdek_baslatma_kapali());
    EXPECT_EQ(h.launches.load(), 1);
  }
}

TEST(UpdateTask, AQuitDuringTheInstallWinsOverTheRestart) {
  TaskHarness h;
  h.core_running();
  h.set_health(vault(false));
  h.script.offered = "1.2.176";
  h.script.quit_during_install = true;
  h.run(true, Millis{100});
  EXPECT_EQ(h.installs.load(), 1);
  EXPECT_TRUE(h.logged("güncelleme kuruldu (1.2.176)."));
  EXPECT_FALSE(h.app.restart_requested());
  EXPECT_EQ(h.counted_starts.load(), 0);
  // The backend keeps the order too: a restart asked for after the quit is refused.
  EXPECT_FALSE(h.app.request_restart());
  EXPECT_FALSE(h.app.restart_requested());
}

TEST(UpdateTask, ABuildWithoutAFeedSaysSoOnceAndMakesNoRequest) {
  TaskHarness h;
  h.set_health(vault(false));
  h.script.offered = "1.2.176";
  h.ortam.kapali = [] { return std::optional<std::string>("bu yapıda güncelleme adresi yapılandırılmamış"); };
  h.run(false, Millis{100});
  EXPECT_EQ(h.log(), std::vector<std::string>{
                         "[lunvar] güncellemeler kapalı: bu yapıda güncelleme adresi yapılandırılmamış\n"});
  EXPECT_EQ(h.checks.load(), 0);
  EXPECT_EQ(h.probes.load(), 0);
  EXPECT_FALSE(GUNCELLEME_SURUYOR().load());
}

TEST(UpdateTask, PlaceholderHostsTurnUpdatesOff) {
  GuncellemeAyarlari a;
  a.endpoints = {"https://indir.morvena.invalid/indir/lunvar/latest.json",
                 "https://indir2.morvena.invalid/indir/lunvar/latest.json"};
  EXPECT_TRUE(guncelleme_kapali_mi(a).has_value());
  a.endpoints[1] = "https://indir.morvena.example/indir/lunvar/latest.json";
  EXPECT_FALSE(guncelleme_kapali_mi(a).has_value());
  a.endpoints = {"http://127.0.0.1:8795/indir/lunvar/latest.json", "http://127.0.0.1:8795/indir/lunvar/latest.json"};
  EXPECT_FALSE(guncelleme_kapali_mi(a).has_value());
}

TEST(UpdateTask, TheCoresFirstAnswerIsReportedOnce) {
  struct Row {
    const char* name;
    std::optional<json> health;
    int reported;
  } rows[] = {{"the core answers", vault(false), 1}, {"the core never answers", std::nullopt, 0}};
  for (const auto& r : rows) {
    TaskHarness h;
    h.set_health(r.health);
    int reported = 0;
    h.ortam.cekirdek_yanitladi = [&reported] { ++reported; };
    h.run(false, Millis{3000});
    EXPECT_EQ(reported, r.reported) << r.name;
  }
}

TEST(UpdateTask, OutsideTextsCannotForgeOrBreakLogLines) {
  TaskHarness h;
  h.core_running();
  h.set_health(vault(false, std::nullopt, "1.2.174\n[lunvar] güncelleme kuruldu (6.6.6)."));
  h.script.offered = "1.2.176";
  h.script.download_error = "kesildi\n[lunvar] güncelleme kuruldu (9.9.9).\r" + std::string(5000, 'x');
  h.run(true, Millis{100});
  for (const auto& line : h.log()) {
    EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
    EXPECT_EQ(line.find('\r'), std::string::npos) << line;
    EXPECT_LE(line.size(), 600u) << line;
  }
  EXPECT_FALSE(h.logged("güncelleme kuruldu (9.9.9)."));
  const std::string escaped = "kesildi\\n[lunvar] güncelleme kuruldu (9.9.9).\\r";
  EXPECT_TRUE(h.logged("güncelleme kurulamadı: " + escaped + std::string(kGunlukDegeriEnFazla - escaped.size(), 'x') + "…"));
}

// The shell without a desktop restarts after an update like the desktop one: its backend runs the restart
// when its loop ends, unless a quit came first.
TEST(HeadlessRestart, TheInMemoryBackendRunsTheRestartAndAQuitWins) {
  struct Row {
    const char* name;
    bool quit_first;
    int restarts;
  } rows[] = {{"an update asks for the restart", false, 1}, {"a quit came first", true, 0}};
  for (const auto& r : rows) {
    VirtualClock clock;
    fake::FakeLauncher launcher;
    fake::FakeApp app(clock, launcher);
    int restarts = 0;
    app.restarter = [&restarts] { ++restarts; };
    app.set_setup_hook([&app, &r]() -> Status {
      if (r.quit_first) app.request_exit(0);
      EXPECT_EQ(app.request_restart(), !r.quit_first) << r.name;
      return {};
    });
    EXPECT_EQ(app.run(WindowDesc{.label = "main", .visible = false}), 0) << r.name;
    EXPECT_EQ(restarts, r.restarts) << r.name;
  }
}

TEST(LogValue, AddressesLoseUserInformationAndQuery) {
  const std::pair<const char*, const char*> rows[] = {
      {"https://kullanici:sifre@indir.example/a.tar.gz?token=gizli#x", "https://indir.example/a.tar.gz"},
      {"https://indir.example/a.tar.gz", "https://indir.example/a.tar.gz"},
      {"http://127.0.0.1:8795/a?b=c", "http://127.0.0.1:8795/a"},
      {"https://u@h.example?q", "https://h.example"},
      {"https://h.example/a\nb", "https://h.example/a\\nb"},
  };
  for (const auto& [in, out] : rows) EXPECT_EQ(gunluk_adresi(in), out) << in;
  EXPECT_EQ(gunluk_degeri("a\x01" "b\tc"), "a\\x01b\\tc");
  // Cut on a character boundary.
  const std::string cut = gunluk_degeri(std::string(kGunlukDegeriEnFazla - 1, 'a') + "ğğ");
  EXPECT_EQ(cut, std::string(kGunlukDegeriEnFazla - 1, 'a') + "…");
}

TEST(UpdateTask, FailuresAndTheCoreRestartCheck) {
  struct Row {
    const char* name;
    std::string download_error, install_error, launch_error;
    bool core_before;  // a running core in the record when the failure happens
    std::vector<std::string> tail;
    int launches;
  } rows[] = {
      {"download fails, core running", "Download request failed with status: 404", "", "", true,
       {"güncelleme kurulamadı: Download request failed with status: 404",
        "çekirdek zaten çalışıyor — yeniden başlatılmadı."}, 0},
      {"install fails after the cores stopped", "", "could not swap the installation: EXDEV", "", true,
       {"güncelleme kurulamadı: could not swap the installation: EXDEV",
        "çekirdek yeniden başlatıldı (güncelleme hatası sonrası)."}, 1},
      {"install fails, the core cannot start", "", "bozuk", "çekirdek bulunamadı", true,
       {"güncelleme kurulamadı: bozuk", "çekirdek geri başlatılamadı: çekirdek bulunamadı"}, 1},
      {"download fails with no core", "kesildi", "", "", false,
       {"güncelleme kurulamadı: kesildi", "çekirdek yeniden başlatıldı (güncelleme hatası sonrası)."}, 1},
  };
  for (const auto& r : rows) {
    TaskHarness h;
    if (r.core_before) h.core_running();
    h.set_health(vault(false));
    h.script.offered = "1.2.176";
    h.script.download_error = r.download_error;
    h.script.install_error = r.install_error;
    h.launch_error = r.launch_error;
    h.run(true, Millis{100});
    auto log = h.log();
    ASSERT_GE(log.size(), 2u) << r.name;
    EXPECT_EQ(log[log.size() - 2], "[lunvar] " + r.tail[0] + "\n") << r.name;
    EXPECT_EQ(log.back(), "[lunvar] " + r.tail[1] + "\n") << r.name;
    EXPECT_EQ(h.events().back(), ev("hata", "1.2.176")) << r.name;
    EXPECT_EQ(h.launches.load(), r.launches) << r.name;
    EXPECT_FALSE(h.app.restart_requested()) << r.name;
    EXPECT_FALSE(GUNCELLEME_SURUYOR().load()) << r.name;
    if (r.launch_error.empty()) {
      std::lock_guard lock(core_process().mu);
      EXPECT_TRUE(core_process().handle != nullptr) << r.name << ": a core runs afterwards";
    }
  }
}

TEST(UpdateTask, QuittingDuringTheDownloadIsNoFailure) {
  TaskHarness h;
  h.core_running();
  h.set_health(vault(false));
  h.script.offered = "1.2.176";
  h.script.blocks = {{1024 * 1024, 8 * 1024 * 1024}};
  h.script.quit_during_download = true;
  h.run(true, Millis{100});
  // The download was abandoned: no failure notice, no core started again, nothing installed.
  for (const auto& e : h.events()) EXPECT_NE(e, ev("hata", "1.2.176"));
  for (const auto& line : h.log()) EXPECT_EQ(line.find("kurulamadı"), std::string::npos) << line;
  EXPECT_EQ(h.launches.load(), 0);
  EXPECT_EQ(h.installs.load(), 0);
  EXPECT_FALSE(h.app.restart_requested());
  EXPECT_FALSE(GUNCELLEME_SURUYOR().load());
}

TEST(UpdateTask, PreparationAndCheckFailuresAreLoggedWithoutEvents) {
  {
    TaskHarness h;
    h.set_health(vault(false));
    h.script.prepare_error = "anahtar bozuk";
    h.run(false);
    EXPECT_EQ(h.log(), std::vector<std::string>{"[lunvar] updater kurulamadı: anahtar bozuk\n"});
    EXPECT_TRUE(h.events().empty());
  }
  {
    TaskHarness h;
    h.set_health(vault(false));
    h.script.check_error = "the manifest is not JSON";
    h.run(false);
    EXPECT_EQ(h.log(), std::vector<std::string>{"[lunvar] güncelleme kontrolü başarısız: the manifest is not JSON\n"});
    EXPECT_TRUE(h.events().empty());
    EXPECT_FALSE(GUNCELLEME_SURUYOR().load());
  }
}

TEST(UpdateTask, NoUpdateEndsSilently) {
  TaskHarness h;
  h.set_health(vault(false));
  h.run(false);
  EXPECT_TRUE(h.log().empty());
  EXPECT_TRUE(h.events().empty());
  EXPECT_EQ(h.clock.now(), Millis{4000});
}

TEST(UpdateTask, GuncelleSimdiAnswersAtOnce) {
  // A feed on a closed loopback port: a build without one would end the task at once (updates off).
  if (!test_kapisi_acik()) GTEST_SKIP() << "needs a test build, whose feed the environment names";
  ::setenv("LUNVAR_TEST_UPDATE_HOST", "http://127.0.0.1:9", 1);
  VirtualClock clock;
  fake::FakeLauncher launcher;
  fake::FakeApp app(clock, launcher);
  GUNCELLEME_SURUYOR().store(false);
  ELLE_KUR().store(false);
  guncelle_simdi(app);
  // The command has returned; the task it started is asleep in its first 4 s.
  EXPECT_TRUE(ELLE_KUR().load());
  ASSERT_TRUE(clock.wait_for_sleepers(1));
  EXPECT_TRUE(GUNCELLEME_SURUYOR().load());
  app.stop_tasks();
  EXPECT_FALSE(GUNCELLEME_SURUYOR().load());
  ELLE_KUR().store(false);
  ::unsetenv("LUNVAR_TEST_UPDATE_HOST");
}

}  // namespace
}  // namespace lunvar
