/*
 * Gives the core's port and base address; an atomic override replaces the fixed port unless it is
 * 0, and is read afresh on each call.
 */
#include "core/agent_port.h"

#include <atomic>

namespace lunvar {

namespace {
constexpr uint16_t kAgentPort = 8791;
std::atomic<uint16_t> test_port{0};
}  // namespace

uint16_t agent_port() {
  const uint16_t moved = test_port.load();
  return moved != 0 ? moved : kAgentPort;
}

std::string agent_taban() { return "http://127.0.0.1:" + std::to_string(agent_port()); }

namespace testing_only {
void agent_portunu_ayarla(uint16_t port) { test_port.store(port); }
}  // namespace testing_only

}  // namespace lunvar
