#pragma once
#include <cstdint>
#include <string>

namespace lunvar {

// The core's TCP port on 127.0.0.1, the same for every profile.
uint16_t agent_port();
// "http://127.0.0.1:<port>", the core's base address.
std::string agent_taban();

namespace testing_only {
// Moves the agent port for this process (0 restores the fixed port), so that tests and benchmarks can run
// their cores beside a developer's running shell. Production code never calls it.
void agent_portunu_ayarla(uint16_t port);
}  // namespace testing_only

}  // namespace lunvar
