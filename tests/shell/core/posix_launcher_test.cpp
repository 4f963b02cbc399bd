// The real launcher: environment, line events of both streams, exit code or signal, process id, kill, and
// no descriptor of the shell leaking into the child.
#include "backend/posix/posix_launcher.h"

#include <fcntl.h>
#include <cstring>
#include <sys/socket.h>

#include "core_fixture.h"

namespace lunvar {
namespace {

using namespace lunvar::testing;
using Kind = ProcessEvent::Kind;

// Gathers what a child reported, in arrival order. Filtering by kind keeps the order within one
// stream, but says nothing about how the two streams interleaved.
struct Outcome {
  std::vector<ProcessEvent> events;
  std::vector<std::string> lines(Kind k) const {
    std::vector<std::string> out;
    for (const auto& e : events)
      if (e.kind == k) out.push_back(e.line);
    return out;
  }
  // Needs at least one event, since back() on an empty vector is undefined. The tests read the
  // exit code or signal here, so they rely on the end event coming after every line.
  const ProcessEvent& end() const { return events.back(); }
};

// Blocks until next() returns nothing, and uses the stream up: events a test read beforehand are
// not in the result.
Outcome drain(const SpawnedChild& c) {
  Outcome r;
  while (auto e = c.events->next()) r.events.push_back(*e);
  return r;
}

// Checks with EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
// value.
SpawnedChild sh(Launcher& l, const std::string& script, std::map<std::string, std::string> env = {}) {
  auto c = l.spawn({"/bin/sh", {"-c", script}, std::move(env)});
  EXPECT_TRUE(c.ok()) << c.error();
  return *c;
}

TEST(PosixLauncher, ReportsBothStreamsLineByLineAndTheExitCode) {
  auto l = posix::make_launcher();
  auto c = sh(*l, "printf 'o1\\no2\\n'; printf 'e1\\n\\n  e3  \\n' >&2; printf 'no-newline' >&2; exit 3");
  const Outcome r = drain(c);
  EXPECT_EQ(r.lines(Kind::Stdout), (std::vector<std::string>{"o1", "o2"}));
  // The launcher passes lines on untrimmed: the empty line and the spaces around e3 survive, and
  // the text without a final newline still arrives as a line.
  EXPECT_EQ(r.lines(Kind::Stderr), (std::vector<std::string>{"e1", "", "  e3  ", "no-newline"}));
  ASSERT_EQ(r.end().kind, Kind::Terminated);
  EXPECT_EQ(r.end().code, 3);
  EXPECT_FALSE(r.end().signal.has_value());
  EXPECT_FALSE(c.events->next().has_value());  // the stream stays closed
}

TEST(PosixLauncher, PassesTheInheritedEnvironmentWithTheSpecsVariables) {
  EnvVar inherited("LUNVAR_TEST_INHERITED", "from-shell");
  EnvVar replaced("LUNVAR_TEST_REPLACED", "old");
  auto l = posix::make_launcher();
  // The form ${X-unset} yields "unset" only if X is missing, so the nothing after the last bar
  // shows that an empty value is passed as set, not dropped.
  auto c = sh(*l, "echo \"$LUNVAR_TEST_INHERITED|$LUNVAR_TEST_REPLACED|$LUNVAR_TEST_ADDED|${LUNVAR_TEST_EMPTY-unset}\"",
              {{"LUNVAR_TEST_REPLACED", "new"}, {"LUNVAR_TEST_ADDED", "x y"}, {"LUNVAR_TEST_EMPTY", ""}});
  EXPECT_EQ(drain(c).lines(Kind::Stdout), std::vector<std::string>{"from-shell|new|x y|"});
}

TEST(PosixLauncher, ReportsTheSignalThatEndedTheChildAndItsPid) {
  auto l = posix::make_launcher();
  // $$ prints the shell's id and exec keeps that id for sleep, so the kill hits the sleeping
  // process itself.
  auto c = sh(*l, "echo $$; exec sleep 1000");
  auto first = c.events->next();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->line, std::to_string(c.handle->pid()));
  EXPECT_TRUE(canli(c.handle->pid()));
  EXPECT_TRUE(c.handle->kill().ok());
  const Outcome r = drain(c);
  EXPECT_FALSE(r.end().code.has_value());
  EXPECT_EQ(r.end().signal, SIGKILL);
  EXPECT_TRUE(c.handle->kill().ok());  // a reaped child: nothing to do, no error
}

TEST(PosixLauncher, SeesTheEndEvenWhenAHelperKeepsThePipesOpen) {
  auto l = posix::make_launcher();
  // The helper inherits the pipes and lives on; the end comes from the process itself.
  auto c = sh(*l, "sleep 1000 & echo $!; exit 4");
  // Waiting for the pipes to close would hold this up for as long as the helper sleeps.
  const Outcome r = drain(c);
  ASSERT_EQ(r.lines(Kind::Stdout).size(), 1u);
  EXPECT_EQ(r.end().code, 4);
  ::kill(std::stoi(r.lines(Kind::Stdout)[0]), SIGKILL);
}

TEST(PosixLauncher, TheChildInheritsOnlyItsThreeStreams) {
  // A listener made like the instance lock (close-on-exec), a socket and a file opened without it.
  Listener lock_like;
  ASSERT_TRUE(lock_like.ok());
  const int stray_socket = ::socket(AF_INET, SOCK_STREAM, 0);
  const int stray_file = ::open("/dev/null", O_RDONLY);
  // Numbers below 3 would be mistaken for the standard streams in the listing, and -1 would mean
  // the open failed.
  ASSERT_GE(stray_socket, 3);
  ASSERT_GE(stray_file, 3);
  auto l = posix::make_launcher();
  // $$ stays the script shell's id inside the pipeline, so its descriptors are listed, not those
  // of ls. The closing 0 is grep's count of sockets; grep exits with 1 on no match, hence the "||
  // true".
  auto c = sh(*l, "ls /proc/$$/fd; ls -l /proc/$$/fd | grep -c socket || true");
  const Outcome r = drain(c);
  ::close(stray_socket);
  ::close(stray_file);
  EXPECT_EQ(r.lines(Kind::Stdout), (std::vector<std::string>{"0", "1", "2", "0"}));
}

TEST(PosixLauncher, StandardInputIsEmpty) {
  auto l = posix::make_launcher();
  // cat returns only at end of input, so "done" appears only if standard input is already at its
  // end.
  auto c = sh(*l, "cat; echo done");
  EXPECT_EQ(drain(c).lines(Kind::Stdout), std::vector<std::string>{"done"});
}

TEST(PosixLauncher, AVeryLongLineArrivesInPiecesAndWhole) {
  auto l = posix::make_launcher();
  auto c = sh(*l, "head -c 150000 /dev/zero | tr '\\0' a; echo; echo tail");
  const auto out = drain(c).lines(Kind::Stdout);
  // Three pieces of the long line plus the tail. Only the sum of the sizes is checked, so the cut
  // points may move as long as the piece count holds.
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].size() + out[1].size() + out[2].size(), 150000u);
  EXPECT_EQ(out[3], "tail");
}

