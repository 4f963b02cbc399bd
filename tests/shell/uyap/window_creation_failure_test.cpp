// A UYAP window the backend cannot create: a line on standard error, no notice, another try next poll.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "watcher_harness.h"

namespace lunvar::testing {
namespace {

// The fake app, except that creating a window fails with a given text while `failing` is set.
class RefusingApp final : public AppHandle {
 public:
  explicit RefusingApp(fake::FakeApp& app) : app_(app) {}
  std::atomic<bool> failing{true};

  Status create_window(const WindowDesc& desc) override {
    if (failing) return err("web görünümü kurulamadı");
    return app_.create_window(desc);
  }
  bool window_exists(const std::string& l) override { return app_.window_exists(l); }
  Status show_window(const std::string& l) override { return app_.show_window(l); }
  Status hide_window(const std::string& l) override { return app_.hide_window(l); }
  Status focus_window(const std::string& l) override { return app_.focus_window(l); }
  Status unminimize_window(const std::string& l) override { return app_.unminimize_window(l); }
  Status close_window(const std::string& l) override { return app_.close_window(l); }
  Result<bool> window_visible(const std::string& l) override { return app_.window_visible(l); }
  Status create_tray(const TraySpec& s) override { return app_.create_tray(s); }
  void emit_all(const std::string& e, const Json& p) override { app_.emit_all(e, p); }
  Launcher& launcher() override { return app_.launcher(); }
  Status open_url(const std::string& u) override { return app_.open_url(u); }
  Result<std::filesystem::path> app_local_data_dir() override { return app_.app_local_data_dir(); }
  Result<std::filesystem::path> resource_path(const std::string& n) override { return app_.resource_path(n); }
  Result<std::filesystem::path> own_executable() override { return app_.own_executable(); }
  bool login_item_enabled() override { return app_.login_item_enabled(); }
  std::string app_version() override { return app_.app_version(); }
  Clock& clock() override { return app_.clock(); }
  void run_on_main(std::function<void()> fn) override { app_.run_on_main(std::move(fn)); }
  void spawn_task(std::function<void(std::stop_token)> fn) override { app_.spawn_task(std::move(fn)); }
  void request_exit(int code) override { app_.request_exit(code); }
  void request_restart() override { app_.request_restart(); }

 private:
  fake::FakeApp& app_;
};

TEST(WindowCreationFailure, PrintsTheErrorSendsNoNoticeAndRetriesNextPoll) {
  WatcherHarness h;
  RefusingApp refusing(h.app);
  h.core.set_health(R"({"pair_token":"P","uyap":{"open_request":true,"token":"T"}})");
  h.start(&refusing);

  ::testing::internal::CaptureStderr();
  h.poll();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[lunvar] UYAP penceresi açılamadı: web görünümü kurulamadı\n");
  EXPECT_FALSE(h.app.window("uyap"));
  EXPECT_TRUE(h.core.posts_to(kNoticePath).empty());

  refusing.failing = false;
  h.poll();
  EXPECT_TRUE(h.app.window("uyap"));
  auto notices = h.core.posts_to(kNoticePath);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].body, R"({"open":true})");
  EXPECT_EQ(notices[0].pair, "P");
}

}  // namespace
}  // namespace lunvar::testing
