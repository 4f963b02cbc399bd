#pragma once
// Who ends the application, a quit or a restart: the first to claim the exit wins, from any thread, and the
// claim is never given back. A backend runs its exit once, for the winner only, and a restart that comes
// second is refused at once, on the caller's thread, without waiting for the main thread (which may itself
// be waiting for that caller to end).
#include <atomic>

namespace lunvar {

class ExitClaim {
 public:
  enum class Kind { None, Quit, Restart };

  // True for the first claim only.
  bool claim(Kind kind) {
    Kind expected = Kind::None;
    return state_.compare_exchange_strong(expected, kind);
  }
  [[nodiscard]] bool restart() const { return state_.load() == Kind::Restart; }

 private:
  std::atomic<Kind> state_{Kind::None};
};

}  // namespace lunvar
