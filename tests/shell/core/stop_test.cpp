// Stopping every core the shell started: the core's helpers first, then the core; the extra cores too;
// safe to call again and with no core left.
#include "core/stop.h"

#include "backend/fake/fake_app.h"
#include "backend/fake/fake_launcher.h"
#include "core_fixture.h"
#include "runtime/clock.h"

namespace lunvar {
namespace {

using namespace lunvar::testing;

// A stand-in for a core with two helper processes; their ids come on its standard output.
struct CoreWithHelpers {
  SpawnedChild child;
  std::vector<int> helpers;
};

CoreWithHelpers start(Launcher& l) {
  CoreWithHelpers c;
  auto child = l.spawn({"/bin/sh", {"-c", "sleep 1000 & echo $!; sleep 1000 & echo $!; exec sleep 1001"}, {}});
  EXPECT_TRUE(child.ok());
  c.child = *child;
  while (c.helpers.size() < 2) {
    auto e = c.child.events->next();
    if (!e) break;
    if (e->kind == ProcessEvent::Kind::Stdout) c.helpers.push_back(std::stoi(e->line));
  }
  return c;
}

TEST(CekirdegiDurdur, EndsTheCoresAndTheirHelpersAndEmptiesTheState) {
  CoreStateReset reset;
  paylasilan_durumu_kaydet();
  VirtualClock clock;
  fake::FakeLauncher fl;
  fake::FakeApp app(clock, fl);
  auto launcher = posix::make_launcher();
  CoreWithHelpers main = start(*launcher);
  CoreWithHelpers extra = start(*launcher);
  ASSERT_EQ(main.helpers.size(), 2u);
  ASSERT_EQ(extra.helpers.size(), 2u);
  ASSERT_TRUE(cekirdegi_yerlestir(main.child.handle));
  {
    std::lock_guard lock(ek_cekirdekler().mu);
    ek_cekirdekler().handles.push_back(extra.child.handle);
  }

  cekirdegi_durdur(app);
  {
    std::lock_guard lock(core_process().mu);
    EXPECT_EQ(core_process().handle, nullptr);
  }
  {
    std::lock_guard lock(ek_cekirdekler().mu);
    EXPECT_TRUE(ek_cekirdekler().handles.empty());
  }
  for (auto* c : {&main, &extra}) {
    std::optional<ProcessEvent> end;
    while (auto e = c->child.events->next()) end = e;
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->signal, SIGKILL);  // the core itself: a forced kill
    for (int h : c->helpers) EXPECT_TRUE(bekle([&] { return !canli(h); })) << "helper " << h << " outlived its core";
  }

  // The tray's quit stops the cores, then the exit handler stops them again: with nothing left the calls
  // leave the state empty, and a stop after them still ends a core stored meanwhile.
  cekirdegi_durdur(app);
  cekirdegi_durdur(app);
  {
    std::lock_guard lock(core_process().mu);
    EXPECT_EQ(core_process().handle, nullptr);
  }
  {
    std::lock_guard lock(ek_cekirdekler().mu);
    EXPECT_TRUE(ek_cekirdekler().handles.empty());
  }
  CoreWithHelpers later = start(*launcher);
  ASSERT_TRUE(cekirdegi_yerlestir(later.child.handle));
  cekirdegi_durdur(app);
  std::optional<ProcessEvent> end;
  while (auto e = later.child.events->next()) end = e;
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->signal, SIGKILL);
}

TEST(CekirdegiDurdur, KillsAHandleOfTheInMemoryLauncherToo) {
  CoreStateReset reset;
  SinyalKaydi sinyaller;  // its made-up process id goes to stand-in tools, never to a real process
  VirtualClock clock;
  fake::FakeLauncher fl;
  fake::FakeApp app(clock, fl);
  auto child = fl.spawn({"/fake/bin/mrv-kasa-core", {}, {}});
  ASSERT_TRUE(child.ok());
  ASSERT_TRUE(cekirdegi_yerlestir(child->handle));
  cekirdegi_durdur(app);
  EXPECT_TRUE(fl.children()[0]->killed());
  // Its helpers were asked to end first, by the handle's own id.
  EXPECT_EQ(sinyaller.cagrilar(), std::vector<std::string>{SinyalKaydi::cocuklari(child->handle->pid())});
}

}  // namespace
}  // namespace lunvar
