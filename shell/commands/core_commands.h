#pragma once
namespace lunvar {
class CommandTable;
// agent_taban, core_health, cekirdek_tani, yabanci_cekirdek
void cekirdek_komutlarini_ekle(CommandTable& t);
}  // namespace lunvar
