// The diagnosis object the page shows when the core stays silent.
#include "core/diagnosis.h"

#include "backend/fake/fake_app.h"
#include "backend/fake/fake_launcher.h"
#include "core_fixture.h"
#include "runtime/clock.h"

namespace lunvar {
namespace {

using namespace lunvar::testing;

// Checks the JSON object cekirdek_tani builds: platform, agent port, log path and the newest log
// lines. The log path and the agent port are process-wide, so the fixture resets both before and
// after a test, which then sets up only the state it needs before asking for the object.
class Diagnosis : public ::testing::Test {
 protected:
  Diagnosis() : app(clock, launcher) { testing_only::gunluk_sifirla(); }
  ~Diagnosis() override { testing_only::gunluk_sifirla(); }

  CoreStateReset reset;
  TempDir tmp;
  VirtualClock clock;
  fake::FakeLauncher launcher;
  fake::FakeApp app;
};

TEST_F(Diagnosis, BeforeTheLogIsSetUpItHasNoPathAndNoLines) {
  testing_only::agent_portunu_ayarla(18795);
  gunluk("[lunvar] standart hataya yalnız");
  EXPECT_EQ(cekirdek_tani(app), (nlohmann::json{{"platform", "linux"},
                                                {"port", 18795},
                                                {"not", ""},
                                                {"gunluk_yolu", ""},
                                                {"gunluk", nlohmann::json::array()}}));
}

TEST_F(Diagnosis, AfterSetUpItGivesThePathAndTheLastFortyLines) {
  app.data_dir = tmp.path() / "data";
  gunluk_kur(app);
  const fs::path file = tmp.path() / "data" / "gunluk" / "kabuk.log";
  // Set up, nothing written yet: the file cannot be read, so no lines.
  auto before = cekirdek_tani(app);
  EXPECT_EQ(before["gunluk_yolu"], file.string());
  EXPECT_EQ(before["gunluk"], nlohmann::json::array());

  for (int i = 1; i <= 3; ++i) gunluk("[lunvar] satır " + std::to_string(i));
  auto few = cekirdek_tani(app)["gunluk"];
  ASSERT_EQ(few.size(), 3u);
  EXPECT_TRUE(few[0].get<std::string>().ends_with(" [lunvar] satır 1"));  // whole lines, time stamp included

  for (int i = 4; i <= 45; ++i) gunluk("[lunvar] satır " + std::to_string(i));
  auto d = cekirdek_tani(app);
  EXPECT_EQ(d["platform"], "linux");
  // This test sets no port; after the fixture's reset to 0 the object reports 8791.
  EXPECT_EQ(d["port"], 8791);
  EXPECT_EQ(d["not"], "");
  ASSERT_EQ(d["gunluk"].size(), 40u);
  EXPECT_TRUE(d["gunluk"][0].get<std::string>().ends_with(" [lunvar] satır 6"));
  EXPECT_TRUE(d["gunluk"][39].get<std::string>().ends_with(" [lunvar] satır 45"));
}

TEST_F(Diagnosis, ALogThatIsNotUtf8GivesNoLines) {
  const fs::path file = tmp.path() / "kabuk.log";
  gunluk_yolu_kur(file);
  // The bytes 0xFF and 0xFE never occur in UTF-8. They stand only in the second line, yet the good
  // first line is dropped too, while the path is still reported.
  dosya_yaz(file, "1 [lunvar] iyi\n2 [cekirdek] bozuk \xff\xfe bayt\n");
  auto d = cekirdek_tani(app);
  EXPECT_EQ(d["gunluk_yolu"], file.string());
  EXPECT_EQ(d["gunluk"], nlohmann::json::array());
}

}  // namespace
}  // namespace lunvar
