#pragma once
#include <memory>

#include "runtime/app_handle.h"

namespace lunvar {
// The desktop backend this build runs on: the real desktop when it was built in and a display is there,
// else the in-memory backend (LUNVAR_BACKEND=fake forces it).
std::unique_ptr<Backend> secili_arka_uc();
}  // namespace lunvar
