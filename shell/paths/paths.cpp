/*
 * Checks and repairs UTF-8 one sequence at a time, and builds the data folders from the
 * environment and the current profile. A single decoder decides validity for the yes/no check, the
 * lossy decoding and the environment reads, so they agree on what counts as text.
 */
#include "paths/paths.h"

#include <cstdlib>

#include "profiles/profile_name.h"

namespace lunvar {

namespace {
constexpr const char* kDataRootName = ".morvena-lunvar";
constexpr const char* kWebviewFolder = "webview";

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not one.
size_t utf8_sequence(std::string_view s, size_t i) {  // NOLINT(readability-function-size)
  // Not bounds-checked: i must be below s.size(), which the loops in this file ensure.
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  size_t len = 0;
  uint32_t cp = 0;
  if (c < 0x80) return 1;
  // C0 and C1 could only begin overlong ASCII, so two-byte sequences start at C2. C3 BC gives 3,
  // then (3 << 6) | 3C = FC, the letter ü.
  if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
  else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
  else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
  else return 0;
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // Refuses overlong forms and values beyond Unicode's end: E0 80 AF decodes to 2F, which is below
  // 800.
  if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;
  // Surrogate halves are not characters: ED A0 80 decodes to D800 and is refused.
  if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
  return len;
}
}  // namespace

size_t utf8_char_len(std::string_view s, size_t i) { return utf8_sequence(s, i); }

bool valid_utf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const size_t n = utf8_sequence(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string utf8_lossy(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const size_t n = utf8_sequence(s, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      // Skips a single byte, so a valid character right after the bad one survives; a cut-off E2
      // 82 gives two replacement marks.
      ++i;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::optional<std::string> env_text(const char* name) {
  const char* v = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): the shell changes its environment only at its start, before any thread
  if (v == nullptr || !valid_utf8(v)) return std::nullopt;
  return std::string(v);
}

std::filesystem::path dirs_kok_from(const char* userprofile, const char* home) {
  for (const char* v : {userprofile, home}) {
    // A value that is not UTF-8 is passed over like an unset one; an empty value is accepted and
    // gives the bare relative folder name.
    if (v != nullptr && valid_utf8(v)) return std::filesystem::path(v) / kDataRootName;
  }
  return std::filesystem::path(kDataRootName);
}

std::filesystem::path dirs_kok() { return dirs_kok_from(std::getenv("USERPROFILE"), std::getenv("HOME")); }  // NOLINT(concurrency-mt-unsafe): the shell changes its environment only at its start, before any thread

std::filesystem::path webview_veri_dizini() {
  std::filesystem::path dir = std::filesystem::path(profil_veri_dizini(profil_adi())) / kWebviewFolder;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

}  // namespace lunvar
