#pragma once
#include <cstdint>
#include <stop_token>

namespace lunvar {
class Clock;
// Ends left-over cores of this system that hold `port` (TERM, then KILL after about 8 seconds) and leaves
// any other program alone. Sleeps through `clock`; a requested stop ends it early.
void yetim_cekirdegi_temizle(Clock& clock, uint16_t port, std::stop_token stop = {});
}  // namespace lunvar
