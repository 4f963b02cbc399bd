// Process-level behaviour: the error stream the shell copies into its log, ending the process on request
// (exit code or a signal against itself) and ignoring SIGTERM.
#pragma once

#include <string>

#include "options.h"

namespace core_sim {

// One line on standard error, whole, flushed at once (request threads write concurrently).
void satir_yaz(const std::string& satir);

// Ends the process now: raises the signal with its default action restored, or exits with the code.
[[noreturn]] void simdi_cik(const CikisIstegi& istek);

// Ends the process after `istek.sonra_ms` on a timer of its own.
void cikisi_zamanla(const CikisIstegi& istek);

// Ends the process once the response of the request being handled on this thread has been written,
// so the caller of the control endpoint still gets its answer.
void yanittan_sonra_cik(const CikisIstegi& istek);
// Called by the server after it wrote a response on this thread.
void yanit_yazildi();

void term_yoksay(bool acik);
bool term_yoksayiliyor();

}  // namespace core_sim
