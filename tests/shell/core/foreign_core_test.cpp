// The foreign-core command: a core of another installation on the agent port, and everything that is not.
#include "core/foreign_core.h"

#include "backend/fake/fake_app.h"
#include "backend/fake/fake_launcher.h"
#include "core_fixture.h"
#include "runtime/clock.h"

namespace lunvar {
namespace {

using namespace lunvar::testing;

class ForeignCore : public ::testing::Test {
 protected:
  ForeignCore() : app(clock, launcher) {
    testing_only::agent_portunu_ayarla(port);
    app.executable = tmp.path() / "ours" / "morvena-lunvar";
  }

  CoreStateReset reset;
  EnvVar no_portal{"MRV_SIM_PORTAL_PORT", "yok"};
  TempDir tmp;
  VirtualClock clock;
  fake::FakeLauncher launcher;
  fake::FakeApp app;
  uint16_t port = bos_port();
};

TEST_F(ForeignCore, NamesACoreOfAnotherInstallationOnly) {
  CORE_SIM_GEREKLI();
  EXPECT_EQ(yabanci_cekirdek(app), std::nullopt);  // nothing listens
  {
    // The block matters: SimCore's destructor kills this core and joins its reader before the next
    // one binds the same port.
    SimCore own(cekirdek_kopyala(tmp.path() / "ours"), port);
    ASSERT_TRUE(own.wait_listening());
    EXPECT_EQ(yabanci_cekirdek(app), std::nullopt);
  }
  {
    SimCore other_program(CORE_SIM_PATH, port);
    ASSERT_TRUE(other_program.wait_listening());
    EXPECT_EQ(yabanci_cekirdek(app), std::nullopt);
  }
  const fs::path theirs = cekirdek_kopyala(tmp.path() / "second install");
  SimCore foreign(theirs, port);
  ASSERT_TRUE(foreign.wait_listening());
  EXPECT_EQ(yabanci_cekirdek(app), std::optional<std::string>(theirs.string()));
  app.executable.reset();  // the shell's own path unknown: no verdict
  EXPECT_EQ(yabanci_cekirdek(app), std::nullopt);
}

TEST_F(ForeignCore, TheFirstCoreWithAPathDecides) {
  struct Case {
    const char* name;
    std::string lsof;
    std::map<std::string, std::string> comm;
    std::optional<std::string> answer;
  };
  const std::string ours = (tmp.path() / "ours" / "mrv-kasa-core").string();
  // Ids count in the order lsof prints them. With 400 (ours) before 500 the answer is null
  // although a foreign core follows; swapping the two gives the foreign path.
  const Case cases[] = {
      {"a short name without a path is skipped", "500\n", {{"500", "mrv-kasa-core"}}, std::nullopt},
      {"other programs and empty names are skipped", "600\n700\n500\n",
       {{"600", "/usr/bin/node"}, {"500", "/opt/eski/mrv-kasa-core"}}, "/opt/eski/mrv-kasa-core"},
      {"our own core first decides for null", "400\n500\n", {{"400", ours}, {"500", "/opt/eski/mrv-kasa-core"}},
       std::nullopt},
      {"a foreign core first decides for its path", "500\n400\n",
       {{"500", "/opt/eski/mrv-kasa-core"}, {"400", ours}}, "/opt/eski/mrv-kasa-core"},
  };
  for (const auto& c : cases) {
    TempDir t;
    for (const auto& [pid, v] : c.comm) dosya_yaz(t.path() / "comm" / pid, v + "\n");
    dosya_yaz(t.path() / "lsof.out", c.lsof);
    dosya_yaz(t.path() / "lsof", "#!/bin/sh\ncat \"$(dirname \"$0\")/lsof.out\"\n", fs::perms::owner_all);
    // For `ps -o comm= -p 500`, $2 is "comm=" and $4 is "500", so the script prints comm/500. Id
    // 700 has no file: it prints nothing and still exits 0, which makes the empty name.
    dosya_yaz(t.path() / "ps", "#!/bin/sh\nf=$(dirname \"$0\")/${2%=}/$4\n[ -f \"$f\" ] && cat \"$f\"\nexit 0\n",
              fs::perms::owner_all);
    testing_only::surec_araclarini_ayarla(
        {(t.path() / "lsof").string(), (t.path() / "ps").string(), "/bin/false", "/bin/false", {}});
    EXPECT_EQ(yabanci_cekirdek(app), c.answer) << c.name;
  }
}

}  // namespace
}  // namespace lunvar
