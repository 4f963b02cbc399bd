// What both desktop backends do the same way around their toolkits: the exit and restart claims and their
// order, the setup hook's failure, the command dispatch, close requests, the tray's observed choices and
// the end of the run. A backend whose main thread is a queue the test runs by hand.
#include "backend/shared/desktop_app.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>

#include "backend/fake/fake_launcher.h"

namespace lunvar::backend {
namespace {

class QueueApp final : public DesktopApp {
 public:
  QueueApp() : DesktopApp(std::make_unique<fake::FakeLauncher>()) {
    set_observer([this](const std::string& what, const Json& detail) { seen.push_back({what, detail}); });
  }
  ~QueueApp() override { stop_tasks(); }

  // The main thread's turn: runs what was posted so far.
  void run_posted() {
    std::deque<std::function<void()>> now;
    {
      std::lock_guard lock(mu);
      now.swap(posted);
    }
    for (auto& fn : now) fn();
  }
  std::string what(size_t i) const { return seen.at(i).first; }
  size_t posted_count() {
    std::lock_guard lock(mu);
    return posted.size();
  }
  // Until `n` pieces of work wait for the main thread (a task posts them).
  void wait_posted(size_t n) {
    std::unique_lock lock(mu);
    posted_cv.wait(lock, [&] { return posted.size() >= n; });
  }

  // The seam's remaining calls draw nothing here.
  bool window_exists(const std::string&) override { return false; }
  Status create_window(const WindowDesc&) override { return {}; }
  Status show_window(const std::string&) override { return {}; }
  Status hide_window(const std::string&) override { return {}; }
  Status focus_window(const std::string&) override { return {}; }
  Status unminimize_window(const std::string&) override { return {}; }
  Status close_window(const std::string&) override { return {}; }
  Result<bool> window_visible(const std::string&) override { return false; }
  Status create_tray(const TraySpec&) override { return {}; }
  void emit_all(const std::string&, const Json&) override {}
  Status open_url(const std::string&) override { return {}; }
  bool login_item_enabled() override { return false; }
  int run(const WindowDesc&) override {
    start_setup();
    return 0;
  }

  using DesktopApp::finish;
  using DesktopApp::loop_returned;
  using DesktopApp::start_setup;

  int loops_ended = 0;
  bool over = false;
  std::vector<std::pair<std::string, Json>> seen;

 protected:
  void post(std::function<void()> fn) override {
    std::lock_guard lock(mu);
    posted.push_back(std::move(fn));
    posted_cv.notify_all();
  }
  bool loop_over() override { return over; }
  void end_loop() override { ++loops_ended; }

 private:
  std::mutex mu;
  std::condition_variable posted_cv;
  std::deque<std::function<void()>> posted;
};

TEST(DesktopApp, TheFirstOfAQuitAndARestartWinsAndItsExitRunsOnceOnTheMainThread) {
  QueueApp app;
  int handler_runs = 0;
  app.set_exit_requested_handler([&] { ++handler_runs; });
  app.request_exit(3);
  EXPECT_FALSE(app.request_restart());  // refused at once, on the caller's thread
  app.request_exit(4);
  EXPECT_EQ(handler_runs, 0);  // nothing before the main thread's turn
  EXPECT_EQ(app.posted_count(), 1U);
  app.run_posted();
  EXPECT_EQ(handler_runs, 1);
  EXPECT_EQ(app.loops_ended, 1);
  ASSERT_EQ(app.seen.size(), 1U);
  EXPECT_EQ(app.seen[0], (std::pair<std::string, Json>{"exit-requested", {{"code", 3}}}));
  app.loop_returned();
  app.over = true;
  EXPECT_EQ(app.finish(), 3);
}

TEST(DesktopApp, ARestartClaimedFirstMakesLaterQuitsNothing) {
  QueueApp app;
  EXPECT_TRUE(app.request_restart());
  app.request_exit(5);
  app.run_posted();
  EXPECT_EQ(app.loops_ended, 1);
  EXPECT_EQ(app.seen.at(0).second, (Json{{"code", 0}}));
}

TEST(DesktopApp, AFailedSetupEndsTheLoopWithStatus101UnlessAnExitWasClaimedBefore) {
  for (const bool quit_first : {false, true}) {
    SCOPED_TRACE(quit_first);
    QueueApp app;
    app.set_setup_hook([]() -> Status { return err("çekirdek başlatılamadı"); });
    if (quit_first) app.request_exit(0);
    (void)app.run(WindowDesc{});
    app.wait_posted(quit_first ? 2U : 1U);  // the failure is posted by the setup's task
    app.run_posted();
    app.loop_returned();
    app.over = true;
    EXPECT_EQ(app.finish(), quit_first ? 0 : 101);
    EXPECT_EQ(app.loops_ended, 1);
  }
}

TEST(DesktopApp, CommandsCloseRequestsAndTrayChoicesAreDispatchedAndObserved) {
  QueueApp app;
  std::vector<Result<Json>> replies;
  const CommandReply reply = [&](Result<Json> r) { replies.push_back(std::move(r)); };
  app.run_command(CommandCall{"main", "hazir", Json::object()}, reply);
  ASSERT_EQ(replies.size(), 1U);
  EXPECT_EQ(replies[0].error(), "command hazir not found");
  app.set_command_handler([](const CommandCall& c, const CommandReply& r) { r(Json(c.window + ":" + c.name)); });
  app.run_command(CommandCall{"main", "hazir", Json::object()}, reply);
  EXPECT_EQ(replies[1].value(), "main:hazir");

  EXPECT_TRUE(app.close_requested("uyap"));
  app.set_close_request_handler([](const std::string& label) { return label != "main"; });
  EXPECT_FALSE(app.close_requested("main"));

  std::vector<std::string> chosen;
  TraySpec wanted;
  wanted.on_item = [&](const std::string& id) { chosen.push_back(id); };
  app.observed_tray(wanted).on_item("goster");
  EXPECT_EQ(chosen, std::vector<std::string>{"goster"});

  std::vector<std::string> whats;
  for (const auto& [what, detail] : app.seen) whats.push_back(what);
  EXPECT_EQ(whats, (std::vector<std::string>{"command", "command", "close-request", "close-request", "tray"}));
  EXPECT_EQ(app.seen[3].second, (Json{{"label", "main"}, {"allowed", false}}));
}

TEST(DesktopApp, NoTaskStartsOnceTheLoopIsOver) {
  QueueApp app;
  app.over = true;
  std::atomic<bool> ran{false};
  app.spawn_task([&](std::stop_token) { ran = true; });
  app.loop_returned();
  EXPECT_EQ(app.finish(), 0);
  EXPECT_FALSE(ran.load());
}

}  // namespace
}  // namespace lunvar::backend
