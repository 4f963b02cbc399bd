#include "paths/gunluk.h"

#include <gtest/gtest.h>

#include "temp_home.h"

namespace lunvar {
namespace {

using testing::read_text;
using testing::write_text;

class Gunluk : public ::testing::Test {
 protected:
  void SetUp() override { testing_only::gunluk_sifirla(); }
  void TearDown() override { testing_only::gunluk_sifirla(); }
  testing::TempHome home;
  std::filesystem::path log() const { return home.dir() / "kabuk.log"; }
};

// The line as the file holds it, without its time stamp.
std::string without_stamp(const std::string& line) { return line.substr(line.find(' ') + 1); }

TEST_F(Gunluk, BeforeSetUpALineReachesStandardErrorOnly) {
  ::testing::internal::CaptureStderr();
  gunluk("[lunvar] erken");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[lunvar] erken\n");
  EXPECT_FALSE(gunluk_yolu().has_value());
}

TEST_F(Gunluk, WritesTimeStampSpaceMessageAndNothingIsTrimmed) {
  gunluk_yolu_kur(log());
  ::testing::internal::CaptureStderr();
  gunluk("[lunvar] bir");
  gunluk("iki\n");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[lunvar] bir\niki\n\n");
  // Each line has a stamp of its own: the second may fall in the next second.
  const std::string text = read_text(log());
  const auto second_line = text.find('\n') + 1;
  const std::string lines[] = {text.substr(0, second_line), text.substr(second_line)};
  EXPECT_EQ(without_stamp(lines[0]), "[lunvar] bir\n");
  EXPECT_EQ(without_stamp(lines[1]), "iki\n\n");
  long long previous = 1'700'000'000;
  for (const auto& line : lines) {
    const std::string stamp = line.substr(0, line.find(' '));
    ASSERT_FALSE(stamp.empty()) << line;
    ASSERT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos) << line;
    EXPECT_GE(std::stoll(stamp), previous) << line;
    previous = std::stoll(stamp);
  }
}

TEST_F(Gunluk, EmptiesTheFileOnlyWhenItIsLargerThanTheLimit) {
  gunluk_yolu_kur(log());
  for (const uintmax_t size : {kGunlukSinir, kGunlukSinir + 1}) {
    write_text(log(), std::string(size, 'x'));
    ::testing::internal::CaptureStderr();
    gunluk("[lunvar] sonraki");
    ::testing::internal::GetCapturedStderr();
    const std::string text = read_text(log());
    if (size == kGunlukSinir) {
      // Kept whole, with the new line (its own stamp) after it.
      EXPECT_EQ(text.substr(0, size), std::string(size, 'x'));
      const std::string added = text.substr(size);
      const std::string stamp = added.substr(0, added.find(' '));
      ASSERT_FALSE(stamp.empty());
      EXPECT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos) << added;
      EXPECT_EQ(without_stamp(added), "[lunvar] sonraki\n");
    } else {
      EXPECT_EQ(without_stamp(text), "[lunvar] sonraki\n") << "the next line must be the file's only line";
    }
  }
}

TEST_F(Gunluk, SetUpOnceAndNeverFailsOnABadPath) {
  gunluk_yolu_kur(home.dir() / "klasor");
  std::filesystem::create_directories(home.dir() / "klasor");  // the log path is a directory
  gunluk_yolu_kur(log());                                       // a second set is ignored
  EXPECT_EQ(gunluk_yolu(), home.dir() / "klasor");
  ::testing::internal::CaptureStderr();
  gunluk("[lunvar] yine de");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[lunvar] yine de\n");
  EXPECT_FALSE(std::filesystem::exists(log()));
}

TEST_F(Gunluk, AFolderThatCannotHoldTheFileLosesTheFileLineButNotStandardError) {
  // The log folder's name is taken by a plain file, which no user (root included) can write into.
  write_text(home.dir() / "gunluk", "dosya");
  gunluk_yolu_kur(home.dir() / "gunluk" / "kabuk.log");
  ::testing::internal::CaptureStderr();
  gunluk("[lunvar] yazılamadı");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[lunvar] yazılamadı\n");
  EXPECT_EQ(read_text(home.dir() / "gunluk"), "dosya");
}

}  // namespace
}  // namespace lunvar
