#pragma once
#include <optional>
#include <string>
#include <vector>

namespace lunvar {

constexpr const char* kVarsayilanProfil = "varsayilan";

// Keeps the process's command line for profil_adi; called once by process entry.
void komut_satiri_kur(std::vector<std::string> args);
// The profile this shell serves: `--profil NAME` / `--profil=NAME` (last wins), else MRV_PROFIL, else
// "varsayilan"; trimmed.
std::string profil_adi();
// The rule itself: `env_profil` is MRV_PROFIL when set and valid text.
std::string profil_adi_from(const std::vector<std::string>& args, const std::optional<std::string>& env_profil);
// The profile's data folder: the data root itself for "varsayilan", else the root's path + "-" + safe form.
std::string profil_veri_dizini(const std::string& ad);
// ASCII letters, digits and "-" stay; every other character (not byte) becomes one "_".
std::string guvenli_ad(const std::string& ad);
// Trims ASCII and Unicode white space at both ends.
std::string bosluk_kirp(const std::string& s);

}  // namespace lunvar
