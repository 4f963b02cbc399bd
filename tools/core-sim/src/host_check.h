// Whether a request was addressed to this core: a page of a site whose name was made to resolve to
// 127.0.0.1 (DNS rebinding) reaches the core's socket, but its Host header still names that site.
#pragma once

#include <string_view>

namespace core_sim {

// True for "127.0.0.1:<port>" and "localhost:<port>" (the name in any case), `port` being the core's own.
// Anything else is refused: another name or port, no port, a trailing dot, an IPv6 literal (the core does
// not listen there).
bool host_bizim(std::string_view host, int port);

}  // namespace core_sim
