// Entry of the shell program. It is normally started by the process entry (main.cpp) with the instance
// lock already held; started directly (or by a restart, which runs this program again) it takes the lock
// itself.
#include <string>
#include <vector>
#ifdef __GLIBC__  // known once a C library header is in
#include <malloc.h>
#endif

#include "app/backend_choice.h"
#include "app/lock_handover.h"
#include "app/start.h"
#include "runtime/startup_marks.h"

namespace {
// Blocks from this size up get pages of their own, returned to the system when freed. Left to itself the
// allocator raises this bound to the largest block freed so far (the decoded icon, a served page), after
// which such blocks stay in the heap, resident, for the life of the process.
constexpr int kKendiSayfalari = 128 * 1024;
// One heap for every thread. By default each thread that allocates gets an arena of its own (up to eight
// per core), whose pages stay resident after the small, short-lived allocations of our background tasks;
// the process allocates little and seldom, so sharing the main heap costs nothing noticeable.
constexpr int kArenaSayisi = 1;
}  // namespace

int main(int argc, char** argv) {
  lunvar::baslangic_izi("main");
#ifdef __GLIBC__
  ::mallopt(M_MMAP_THRESHOLD, kKendiSayfalari);  // NOLINT(concurrency-mt-unsafe): first thing in main, one thread
  ::mallopt(M_TRIM_THRESHOLD, kKendiSayfalari);  // NOLINT(concurrency-mt-unsafe): first thing in main, one thread
  ::mallopt(M_ARENA_MAX, kArenaSayisi);  // NOLINT(concurrency-mt-unsafe): first thing in main, one thread
#endif
  const std::vector<std::string> args(argv, argv + argc);
  if (lunvar::devredilen_kilidi_al()) return lunvar::kabuk_baslat_kilitli(args, lunvar::secili_arka_uc);
  return lunvar::kabuk_baslat(args, lunvar::secili_arka_uc);
}
