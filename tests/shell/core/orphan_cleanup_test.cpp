// The orphan cleanup: real left-over cores and other programs on a port, and small fake tools for what
// real processes cannot show (a core whose parent is a core, init as a parent, a missing tool).
#include "core/orphan_cleanup.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stop_token>
#include <thread>

#include "core_fixture.h"
#include "runtime/clock.h"

namespace lunvar {
namespace {

using namespace lunvar::testing;

constexpr Millis kAdim{200};

// Runs the cleanup on its own thread, as the launch does, so that the test can move the virtual clock.
class Cleanup {
 public:
  Cleanup(VirtualClock& clock, uint16_t port)
      : clock_(clock), thread_([this, port] {
          yetim_cekirdegi_temizle(clock_, port, stop_.get_token());
          done_ = true;
        }) {}
  ~Cleanup() {
    stop_.request_stop();  // a cleanup a failed test left running ends at its next sleep
    if (thread_.joinable()) thread_.join();
  }
  bool done() const { return done_; }
  // The number of 200 ms sleeps it took; each step waits until the cleanup sleeps. A cleanup that does not
  // end within a minute of real time fails the test (and is stopped) instead of hanging it.
  int run_to_end(const std::function<bool()>& may_step = [] { return true; }) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int steps = 0;
    while (!done_) {
      if (std::chrono::steady_clock::now() >= give_up) {
        ADD_FAILURE() << "the cleanup did not end (" << steps << " steps taken)";
        stop_.request_stop();
        return -1;
      }
      if (clock_.sleepers() > 0 && may_step()) {
        clock_.advance(kAdim);
        ++steps;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    return steps;
  }
  // Steps until `n` sleeps have passed (the cleanup still running), then asks it to stop and waits for its end.
  void stop_after(int n) {
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(clock_.wait_for_sleepers(1));
      clock_.advance(kAdim);
    }
    ASSERT_TRUE(clock_.wait_for_sleepers(1));
    stop_.request_stop();
    thread_.join();
    ASSERT_TRUE(done_);
  }

 private:
  VirtualClock& clock_;
  std::stop_source stop_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

class OrphanCleanup : public ::testing::Test {
 protected:
  OrphanCleanup() : log(tmp.path() / "kabuk.log") {}
  std::string p() const { return std::to_string(port); }

