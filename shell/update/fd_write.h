#pragma once
// Writing a whole buffer to a descriptor, however many calls it takes.
#include <cstddef>

#include "runtime/result.h"

namespace lunvar {

// Writes all `n` bytes (interrupted writes are retried); the system's error text when a write fails.
Status write_all(int fd, const char* data, size_t n);

}  // namespace lunvar
