#pragma once
// Versions whose installation was rolled back because they did not start: kept in the update's private
// folder so that the same version is never installed again in a loop (a greater one still is).
#include <filesystem>
#include <string>

namespace lunvar {

void geri_alinan_surumu_kaydet(const std::filesystem::path& folder, const std::string& surum);
bool geri_alinan_surum_mu(const std::filesystem::path& folder, const std::string& surum);

}  // namespace lunvar
