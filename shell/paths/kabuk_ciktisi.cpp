/*
 * Flattens a tool's result into a flag and one text, decoding each stream separately so that bytes
 * never combine across their boundary.
 */
#include "paths/kabuk_ciktisi.h"

#include "paths/paths.h"
#include "process/run_tool.h"

namespace lunvar {

std::pair<bool, std::string> kabuk_ciktisi(const std::string& program, const std::vector<std::string>& args) {
  auto ran = run_tool(program, args);
  if (!ran) return {false, "çalıştırılamadı: " + ran.error()};
  return {ran->success(), utf8_lossy(ran->out) + utf8_lossy(ran->err)};
}

}  // namespace lunvar
