#pragma once
// The shell log: every line goes to standard error and, once set up, to `kabuk.log` with a time stamp.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace lunvar {

class AppHandle;

constexpr uintmax_t kGunlukSinir = 262144;  // bytes; a larger file is emptied before the next line

// Sets GUNLUK_YOLU to <app local data>/gunluk/kabuk.log once; does nothing when the folder is unknown.
void gunluk_kur(AppHandle& app);
// Points the log at a file directly (tests, benchmarks). A second set is ignored like gunluk_kur's.
void gunluk_yolu_kur(const std::filesystem::path& file);
// The log file's path, when set up.
std::optional<std::filesystem::path> gunluk_yolu();
// Writes one line. Never fails.
void gunluk(const std::string& mesaj);

namespace testing_only {
// Forgets the log path so one test process can set it up several times.
void gunluk_sifirla();
}

}  // namespace lunvar
