#pragma once
// The large resource folders the core reads (`ner_model`, `tesseract`), copied once out of the bundle into
// the application's local data folder.
#include <filesystem>
#include <string>

#include "runtime/result.h"

namespace lunvar {
class AppHandle;

// Copies a folder tree: the target is created with missing parents, entries are copied in listing order,
// folders by recursion, regular files by a byte copy. Symbolic links are never followed: a link in the
// source, anything that is neither a folder nor a regular file, or a link already standing where a copy
// would go is an error. The first error ends the copy and is returned; what was copied stays.
Status kopyala_ozyineli(const std::filesystem::path& kaynak, const std::filesystem::path& hedef);

// Makes sure <local data>/varliklar holds each resource (an existing copy is never refreshed) and returns
// that folder's path, or "" when the local data folder cannot be resolved. Writes its messages to
// standard error only.
std::string varliklari_hazirla(AppHandle& app);

}  // namespace lunvar
