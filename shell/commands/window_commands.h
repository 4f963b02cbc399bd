#pragma once
namespace lunvar {
class CommandTable;
// hazir, guncelle_simdi
void pencere_komutlarini_ekle(CommandTable& t);
}  // namespace lunvar