TEST(PosixLauncher, FailsWithTheSystemsTextWhenTheProgramCannotStart) {
  auto l = posix::make_launcher();
  // The failure must come back from spawn itself, not as an event on a stream.
  auto c = l->spawn({"/nonexistent/program", {}, {}});
  ASSERT_FALSE(c.ok());
  EXPECT_NE(c.error().find("/nonexistent/program"), std::string::npos);
  EXPECT_NE(c.error().find(std::strerror(ENOENT)), std::string::npos);
}

TEST(PosixLauncher, ResolvesSideExecutablesInItsFolder) {
  TempDir tmp;
  dosya_yaz(tmp.path() / "mrv-kasa-core", "#!/bin/sh\n", fs::perms::owner_all);
  // Exists but lacks the execute bit, so it must be refused just like a missing file.
  dosya_yaz(tmp.path() / "not-executable", "", fs::perms::owner_read);
  auto l = posix::make_launcher(tmp.path());
  auto found = l->sidecar_path("mrv-kasa-core");
  ASSERT_TRUE(found.ok()) << found.error();
  EXPECT_EQ(*found, (tmp.path() / "mrv-kasa-core").string());
  for (const char* name : {"missing", "not-executable"}) {
    auto r = l->sidecar_path(name);
    ASSERT_FALSE(r.ok()) << name;
    EXPECT_NE(r.error().find(name), std::string::npos);
  }
  // Beside the shell's own executable by default: here, the test program's folder.
  auto beside = posix::make_launcher()->sidecar_path("core_tests");
  ASSERT_TRUE(beside.ok()) << beside.error();
  // Holds only while the test binary is named core_tests.
  EXPECT_EQ(*beside, fs::read_symlink("/proc/self/exe").string());
}

}  // namespace
}  // namespace lunvar
