// The core output reader: what reaches the shell log, what the core's end does to CoreProcess, and the
// event the pages get. Driven through spawn_core with the in-memory launcher.
#include "backend/fake/fake_app.h"
#include "backend/fake/fake_launcher.h"
#include "core/launch.h"
#include "core/stop.h"
#include "core_fixture.h"
#include "runtime/clock.h"

namespace lunvar {
namespace {

using namespace lunvar::testing;
using Kind = ProcessEvent::Kind;

constexpr const char* kOlay = "mrv-cekirdek";

class OutputReader : public ::testing::Test {
 protected:
  OutputReader() : app(clock, launcher), log(tmp.path() / "kabuk.log") {}
  ~OutputReader() override {
    for (auto& c : launcher.children()) c->close();
    app.stop_tasks();
  }

  std::shared_ptr<ChildHandle> launch() {
    auto h = spawn_core(app);
    EXPECT_TRUE(h.ok()) << h.error();
    return *h;
  }
  std::shared_ptr<fake::FakeChild> child(size_t i) { return launcher.children().at(i); }
  std::shared_ptr<ChildHandle> slot() {
    std::lock_guard lock(core_process().mu);
    return core_process().handle;
  }
  std::vector<fake::EmittedEvent> core_events() {
    std::vector<fake::EmittedEvent> out;
    for (auto& e : app.events())
      if (e.name == kOlay) out.push_back(e);
    return out;
  }
  bool wait_events(size_t n) {
    return bekle([&] { return core_events().size() >= n; });
  }

