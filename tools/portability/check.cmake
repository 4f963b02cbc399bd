# Holds the shell's own code to what builds on macOS as well as on Linux. Every file under ROOT (the shell's
# source folder) outside backend/ is searched, comments left out, for Linux-only calls, flags, paths and
# headers, and for desktop-toolkit headers; the desktop backends live in backend/ and are exempt.
# Code only Linux can run may stay in two places: in a file named *_linux.cpp with a *_macos.cpp (or .mm)
# twin beside it, or in a preprocessor branch that macOS never compiles (#ifdef __linux__, #ifndef
# __APPLE__, the #else of #ifdef __APPLE__, and their #if defined(...) and #elif forms).
#   cmake -DROOT=shell -P tools/portability/check.cmake
# Prints one line per finding and fails when there is any.
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED ROOT)
  message(FATAL_ERROR "check.cmake: ROOT is not set")
endif()

# What is Linux-only, as pairs of a regular expression and what it finds. Each line searched starts with a
# space, so that "not part of a longer name" can be written as [^A-Za-z0-9_] also at its very start.
set(rules
  "[^A-Za-z0-9_](pipe2|accept4|dup3|prctl|epoll_[a-z_0-9]+|eventfd|signalfd|inotify_[a-z_0-9]+|timerfd_[a-z_]+|memfd_create|pidfd_[a-z_]+|renameat2|getrandom|sched_getaffinity)[ \t]*\\("
  "Linux-only call"
  "[^A-Za-z0-9_](SOCK_CLOEXEC|SOCK_NONBLOCK|O_PATH|O_TMPFILE|SYS_[a-z_0-9]+)([^A-Za-z0-9_]|$)"
  "Linux-only flag"
  "/proc([/\"]|$)"
  "Linux-only /proc path"
  "#[ \t]*include[ \t]*[<\"](gtk|gdk|gdk-pixbuf|glib|gio|gobject|webkit|webkit2|webkitgtk[^/]*|JavaScriptCore|jsc|libayatana-appindicator[^/]*|X11)[/.][^>\"]*"
  "desktop toolkit header"
  "#[ \t]*include[ \t]*[<\"](linux/|sys/(prctl|epoll|eventfd|signalfd|inotify|timerfd|sysinfo|syscall)\\.h)[^>\"]*"
  "Linux-only header")
list(LENGTH rules rule_count)

# Preprocessor conditions whose branch macOS never compiles, and the one whose #else it never compiles.
set(not_on_macos "^(ifdef[ \t]+__linux__|ifndef[ \t]+__APPLE__|(el)?if[ \t]+(defined[ \t]*\\(?[ \t]*__linux__|![ \t]*defined[ \t]*\\(?[ \t]*__APPLE__)[ \t)]*)[ \t]*$")
set(only_macos "^(ifdef[ \t]+__APPLE__|(el)?if[ \t]+defined[ \t]*\\(?[ \t]*__APPLE__[ \t)]*)[ \t]*$")

file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/*.c ${ROOT}/*.cc ${ROOT}/*.cpp ${ROOT}/*.h ${ROOT}/*.hpp
     ${ROOT}/*.in)
list(SORT files)
set(findings "")
foreach(rel IN LISTS files)
  if(rel MATCHES "^backend/")
    continue()
  endif()
  if(rel MATCHES "^(.*)_linux\\.(c|cc|cpp)$")
    if(NOT EXISTS ${ROOT}/${CMAKE_MATCH_1}_macos.cpp AND NOT EXISTS ${ROOT}/${CMAKE_MATCH_1}_macos.mm)
      list(APPEND findings "${rel}: Linux twin without a ${CMAKE_MATCH_1}_macos.cpp beside it")
    endif()
    continue()
  endif()
  file(READ ${ROOT}/${rel} text)
  # Comments may name what the code avoids; only the code counts.
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" text "${text}")
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  # One list element per line: what CMake would read as list syntax is masked first.
  string(REPLACE "\\" "<bs>" text "${text}")
  string(REPLACE ";" "<sc>" text "${text}")
  string(REPLACE "[" "<lb>" text "${text}")
  string(REPLACE "]" "<rb>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")

  # One entry per open #if: "skip" while macOS does not compile the current branch, "apple" once a branch of
  # it was macOS-only (its #else is then for the other systems), "plain" otherwise.
  set(stack "")
  set(reported "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*#[ \t]*(.*)$")
      string(STRIP "${CMAKE_MATCH_1}" directive)
      list(LENGTH stack depth)
      if(directive MATCHES "^if")
        if(directive MATCHES "${not_on_macos}")
          list(APPEND stack skip)
        elseif(directive MATCHES "${only_macos}")
          list(APPEND stack apple)
        else()
          list(APPEND stack plain)
        endif()
        continue()
      elseif(depth GREATER 0 AND directive MATCHES "^(elif|else|endif)")
        list(POP_BACK stack top)
        if(directive MATCHES "^endif")
          continue()
        elseif(directive MATCHES "^else")
          if(top STREQUAL "apple")
            list(APPEND stack skip)
          else()
            list(APPEND stack plain)
          endif()
        elseif(directive MATCHES "${not_on_macos}")
          list(APPEND stack skip)
        elseif(directive MATCHES "${only_macos}" OR top STREQUAL "apple")
          list(APPEND stack apple)
        else()
          list(APPEND stack plain)
        endif()
        continue()
      endif()
    endif()
    if("skip" IN_LIST stack)
      continue()
    endif()
    set(i 0)
    while(i LESS rule_count)
      list(GET rules ${i} rule)
      math(EXPR j "${i} + 1")
      list(GET rules ${j} what)
      string(REGEX MATCH "${rule}" hit " ${line}")
      if(hit)
        string(REGEX REPLACE "^[^A-Za-z0-9_#/]+" "" hit "${hit}")
        string(REGEX REPLACE "^#[ \t]*include[ \t]*[<\"]" "" hit "${hit}")
        string(REGEX REPLACE "[^A-Za-z0-9_]+$" "" hit "${hit}")
        set(finding "${rel}: ${what} (${hit})")
        if(NOT finding IN_LIST reported)
          list(APPEND reported "${finding}")
          list(APPEND findings "${finding}")
        endif()
      endif()
      math(EXPR i "${i} + 2")
    endwhile()
  endforeach()
endforeach()

if(findings)
  foreach(f IN LISTS findings)
    message("${f}")
  endforeach()
  list(LENGTH findings count)
  message(FATAL_ERROR "check.cmake: ${count} finding(s) in ${ROOT}: keep such code in backend/, in a *_linux.cpp "
                      "file with a *_macos.cpp twin, or in a branch macOS does not compile")
endif()
message("check.cmake: ${ROOT} builds on macOS as far as this check can tell")
