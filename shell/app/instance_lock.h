#pragma once
#include <cstdint>

#include "runtime/result.h"

namespace lunvar {

constexpr uint16_t kKilitPortu = 8891;

// Binds the instance lock on 127.0.0.1:8891 (close-on-exec, address reuse, backlog 128) and keeps it in
// KABUK_KILIDI for the life of the process. Fails when any process already holds the port.
Status kilidi_al(uint16_t port = kKilitPortu);
// Takes over a lock the process entry already holds (its listening descriptor), as kilidi_al would have
// stored it.
void kilidi_devral(int fd);
// The lock's descriptor, or -1 when this process does not hold it.
int kilit_tanimlayicisi();
// Whether this process holds the instance lock.
bool kilit_tutuluyor();
// Tries to bind a listener on 127.0.0.1:<port> and closes it at once: whether the port is free.
bool port_bos(uint16_t port);

}  // namespace lunvar