  CoreStateReset reset;
  TempDir tmp;
  VirtualClock clock;
  fake::FakeLauncher launcher;
  fake::FakeApp app;
  LogFile log;
};

TEST_F(OutputReader, CopiesTrimmedErrorLinesAndDropsEverythingElse) {
  auto h = launch();
  ASSERT_TRUE(cekirdegi_yerlestir(h));
  auto c = child(0);
  c->push({Kind::Stderr, "  vault opened \t", {}, {}});
  c->push({Kind::Stderr, "", {}, {}});
  c->push({Kind::Stderr, "   ", {}, {}});
  c->push({Kind::Stderr, "\t\r", {}, {}});
  c->push({Kind::Stderr, "\xc2\xa0\xe2\x80\x83", {}, {}});  // Unicode spaces only
  c->push({Kind::Stdout, "standard output never reaches the log", {}, {}});
  c->push({Kind::Error, "a launcher error neither", {}, {}});
  c->push({Kind::Stderr, "bad \xff byte", {}, {}});
  c->push({Kind::Terminated, "", 0, {}});
  ASSERT_TRUE(wait_events(1));
  EXPECT_EQ(log.messages(), (std::vector<std::string>{
                                "[cekirdek] vault opened",
                                "[cekirdek] bad \xef\xbf\xbd byte",
                                "[lunvar] ÇEKİRDEK DURDU (kod: Some(0)). Kasa erişilemez.",
                            }));
}

TEST_F(OutputReader, TheCoresEndEmptiesTheSlotAndTellsThePages) {
  struct Case {
    std::optional<int> code, signal;
    const char* line;
    Json kod;
  };
  const Case cases[] = {
      {3, {}, "[lunvar] ÇEKİRDEK DURDU (kod: Some(3)). Kasa erişilemez.", 3},
      {0, {}, "[lunvar] ÇEKİRDEK DURDU (kod: Some(0)). Kasa erişilemez.", 0},
      {{}, 9, "[lunvar] ÇEKİRDEK DURDU (kod: None). Kasa erişilemez.", nullptr},
      {{}, 15, "[lunvar] ÇEKİRDEK DURDU (kod: None). Kasa erişilemez.", nullptr},
  };
  size_t i = 0;
  for (const auto& c : cases) {
    auto h = launch();
    ASSERT_TRUE(cekirdegi_yerlestir(h));
    child(i)->push({Kind::Terminated, "", c.code, c.signal});
    ASSERT_TRUE(wait_events(i + 1));
    EXPECT_EQ(log.messages().back(), c.line);
    EXPECT_EQ(core_events().back().payload, (Json{{"durum", "durdu"}, {"kod", c.kod}}));
    EXPECT_EQ(slot(), nullptr);
    ++i;
  }
}

// The stop before an update's swap (and a quit) ends the core on purpose: that end is not the core dying.
TEST_F(OutputReader, ACoreTheShellStoppedItselfIsNotReportedAsDead) {
  auto h = launch();
  ASSERT_TRUE(cekirdegi_yerlestir(h));
  cekirdegi_durdur(app);
  EXPECT_TRUE(child(0)->killed());
  child(0)->push({Kind::Terminated, "", {}, 9});
  ASSERT_TRUE(wait_events(1));
  EXPECT_EQ(log.messages(), std::vector<std::string>{"[lunvar] Çekirdek durduruldu (kod: None)."});
  EXPECT_EQ(core_events().back().payload, (Json{{"durum", "durdu"}, {"kod", nullptr}}));
  EXPECT_EQ(slot(), nullptr);
  // A core launched after the stop that then dies by itself is reported as dead again.
  auto next = launch();
  ASSERT_TRUE(cekirdegi_yerlestir(next));
  child(1)->push({Kind::Terminated, "", 1, {}});
  ASSERT_TRUE(wait_events(2));
  EXPECT_EQ(log.messages().back(), "[lunvar] ÇEKİRDEK DURDU (kod: Some(1)). Kasa erişilemez.");
}

TEST_F(OutputReader, AnOldCoresLateEndKeepsTheNewerCore) {
  auto old_core = launch();
  ASSERT_TRUE(cekirdegi_yerlestir(old_core));
  auto new_core = launch();  // a watchdog relaunch stores the new core over the old one
  ASSERT_TRUE(cekirdegi_yerlestir(new_core));
  child(0)->push({Kind::Terminated, "", {}, 9});
  ASSERT_TRUE(wait_events(1));
  EXPECT_EQ(slot(), new_core);
  EXPECT_EQ(slot()->pid(), child(1)->pid());
  child(1)->push({Kind::Terminated, "", 1, {}});
  ASSERT_TRUE(wait_events(2));
  EXPECT_EQ(slot(), nullptr);
}

TEST_F(OutputReader, ACoreThatEndedBeforeItWasStoredIsNotStored) {
  auto h = launch();
  child(0)->push({Kind::Terminated, "", 2, {}});
  ASSERT_TRUE(wait_events(1));
  EXPECT_FALSE(cekirdegi_yerlestir(h));
  EXPECT_EQ(slot(), nullptr);
  // A core still running is stored over whatever is there, and the one there is released, not killed.
  auto a = launch();
  auto b = launch();
  ASSERT_TRUE(cekirdegi_yerlestir(a));
  ASSERT_TRUE(cekirdegi_yerlestir(b));
  EXPECT_EQ(slot(), b);
  EXPECT_FALSE(child(1)->killed());
}

TEST_F(OutputReader, AStreamClosedWithoutAnEndChangesNothing) {
  auto h = launch();
  ASSERT_TRUE(cekirdegi_yerlestir(h));
  child(0)->push({Kind::Stderr, "last words", {}, {}});
  child(0)->close();
  ASSERT_TRUE(bekle([&] { return log.messages().size() == 1; }));
  app.stop_tasks();  // the reader has ended: stopping joins at once
  EXPECT_EQ(log.messages(), std::vector<std::string>{"[cekirdek] last words"});
  EXPECT_TRUE(core_events().empty());
  EXPECT_EQ(slot(), h);
}

TEST_F(OutputReader, AShutdownEndsTheReaderAndItsCore) {
  auto h = launch();
  ASSERT_TRUE(cekirdegi_yerlestir(h));
  app.stop_tasks();  // returns although the stream never ends
  EXPECT_TRUE(child(0)->killed());
  EXPECT_TRUE(core_events().empty());
}

}  // namespace
}  // namespace lunvar
