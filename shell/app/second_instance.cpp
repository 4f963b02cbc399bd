/*
 * Turns the lock's result into a go-or-stop answer, dropping its error text; the printed port
 * comes from agent_port(), not the lock.
 */
#include "app/second_instance.h"

#include <cstdio>

#include "app/instance_lock.h"
#include "core/agent_port.h"

namespace lunvar {

bool kilidi_al_ya_da_bildir(const std::string& profil) {
  if (kilidi_al()) return true;
  (void)std::fprintf(stderr, "[lunvar] '%s' profili zaten açık (port %u) — ikinci örnek açılmadı.\n", profil.c_str(),
                     static_cast<unsigned>(agent_port()));
  return false;
}

}  // namespace lunvar
