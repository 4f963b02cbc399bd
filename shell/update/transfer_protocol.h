#pragma once
// What the transfer helper (transfer_helper/) and the shell say to each other. The helper's standard output
// carries one JSON line with the response's head, then either the body's bytes (a small body such as the
// manifest) or, when the helper was handed a file to write the body into, one line per write with the
// length written so far in decimal. Its standard error carries the error text of a failed transfer, and its
// exit status says whether the transfer ended well.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/result.h"
#include "update/stream_get.h"

namespace lunvar {

// `<helper> <address>`: the body on standard output. `<helper> --dosya <address>`: the body appended to the
// file open on descriptor 3. Either may start with `--sinirlar <least bytes/s>:<stall window s>:<longest s>`
// (update/stream_get.h); without it the helper holds to the default limits.
constexpr const char* kAktarimDosyaSecenegi = "--dosya";
constexpr int kAktarimDosyaFd = 3;
constexpr const char* kAktarimSinirSecenegi = "--sinirlar";
// The head line is a few hundred bytes; anything longer is not the helper speaking.
constexpr size_t kAktarimBasSatiriEnFazla = 64 * 1024;
// A length line: at most 20 digits.
constexpr size_t kAktarimIlerlemeSatiriEnFazla = 20;

std::string aktarim_bas_satiri(const AkisYaniti& head);
Result<AkisYaniti> aktarim_bas_satirini_coz(const std::string& line);

std::string aktarim_ilerleme_satiri(uint64_t written);
// A length line without its newline; nullopt when it is not digits only or overflows.
std::optional<uint64_t> aktarim_ilerleme_satirini_coz(std::string_view line);

// The limits' argument, and back; nullopt when it is not three whole numbers (the window and the longest time
// at least one second).
std::string aktarim_sinirlari_metni(const AktarimSinirlari& s);
std::optional<AktarimSinirlari> aktarim_sinirlarini_coz(std::string_view text);

}  // namespace lunvar
