#pragma once
// Opens an address in the default browser through the platform's opener program.
#include <string>
#include <sys/types.h>

#include "runtime/result.h"

namespace lunvar::posix {

// `open` on macOS, `xdg-open` elsewhere; looked up on PATH.
const char* opener_program();

// Starts `program` (looked up on PATH) with `url` as its single argument, directly — no command interpreter
// sees the address. Returns the child's process id as soon as it has started; the child is reaped in the
// background so that no zombie stays. Fails only when the program cannot be started.
Result<pid_t> start_opener(const std::string& program, const std::string& url);

// start_opener(opener_program(), url) without the process id.
Status open_url(const std::string& url);

}  // namespace lunvar::posix
