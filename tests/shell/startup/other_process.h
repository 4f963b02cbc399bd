#pragma once
// Watching real shell processes the start-up tests run: waiting for what they do, counting their log lines.
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace lunvar::testing {

// Waits in real time for another process (a shell taking the lock, a line in its log); the limit only keeps
// a broken test from hanging.
inline bool wait_until(const std::function<bool()>& done) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

inline int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

}  // namespace lunvar::testing
