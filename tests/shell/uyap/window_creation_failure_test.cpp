// A UYAP window the backend cannot create: a line on standard error, no notice, another try next poll.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "forwarding_app.h"
#include "watcher_harness.h"

namespace lunvar::testing {
namespace {

// The fake app, except that creating a window fails with a given text while `failing` is set.
class RefusingApp final : public ForwardingApp {
 public:
  explicit RefusingApp(fake::FakeApp& app) : ForwardingApp(app) {}
  std::atomic<bool> failing{true};

  Status create_window(const WindowDesc& desc) override {
    if (failing) return err("web görünümü kurulamadı");
    return inner_.create_window(desc);
  }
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
