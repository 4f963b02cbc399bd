#pragma once
// The shell's small JSON files: read whole (anything unusable reads as empty), written whole with keys in
// byte order, two-space indentation and no final newline — through a temporary file in the same folder
// that is renamed over the old one, so a crash or a full disk never leaves a half-written file.
#include <filesystem>

#include <nlohmann/json.hpp>

#include "runtime/result.h"

namespace lunvar {

// The file's top-level object, or an empty object when it is missing, unreadable, not JSON or not an object.
nlohmann::json json_nesne_oku(const std::filesystem::path& file);
// Before a rewrite: a file that exists but cannot be read as an object is kept aside as `<name>.bozuk`,
// so that rewriting it never loses what it held.
void bozuk_dosyayi_ayir(const std::filesystem::path& file);
Status json_yaz(const std::filesystem::path& file, const nlohmann::json& value);

}  // namespace lunvar
