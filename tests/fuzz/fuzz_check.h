#pragma once
// What the fuzz targets share: a property that breaks ends the run with a crash that libFuzzer reports with
// the input that caused it, and a private folder for targets that must touch the disk.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace fuzz {

inline void require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}

inline std::string_view text_of(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast): libFuzzer hands bytes
}

// Splits at the first `sep`: the part before it and the rest (empty when there is no separator).
inline std::pair<std::string_view, std::string_view> split_once(std::string_view text, char sep) {
  const size_t at = text.find(sep);
  if (at == std::string_view::npos) return {text, {}};
  return {text.substr(0, at), text.substr(at + 1)};
}

// A folder of this process's own, made once and left for the system's temporary-file cleaning.
inline const std::filesystem::path& private_folder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "lunvar-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) require(false, "a private temporary folder can be made");
    return std::filesystem::path(pattern);
  }();
  return folder;
}

}  // namespace fuzz
