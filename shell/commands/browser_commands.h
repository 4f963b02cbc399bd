#pragma once
#include <string>

#include "runtime/result.h"

namespace lunvar {
class AppHandle;
class CommandTable;
// panel_ac, tarayicida_ac, kurtarmayi_tarayicida_ac, magazayi_ac
void tarayici_komutlarini_ekle(CommandTable& t);

// The web panel address with the time stamp and an optional ready query fragment.
std::string panel_adresi(int64_t unix_millis, const std::string& q);
// Whether tarayicida_ac may open `adres`: an address under the service origin, or http on 127.0.0.1 with a
// port; never one with user information, control characters or backslashes.
bool izinli_adres(const std::string& adres);
}  // namespace lunvar
