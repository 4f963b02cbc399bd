#pragma once
#include <string>

namespace lunvar {

// Takes the instance lock for this process. When another process holds it, writes the second-instance line
// with `profil` on standard error and returns false: the caller then ends with status 0 and does nothing else.
bool kilidi_al_ya_da_bildir(const std::string& profil);

}  // namespace lunvar
