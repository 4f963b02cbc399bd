# The portability check against two small trees written here: one it must pass (portable calls, comments that
# name Linux-only things, a twin pair, a backend, branches macOS never compiles) and one with one fault per
# rule and in branches macOS does compile, where it must name exactly those faults and fail.
#   cmake -DCHECK=tools/portability/check.cmake -DWORK=<scratch folder> -P check_test.cmake
cmake_minimum_required(VERSION 3.25)
foreach(arg CHECK WORK)
  if(NOT DEFINED ${arg})
    message(FATAL_ERROR "check_test.cmake: ${arg} is not set")
  endif()
endforeach()

function(run_check root out_var rc_var)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${CHECK} OUTPUT_VARIABLE out ERROR_VARIABLE err
                  RESULT_VARIABLE rc)
  set(${out_var} "${out}${err}" PARENT_SCOPE)
  set(${rc_var} ${rc} PARENT_SCOPE)
endfunction()

set(failures "")

# --- a tree the check must accept
set(clean ${WORK}/clean)
file(REMOVE_RECURSE ${clean})
file(WRITE ${clean}/process/run.cpp "#include <unistd.h>\n// pipe2() and /proc/self/exe are Linux-only\nint f(int* p) { return ::pipe(p); /* not pipe2(p) */ }\nint pipe2x(int);\nint g() { return my_pipe2(1); }\n")
file(WRITE ${clean}/process/fd_linux.cpp "int f(int* p) { return ::pipe2(p, O_CLOEXEC); }\nconst char* k = \"/proc\";\n")
file(WRITE ${clean}/process/fd_macos.cpp "int f(int* p) { return ::pipe(p); }\n")
file(WRITE ${clean}/backend/gtk/window.cpp "#include <gtk/gtk.h>\n#include <webkit2/webkit2.h>\nauto p = \"/proc/self/exe\";\n")
file(WRITE ${clean}/net/url.h "const char* kUrl = \"http://127.0.0.1/procedure\";\n")
# Branches macOS never compiles, nested ones included.
file(WRITE ${clean}/update/swap.cpp [=[
#if defined(__APPLE__)
#include <stdio.h>
int swap() { return renamex_np("a", "b", RENAME_SWAP); }
#elif defined(__linux__)
#include <linux/fs.h>
#ifdef RENAME_EXCHANGE
int swap() { return renameat2(AT_FDCWD, "a", AT_FDCWD, "b", RENAME_EXCHANGE); }
#endif
int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
#else
int swap() { return -1; }
#endif
#ifdef __APPLE__
bool p(int* f) { return ::pipe(f) == 0; }
#else
bool p(int* f) { return ::pipe2(f, O_CLOEXEC) == 0; }
#endif
#ifndef __APPLE__
const char* kProc = "/proc";
#endif
#if !defined(__APPLE__)
int c = accept4(0, nullptr, nullptr, 0);
#endif
]=])
run_check(${clean} out rc)
if(NOT rc EQUAL 0)
  list(APPEND failures "the clean tree was refused: ${out}")
endif()

# --- a tree with one fault per rule
set(dirty ${WORK}/dirty)
file(REMOVE_RECURSE ${dirty})
file(WRITE ${dirty}/app/lock.cpp "int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);\n")
file(WRITE ${dirty}/core/paths.cpp "auto exe = std::filesystem::read_symlink(\"/proc/self/exe\");\n")
file(WRITE ${dirty}/core/proc_root.cpp "std::filesystem::path root = \"/proc\";\n")
file(WRITE ${dirty}/process/run.cpp "int f(int* p) { return ::pipe2(p, 0); }\n")
file(WRITE ${dirty}/server/accept.cpp "int c = accept4 (fd, nullptr, nullptr, 0);\n")
file(WRITE ${dirty}/app/name.cpp "#include <sys/prctl.h>\nvoid n() { prctl(PR_SET_NAME, \"x\"); }\n")
file(WRITE ${dirty}/windows/tray.h "#include <glib.h>\n")
file(WRITE ${dirty}/windows/view.h "#  include \"webkit2/webkit2.h\"\n")
file(WRITE ${dirty}/windows/menu.cpp "#include <gtk/gtk.h>\n")
file(WRITE ${dirty}/process/lonely_linux.cpp "int f() { return 0; }\n")
# Branches macOS does compile.
file(WRITE ${dirty}/update/branches.cpp [=[
#ifdef __linux__
int a = 0;
#else
int b(int* f) { return ::pipe2(f, 0); }
#endif
#if defined(__linux__) || defined(__APPLE__)
int c = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
#endif
#if defined(__APPLE__)
#elif defined(SOMETHING)
#else
#endif
const char* kProc = "/proc/self/exe";
]=])
run_check(${dirty} out rc)
if(rc EQUAL 0)
  list(APPEND failures "the faulty tree passed")
endif()
string(REGEX MATCHALL "[a-z_/]+\\.(cpp|h): [^\n]*" found "${out}")
set(wanted
  "app/lock.cpp: Linux-only flag (SOCK_CLOEXEC)"
  "app/name.cpp: Linux-only header (sys/prctl.h)"
  "app/name.cpp: Linux-only call (prctl)"
  "core/paths.cpp: Linux-only /proc path (/proc)"
  "core/proc_root.cpp: Linux-only /proc path (/proc)"
  "process/lonely_linux.cpp: Linux twin without a process/lonely_macos.cpp beside it"
  "process/run.cpp: Linux-only call (pipe2)"
  "server/accept.cpp: Linux-only call (accept4)"
  "update/branches.cpp: Linux-only call (pipe2)"
  "update/branches.cpp: Linux-only flag (SOCK_CLOEXEC)"
  "update/branches.cpp: Linux-only /proc path (/proc)"
  "windows/menu.cpp: desktop toolkit header (gtk/gtk.h)"
  "windows/tray.h: desktop toolkit header (glib.h)"
  "windows/view.h: desktop toolkit header (webkit2/webkit2.h)")
if(NOT found STREQUAL wanted)
  list(APPEND failures "findings differ:\n  got:    ${found}\n  wanted: ${wanted}")
endif()

if(failures)
  foreach(f IN LISTS failures)
    message("${f}")
  endforeach()
  message(FATAL_ERROR "check_test.cmake: the portability check misbehaved")
endif()
message("check_test.cmake: the check accepts the clean tree and names every fault of the other")
