#pragma once
// MAC_NOT: the short note for the user about how the application was installed. The bundle repair sets it
// at start when the user has to act; the diagnosis command reads it for the page. Empty: nothing to say.
#include <string>

namespace lunvar {

// Replaces the note; the last one set wins.
void mac_not_yaz(std::string metin);
std::string mac_not();

namespace testing_only {
void mac_not_sifirla();
}

}  // namespace lunvar
