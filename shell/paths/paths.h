#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace lunvar {

// The data root: `.morvena-lunvar` under the home folder (USERPROFILE, else HOME, else relative).
std::filesystem::path dirs_kok();
// The pure rule behind dirs_kok, for callers that already read the environment.
std::filesystem::path dirs_kok_from(const char* userprofile, const char* home);
// The current profile's `webview` folder, created on every call (failure ignored).
std::filesystem::path webview_veri_dizini();

// An environment value when it is set and valid UTF-8.
std::optional<std::string> env_text(const char* name);
bool valid_utf8(std::string_view s);
// Length of the valid UTF-8 character at s[i], or 0 when the bytes there are not one.
size_t utf8_char_len(std::string_view s, size_t i);
// Decodes as UTF-8, putting U+FFFD in place of every invalid sequence.
std::string utf8_lossy(std::string_view bytes);

}  // namespace lunvar
