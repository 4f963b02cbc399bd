#pragma once
// The shell's side of the reader's calls: it checks each message of the reader's world, adds the window
// token and calls the core itself, so that neither the token nor the core's address is ever in a web process.
#include <chrono>
#include <stop_token>
#include <string>
#include <vector>

#include "runtime/window.h"
#include "uyap/relay_request.h"

namespace lunvar {
class Clock;
}

namespace lunvar::uyap {

// The message handler's name in the reader's world.
inline constexpr const char* kAjanIletisi = "mrvAjan";
// The header that carries the window token to the core.
inline constexpr const char* kPencereJetonuBasligi = "X-MRV-Uyap";
// A little longer than the reader waits for an answer (30 s): the reader gives up first and says so.
inline constexpr std::chrono::milliseconds kAktarimSuresi{35000};

// Makes `cagri` at the core at `taban` with the token, `saat` timing it (the steady clock when null); any HTTP
// answer is the reply's status and body (as base64 for a call with a binary answer), a transport failure or a stop a status-0 reply with a short text.
WorldReply cekirdege_aktar(CekirdekCagrisi cagri, const std::string& taban, const std::string& token, Clock* saat,
                           std::stop_token stop);

// The window's handler: a message of an allowed document becomes its call at the core's base address
// (agent_taban()); anything else a refusal.
WorldMessageHandler aktarici(std::string token, std::vector<std::string> kokenler, Clock* saat);

}  // namespace lunvar::uyap
