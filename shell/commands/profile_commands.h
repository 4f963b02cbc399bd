#pragma once
namespace lunvar {
class CommandTable;
// profiller, aktif_profil, profil_unut, profil_baslat, kartin_profili, profil_kart_kaydet
void profil_komutlarini_ekle(CommandTable& t);
}  // namespace lunvar
