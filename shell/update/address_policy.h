#pragma once
// Which addresses the updater may fetch from: https anywhere, plain http only on a literal loopback address
// (a name such as "localhost" is resolved by whatever the system is told, so it is not trusted)
// (tests and the offline demo serve updates there).
#include <string_view>

namespace lunvar {

bool guncelleme_adresi_kabul(std::string_view url);

}  // namespace lunvar
