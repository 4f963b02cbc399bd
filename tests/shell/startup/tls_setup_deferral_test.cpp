// The TLS set-up deferral across the exec from the process entry to the shell program: asked for only when
// the environment says nothing of its own, and withdrawn in the shell program so that no child inherits it,
// while a value the user set stays for the children.
#include "app/tls_setup_deferral.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace lunvar {
namespace {

constexpr const char* kGnutls = "GNUTLS_NO_IMPLICIT_INIT";
constexpr const char* kMarker = "LUNVAR_TLS_ERTELENDI";

std::optional<std::string> env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::optional<std::string>(v) : std::nullopt;
}

TEST(TlsSetupDeferral, AskedAcrossTheExecAndWithdrawnBeforeAnyChild) {
  struct Case {
    const char* name;
    std::optional<std::string> users;  // the user's own value, if any
    std::optional<std::string> in_shell_program;
    std::optional<std::string> for_children;
  };
  const Case cases[] = {
      {"nothing set: asked for, then gone", std::nullopt, "1", std::nullopt},
      {"the user's value: kept as it is", "0", "0", "0"},
      {"the user's own request: kept", "1", "1", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::unsetenv(kMarker);
    if (c.users) {
      ::setenv(kGnutls, c.users->c_str(), 1);
    } else {
      ::unsetenv(kGnutls);
    }
    tls_kurulumunu_ertele();  // the process entry
    EXPECT_EQ(env(kGnutls), c.in_shell_program);
    tls_ertelemesini_geri_al();  // the shell program
    EXPECT_EQ(env(kGnutls), c.for_children);
    EXPECT_EQ(env(kMarker), std::nullopt);
  }
  ::unsetenv(kGnutls);
}

TEST(TlsSetupDeferral, AShellProgramStartedDirectlyLeavesTheEnvironmentAlone) {
  ::unsetenv(kMarker);
  ::setenv(kGnutls, "1", 1);  // set by someone else, not by a process entry of ours
  tls_ertelemesini_geri_al();
  EXPECT_EQ(env(kGnutls), "1");
  ::unsetenv(kGnutls);
}

}  // namespace
}  // namespace lunvar
