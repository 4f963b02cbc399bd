#pragma once
// Shared state of the running cores. Locks are held only for a take, a store or a copy — never across a
// launch, a sleep or an HTTP call.
#include <memory>
#include <mutex>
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

}  // namespace lunvar
