#pragma once
// The start-up tests run real shells, whose ports are fixed (the instance lock on 8891, the core on 8791)
// and whose launch ends left-over cores found on the core's port. This program therefore moves itself into
// a network namespace of its own before main() (while it has one thread): the shells it starts inherit it,
// so they neither meet nor touch anything on the machine's loopback.
#include <string>

namespace lunvar::testing {

// Whether the program runs in its own network namespace; otherwise why not.
bool ozel_ag_var();
const std::string& ozel_ag_hatasi();

}  // namespace lunvar::testing

// For tests that use the fixed ports.
#define OZEL_AG_GEREKLI()                                                                    \
  do {                                                                                       \
    if (!::lunvar::testing::ozel_ag_var())                                                   \
      GTEST_SKIP() << "no private network namespace: " << ::lunvar::testing::ozel_ag_hatasi(); \
  } while (0)
