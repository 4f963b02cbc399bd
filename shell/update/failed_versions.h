#pragma once
// Versions whose installation was rolled back because they did not start: kept in the update's private
// folder so that the same version is never installed again in a loop (a greater one still is).
#include <filesystem>
#include <string>

#include "runtime/result.h"

namespace lunvar {

// Adds the version to the list, on the disk before it answers: the caller removes the failed tree only after
// this succeeded, so that a crash or a full disk cannot lose the version and let it be installed again.
Status geri_alinan_surumu_kaydet(const std::filesystem::path& folder, const std::string& surum);
bool geri_alinan_surum_mu(const std::filesystem::path& folder, const std::string& surum);

}  // namespace lunvar
