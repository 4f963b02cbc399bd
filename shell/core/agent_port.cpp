#include "core/agent_port.h"

namespace lunvar {

namespace {
constexpr uint16_t kAgentPort = 8791;
}

uint16_t agent_port() { return kAgentPort; }

std::string agent_taban() { return "http://127.0.0.1:" + std::to_string(agent_port()); }

}  // namespace lunvar
