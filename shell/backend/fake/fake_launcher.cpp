/*
 * Stands in for a process launcher without starting anything: spawn records the request and makes
 * a child with the next made-up id, whose event queue a test fills with push while the reader
 * blocks in next.
 */
#include "backend/fake/fake_launcher.h"

namespace lunvar::fake {

Status FakeChild::kill() {
  std::lock_guard lock(mu_);
  killed_ = true;
  return {};
}

bool FakeChild::killed() {
  std::lock_guard lock(mu_);
  return killed_;
}

void FakeChild::push(ProcessEvent e) {
  std::lock_guard lock(mu_);
  queue_.push_back(std::move(e));
  cv_.notify_all();
}

void FakeChild::close() {
  std::lock_guard lock(mu_);
  closed_ = true;
  cv_.notify_all();
}

std::optional<ProcessEvent> FakeChild::next() {
  std::unique_lock lock(mu_);
  cv_.wait(lock, [&] { return !queue_.empty() || closed_; });
  // Closing does not discard events: those already queued are still handed out, and only a
  // drained, closed stream gives nullopt.
  if (queue_.empty()) return std::nullopt;
  ProcessEvent e = std::move(queue_.front());
  queue_.pop_front();
  if (e.kind == ProcessEvent::Kind::Terminated) closed_ = true;
  return e;
}

Result<std::string> FakeLauncher::sidecar_path(const std::string& name) {
  if (!missing_error.empty()) return err(missing_error);
  return "/fake/bin/" + name;
}

Result<SpawnedChild> FakeLauncher::spawn(const SpawnSpec& wanted) {
  std::shared_ptr<FakeChild> child;
  {
    std::lock_guard lock(mu_);
    if (!spawn_error.empty()) return err(spawn_error);
    spawns_.push_back(wanted);
    child = std::make_shared<FakeChild>(next_pid_++);
    children_.push_back(child);
  }
  // Runs after mu_ is released, so the hook may call spawns() or children() and find the new child
  // there.
  if (after_spawn) after_spawn();
  // One object serves as both the handle and the event source.
  return SpawnedChild{child, child};
}

std::vector<SpawnSpec> FakeLauncher::spawns() {
  std::lock_guard lock(mu_);
  return spawns_;
}

std::vector<std::shared_ptr<FakeChild>> FakeLauncher::children() {
  std::lock_guard lock(mu_);
  return children_;
}

}  // namespace lunvar::fake
