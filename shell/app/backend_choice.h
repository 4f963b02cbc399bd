#pragma once
#include <memory>

#include "runtime/app_handle.h"

namespace lunvar {
// The backend this start runs on: the in-memory one when LUNVAR_BACKEND=fake asks for it, else the real
// desktop. Null when the desktop was not built in or no display can be opened.
std::unique_ptr<Backend> secili_arka_uc();
}  // namespace lunvar
