#pragma once
#include <string>
#include <utility>
#include <vector>

namespace lunvar {

// Runs a tool directly and answers (ok, standard output followed by standard error). ok is true exactly
// when it ended normally with status 0; a tool that cannot be started gives (false, "çalıştırılamadı: …").
std::pair<bool, std::string> kabuk_ciktisi(const std::string& program, const std::vector<std::string>& args);

}  // namespace lunvar
