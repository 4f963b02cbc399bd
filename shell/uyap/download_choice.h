#pragma once
// Downloads the portal starts by itself in the UYAP window (a link with `download`, an answer the engine
// cannot show). The engine's default would save such a file silently into the user's download folder; the
// UYAP window asks where to save it instead, as a browser does, and logs each one. The reader's own
// document capture is no download and does not come here.
#include <string>
#include <string_view>

namespace lunvar::uyap {

// At most this many bytes of the portal's suggested name reach the save dialog.
inline constexpr size_t kIndirmeAdiEnFazla = 120;
// The name proposed when the portal suggests none that is usable.
inline constexpr const char* kVarsayilanIndirmeAdi = "indirilen-dosya";

// The file name the save dialog proposes for the portal's suggestion: its last path part only, without
// control characters or separators, no leading dots, at most kIndirmeAdiEnFazla bytes cut on a character
// boundary (the extension kept), never empty. The lawyer can still choose any name and folder.
std::string indirme_adi(std::string_view suggested);

enum class IndirmeSonucu { soruldu, kaydedildi, vazgecildi, basarisiz };

// One log line for a download: what happened and the address without query or user information. The file's
// name is left out: a document's name can hold a client's.
std::string indirme_gunluk_satiri(IndirmeSonucu sonuc, std::string_view url);

}  // namespace lunvar::uyap
