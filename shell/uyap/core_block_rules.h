#pragma once
// The UYAP window's content rules: nothing in the window (page, frame, worker, either script world) reaches
// the core's port.
#include <cstdint>
#include <string>

namespace lunvar::uyap {

// A content-rule list (the JSON rule format both web engines share) that blocks every load of any kind and
// scheme (http, https, ws, wss: the core speaks TLS on the same port) to `port` on each address that reaches
// this machine's loopback (127.0.0.1, 0.0.0.0, localhost with or without its trailing dot, [::1], [::] and the
// IPv4-mapped 127.0.0.1), with or without user information in the address; and, since a name can be made to
// resolve to the loopback (DNS rebinding), to `port` on any host. Other ports stay reachable.
std::string cekirdek_engeli(uint16_t port);

}  // namespace lunvar::uyap
