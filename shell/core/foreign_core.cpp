#include "core/foreign_core.h"

#include "core/agent_port.h"
#include "core/process_tools.h"
#include "runtime/app_handle.h"

namespace lunvar {

std::optional<std::string> yabanci_cekirdek(AppHandle& app) {
  for (uint32_t pid : port_dinleyenleri(agent_port())) {
    const std::string yol = program_yolu(pid);
    if (yol.empty() || !cekirdek_mi(yol) || yol.find('/') == std::string::npos) continue;
    // The first core with a known path decides: beside our own executable it is this installation's.
    auto exe = app.own_executable();
    if (!exe || !exe->has_parent_path()) return std::nullopt;
    if (yol.starts_with(exe->parent_path().string())) return std::nullopt;
    return yol;
  }
  return std::nullopt;
}

}  // namespace lunvar