  CoreStateReset reset;
  EnvVar no_portal{"MRV_SIM_PORTAL_PORT", "yok"};
  TempDir tmp;
  VirtualClock clock;
  LogFile log;
  uint16_t port = bos_port();
};

TEST_F(OrphanCleanup, ALeftOverCoreEndsOnTerm) {
  CORE_SIM_GEREKLI();
  SimCore orphan(cekirdek_kopyala(tmp.path() / "old"), port);
  ASSERT_TRUE(orphan.wait_listening());
  Cleanup c(clock, port);
  // Time moves only once the old core is really gone, so the next bind finds the port free.
  const int steps = c.run_to_end([&] { return orphan.ended(); });
  EXPECT_LE(steps, 1);
  EXPECT_EQ(log.messages(), (std::vector<std::string>{
                                "[lunvar] YETİM ÇEKİRDEK: port " + p() + " eski bir çekirdekte (pid [" +
                                    std::to_string(orphan.pid()) + "]) — kapatılıyor.",
                                "[lunvar] yetim çekirdek kapandı, port " + p() + " boş.",
                            }));
}

// An update replaced the core's program file while the old core still ran: the system shows the running
// program as deleted, and it is still a left-over core of this system.
TEST_F(OrphanCleanup, ACoreWhoseProgramFileWasReplacedIsStillACore) {
  CORE_SIM_GEREKLI();
  const fs::path program = cekirdek_kopyala(tmp.path() / "old");
  SimCore orphan(program, port);
  ASSERT_TRUE(orphan.wait_listening());
  fs::remove(program);
  cekirdek_kopyala(tmp.path() / "old");  // the new version in its place
  ASSERT_TRUE(fs::read_symlink("/proc/" + std::to_string(orphan.pid()) + "/exe").string().ends_with(" (deleted)"));
  Cleanup c(clock, port);
  c.run_to_end([&] { return orphan.ended(); });
  EXPECT_TRUE(orphan.wait_ended());  // the port can be free a moment before the process is gone
  EXPECT_EQ(log.messages(), (std::vector<std::string>{
                                "[lunvar] YETİM ÇEKİRDEK: port " + p() + " eski bir çekirdekte (pid [" +
                                    std::to_string(orphan.pid()) + "]) — kapatılıyor.",
                                "[lunvar] yetim çekirdek kapandı, port " + p() + " boş.",
                            }));
}

TEST_F(OrphanCleanup, AnotherProgramOnThePortIsLeftAlone) {
  CORE_SIM_GEREKLI();
  SimCore other(CORE_SIM_PATH, port);  // same program, another name: not ours to end
  ASSERT_TRUE(other.wait_listening());
  Cleanup c(clock, port);
  EXPECT_EQ(c.run_to_end(), 0);
  EXPECT_EQ(log.messages(), std::vector<std::string>{"[lunvar] port " + p() + " BAŞKA bir programda (pid " +
                                                     std::to_string(other.pid()) + ", " +
                                                     fs::canonical(CORE_SIM_PATH).string() + ") — dokunulmadı."});
  EXPECT_TRUE(canli(other.pid()));
}

TEST_F(OrphanCleanup, ACoreThatIgnoresTermGetsKill) {
  CORE_SIM_GEREKLI();
  SimCore stubborn(cekirdek_kopyala(tmp.path() / "old"), port, {"--ignore-term"});
  ASSERT_TRUE(bekle([&] { return sayisi(stubborn.err_lines(), "SIGTERM yok sayılıyor") > 0; }));
  Cleanup c(clock, port);
  // 40 tries of 200 ms with TERM; the KILL follows the last one. After that, time waits for the death.
  int steps = 0;
  const int total = c.run_to_end([&] { return ++steps <= 40 || stubborn.ended(); });
  EXPECT_GE(total, 40);
  EXPECT_LE(total, 41);
  ASSERT_TRUE(stubborn.wait_ended());
  EXPECT_EQ(log.messages(), (std::vector<std::string>{
                                "[lunvar] YETİM ÇEKİRDEK: port " + p() + " eski bir çekirdekte (pid [" +
                                    std::to_string(stubborn.pid()) + "]) — kapatılıyor.",
                                "[lunvar] yetim çekirdek ZORLA kapatıldı (port " + p() + " boş: true).",
                            }));
}

TEST_F(OrphanCleanup, APortThatStaysBusyEndsWithFalse) {
  // A fake lsof names a core that the fake kill cannot end; the test itself holds the port.
  Listener holder(port);
  ASSERT_TRUE(holder.ok());
  const fs::path t = tmp.path() / "tools";
  dosya_yaz(t / "lsof", "#!/bin/sh\necho 4242\n", fs::perms::owner_all);
  dosya_yaz(t / "ps", "#!/bin/sh\ncase \"$2\" in comm=) echo /opt/mrv-kasa-core;; ppid=) echo 1;; esac\n",
            fs::perms::owner_all);
  dosya_yaz(t / "kill", "#!/bin/sh\necho \"$1 $2\" >> \"$(dirname \"$0\")/kill.log\"\n", fs::perms::owner_all);
  testing_only::surec_araclarini_ayarla({(t / "lsof").string(), (t / "ps").string(), (t / "kill").string(), "pkill", {}});
  Cleanup c(clock, port);
  EXPECT_EQ(c.run_to_end(), 40 + 15);
  EXPECT_EQ(satirlar(dosya_oku(t / "kill.log")), (std::vector<std::string>{"-TERM 4242", "-KILL 4242"}));
  EXPECT_EQ(log.messages().back(), "[lunvar] yetim çekirdek ZORLA kapatıldı (port " + p() + " boş: false).");
}

// The shell's exit (or the watchdog's stop) comes while the cleanup waits for a core to end after TERM: it
// stops at once, sends no KILL and logs no end line.
TEST_F(OrphanCleanup, AStopEndsTheCleanupWhileItWaits) {
  Listener holder(port);
  ASSERT_TRUE(holder.ok());
  const fs::path t = tmp.path() / "tools";
  dosya_yaz(t / "lsof", "#!/bin/sh\necho 4242\n", fs::perms::owner_all);
  dosya_yaz(t / "ps", "#!/bin/sh\ncase \"$2\" in comm=) echo /opt/mrv-kasa-core;; ppid=) echo 1;; esac\n",
            fs::perms::owner_all);
  dosya_yaz(t / "kill", "#!/bin/sh\necho \"$1 $2\" >> \"$(dirname \"$0\")/kill.log\"\n", fs::perms::owner_all);
  testing_only::surec_araclarini_ayarla({(t / "lsof").string(), (t / "ps").string(), (t / "kill").string(), "pkill", {}});
  Cleanup c(clock, port);
  c.stop_after(5);
  EXPECT_EQ(satirlar(dosya_oku(t / "kill.log")), std::vector<std::string>{"-TERM 4242"});
  EXPECT_EQ(log.messages(), std::vector<std::string>{"[lunvar] YETİM ÇEKİRDEK: port " + p() +
                                                     " eski bir çekirdekte (pid [4242]) — kapatılıyor."});
  EXPECT_EQ(clock.sleepers(), 0);
}

TEST_F(OrphanCleanup, ChoosesWhatToSignalFromTheTools) {
  const std::string self = std::to_string(::getpid());
  struct Case {
    const char* name;
    std::string lsof;                              // its output
    std::map<std::string, std::string> comm, ppid;  // by pid, for the fake ps
    std::vector<std::string> signalled;            // the fake kill's record
    std::vector<std::string> log;                  // expected log lines; {P} is the port
  };
  const Case cases[] = {
      {"a core whose parent is a core: both", "500\n",
       {{"500", "/x/mrv-kasa-core"}, {"400", "/y/mrv-kasa-core"}}, {{"500", "400"}},
       {"-TERM 500", "-TERM 400"},
       {"[lunvar] YETİM ÇEKİRDEK: port {P} eski bir çekirdekte (pid [500, 400]) — kapatılıyor.",
        "[lunvar] yetim çekirdek kapandı, port {P} boş."}},
      {"init is never listed", "500\n", {{"500", "/x/mrv-kasa-core"}, {"1", "/sbin/mrv-kasa-core"}}, {{"500", "1"}},
       {"-TERM 500"},
       {"[lunvar] YETİM ÇEKİRDEK: port {P} eski bir çekirdekte (pid [500]) — kapatılıyor.",
        "[lunvar] yetim çekirdek kapandı, port {P} boş."}},
      {"this shell as the parent is never listed", "500\n", {{"500", "mrv-kasa-core"}, {self, "mrv-kasa-core"}},
       {{"500", self}}, {"-TERM 500"},
       {"[lunvar] YETİM ÇEKİRDEK: port {P} eski bir çekirdekte (pid [500]) — kapatılıyor.",
        "[lunvar] yetim çekirdek kapandı, port {P} boş."}},
      {"a parent that is another program stays", "500\n", {{"500", "/x/mrv-kasa-core"}, {"400", "/bin/bash"}},
       {{"500", "400"}}, {"-TERM 500"},
       {"[lunvar] YETİM ÇEKİRDEK: port {P} eski bir çekirdekte (pid [500]) — kapatılıyor.",
        "[lunvar] yetim çekirdek kapandı, port {P} boş."}},
      {"an unreadable parent id", "500\n", {{"500", "/x/mrv-kasa-core"}}, {{"500", "?"}}, {"-TERM 500"},
       {"[lunvar] YETİM ÇEKİRDEK: port {P} eski bir çekirdekte (pid [500]) — kapatılıyor.",
        "[lunvar] yetim çekirdek kapandı, port {P} boş."}},
      {"the same id twice is looked up and signalled twice", "500\n500\n",
       {{"500", "/x/mrv-kasa-core"}, {"400", "/y/mrv-kasa-core"}}, {{"500", "400"}},
       {"-TERM 500", "-TERM 400", "-TERM 500", "-TERM 400"},
       {"[lunvar] YETİM ÇEKİRDEK: port {P} eski bir çekirdekte (pid [500, 400, 500, 400]) — kapatılıyor.",
        "[lunvar] yetim çekirdek kapandı, port {P} boş."}},
      {"this shell listening is skipped", self + "\n", {{self, "mrv-kasa-core"}}, {}, {}, {}},
      {"another program beside a core", "600\n500\n",
       {{"600", "/usr/local/bin/node dev-server"}, {"500", "/x/mrv-kasa-core"}}, {{"500", "1"}}, {"-TERM 500"},
       {"[lunvar] port {P} BAŞKA bir programda (pid 600, /usr/local/bin/node dev-server) — dokunulmadı.",
        "[lunvar] YETİM ÇEKİRDEK: port {P} eski bir çekirdekte (pid [500]) — kapatılıyor.",
        "[lunvar] yetim çekirdek kapandı, port {P} boş."}},
      {"nothing listens", "", {}, {}, {}, {}},
  };
  for (const auto& c : cases) {
    TempDir t;
    for (const auto& [pid, v] : c.comm) dosya_yaz(t.path() / "comm" / pid, v + "\n");
    for (const auto& [pid, v] : c.ppid) dosya_yaz(t.path() / "ppid" / pid, "  " + v + "\n");
    dosya_yaz(t.path() / "lsof.out", c.lsof);
    dosya_yaz(t.path() / "lsof", "#!/bin/sh\ncat \"$(dirname \"$0\")/lsof.out\"\n", fs::perms::owner_all);
    // ps -o FIELD= -p PID
    dosya_yaz(t.path() / "ps", "#!/bin/sh\nf=$(dirname \"$0\")/${2%=}/$4\n[ -f \"$f\" ] && cat \"$f\"\nexit 0\n",
              fs::perms::owner_all);
    dosya_yaz(t.path() / "kill", "#!/bin/sh\necho \"$1 $2\" >> \"$(dirname \"$0\")/kill.log\"\n", fs::perms::owner_all);
    testing_only::surec_araclarini_ayarla(
        {(t.path() / "lsof").string(), (t.path() / "ps").string(), (t.path() / "kill").string(), "pkill", {}});
    LogFile case_log(t.path() / "kabuk.log");
    Cleanup run(clock, port);
    EXPECT_EQ(run.run_to_end(), 0) << c.name;  // nobody really holds the port: free after the TERM
    std::vector<std::string> expected;
    for (std::string line : c.log) {
      const size_t at = line.find("{P}");
      if (at != std::string::npos) line.replace(at, 3, p());
      expected.push_back(line);
    }
    EXPECT_EQ(case_log.messages(), expected) << c.name;
    EXPECT_EQ(satirlar(dosya_oku(t.path() / "kill.log")), c.signalled) << c.name;
  }
}

TEST_F(OrphanCleanup, MissingToolsEndNothing) {
  struct Case {
    const char* name;
    bool lsof_works;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"no lsof: no process ids", false, {}},
      {"no ps: an empty name, counted as another program", true,
       {"[lunvar] port {P} BAŞKA bir programda (pid 500, ) — dokunulmadı."}},
  };
  for (const auto& c : cases) {
    TempDir t;
    dosya_yaz(t.path() / "lsof", "#!/bin/sh\necho 500\n", fs::perms::owner_all);
    dosya_yaz(t.path() / "kill", "#!/bin/sh\necho \"$1 $2\" >> \"$(dirname \"$0\")/kill.log\"\n", fs::perms::owner_all);
    testing_only::surec_araclarini_ayarla({c.lsof_works ? (t.path() / "lsof").string() : "/nonexistent/lsof",
                                           "/nonexistent/ps", (t.path() / "kill").string(), "pkill", {}});
    LogFile case_log(t.path() / "kabuk.log");
    Cleanup run(clock, port);
    EXPECT_EQ(run.run_to_end(), 0);
    std::vector<std::string> expected;
    for (std::string line : c.log) expected.push_back(line.replace(line.find("{P}"), 3, p()));
    EXPECT_EQ(case_log.messages(), expected) << c.name;
    EXPECT_FALSE(fs::exists(t.path() / "kill.log")) << c.name;
  }
}

}  // namespace
}  // namespace lunvar
