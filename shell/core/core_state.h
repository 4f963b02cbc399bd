#pragma once
// Shared state of the running cores. Locks are held only for a take, a store or a copy — never across a
// launch, a sleep or an HTTP call.
#include <memory>
#include <mutex>
#include <stop_token>
#include <vector>

#include "runtime/launcher.h"

namespace lunvar {

struct CoreProcess {
  std::mutex mu;
  std::shared_ptr<ChildHandle> handle;  // empty: no core believed to run
};

struct EkCekirdekler {
  std::mutex mu;
  std::vector<std::shared_ptr<ChildHandle>> handles;
};

// Registered empty by process entry; the same objects for the life of the process.
CoreProcess& core_process();
EkCekirdekler& ek_cekirdekler();
bool ek_cekirdekler_kayitli();
void paylasilan_durumu_kaydet();

// Puts a launched core's handle into CoreProcess. A handle already there is released without ending its
// process. A core whose end its output reader has already seen is not stored, so the slot never holds a
// dead core's handle. Once the shell's exit has begun nothing is stored: a core whose launch finishes that
// late is ended here (its helpers, then itself), since the stop has already emptied the slot. Returns
// whether the handle was stored.
bool cekirdegi_yerlestir(std::shared_ptr<ChildHandle> handle);
// The shell's exit begins: from now on no launch starts and no launched core is stored. For good; the
// process is on its way out.
void cikisi_baslat();
bool cikis_basladi();
// Requested when the exit begins, so that a launch under way (its orphan cleanup sleeps) ends early.
std::stop_token cikis_isareti();
// Takes the handle out of CoreProcess; the slot is empty afterwards.
std::shared_ptr<ChildHandle> cekirdegi_al();
// The output reader's step at its core's end: marks the core ended and empties CoreProcess only when the
// slot still holds this very core — a newer core launched meanwhile keeps its place.
void cekirdek_bitti(const std::shared_ptr<ChildHandle>& handle);

namespace testing_only {
// A fresh process's state: the exit not begun.
void cikisi_sifirla();
}  // namespace testing_only

}  // namespace lunvar
