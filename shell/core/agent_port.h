#pragma once
#include <cstdint>
#include <string>

namespace lunvar {

// The core's TCP port on 127.0.0.1, the same for every profile.
uint16_t agent_port();
// "http://127.0.0.1:<port>", the core's base address.
std::string agent_taban();

// Tests only: point every core call at a stand-in listening on `port`; 0 restores the real port.
void agent_port_test_override(uint16_t port);

}  // namespace lunvar
