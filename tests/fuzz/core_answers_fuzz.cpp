// What the core and the system tools send back: the core's error-output lines on their way into the shell
// log, its health answer as the UYAP watcher and the pairing read it, and the process lists of `lsof`.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/core_client.h"
#include "core/process_tools.h"
#include "fuzz_check.h"
#include "paths/paths.h"
#include "profiles/profile_name.h"
#include "uyap/health_request.h"

namespace {
// Each check leans on the one before: bosluk_kirp gets the decoded text, not the raw line, so a
// fault in trimming is not mixed up with broken input bytes.
void output_line(std::string_view line) {
  const std::string text = lunvar::utf8_lossy(line);
  fuzz::require(lunvar::valid_utf8(text), "a logged line is valid UTF-8");
  fuzz::require(lunvar::utf8_lossy(text) == text, "decoding valid UTF-8 changes nothing");
  fuzz::require(!lunvar::valid_utf8(line) || text == line, "a valid line is logged as it came");
  const std::string trimmed = lunvar::bosluk_kirp(text);
  fuzz::require(lunvar::valid_utf8(trimmed), "trimming keeps UTF-8 whole");
  fuzz::require(lunvar::bosluk_kirp(trimmed) == trimmed, "trimming twice changes nothing");
  // A line of blanks passes too if it trims to the empty string, as find then answers 0.
  fuzz::require(text.find(trimmed) != std::string::npos, "trimming only removes from the ends");
}

void health_answer(std::string_view body) {
  // With exceptions off, a body that is not JSON becomes a discarded value, which both readers
  // below must take without throwing.
  const auto health = nlohmann::json::parse(body.begin(), body.end(), nullptr, /*allow_exceptions=*/false);
  const std::string token = lunvar::pair_token_of(health);
  const auto istek = lunvar::uyap_istegi_oku(health);
  if (!istek) return;
  fuzz::require(health.is_object() && health.contains("uyap"), "only an answer with `uyap` asks anything");
  fuzz::require(istek->pair_token == token, "the watcher pairs with the same token as every other caller");
  const auto& uyap = health.at("uyap");
  if (istek->url) {
    fuzz::require(uyap.is_object() && uyap.at("url").is_string(), "an address comes only from a string");
  }
  // The comparison is by JSON type as well as value, so 1 or "true" would break the property.
  if (istek->open_request) {
    fuzz::require(uyap.is_object() && uyap.at("open_request") == true, "only the boolean true asks to open");
  }
}

// Signalling pid 0 reaches the caller's own process group and pid 1 is the init process, so
// neither may come out of a list.
void pid_list(std::string_view text) {
  for (const uint32_t pid : lunvar::pid_listesi(text)) {
    fuzz::require(pid >= 2, "no process id below 2 is ever ended");
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = fuzz::text_of(data, size);
  std::string_view rest = input;
  while (!rest.empty()) {
    // Without a newline `after` is empty, which ends the loop. "a\n\nb" gives "a", an empty line
    // and "b".
    const auto [line, after] = fuzz::split_once(rest, '\n');
    output_line(line);
    rest = after;
  }
  health_answer(input);
  pid_list(input);
  return 0;
}
