#include "core/agent_port.h"

#include <atomic>

namespace lunvar {

namespace {
constexpr uint16_t kAgentPort = 8791;
// A stand-in core in a test listens on a port the system picked; 0 means no override.
std::atomic<uint16_t> test_port{0};
}  // namespace

uint16_t agent_port() {
  const uint16_t port = test_port.load();
  return port != 0 ? port : kAgentPort;
}

std::string agent_taban() { return "http://127.0.0.1:" + std::to_string(agent_port()); }

void agent_port_test_override(uint16_t port) { test_port.store(port); }

}  // namespace lunvar
