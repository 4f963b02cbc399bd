# Compiler warnings for everything the project compiles (libraries' headers come in as system headers and
# stay quiet). LUNVAR_WARNINGS_AS_ERRORS turns every warning into an error; scripts/test.sh (CI) builds with
# it. The sanitizer builds (cmake/sanitizers.cmake) compile the same code again with clang and get the same
# set, but never as errors: their reports are what those builds are for, and a warning only clang gives
# should not stop them.
#
# The set: -Wall -Wextra -Wshadow. -Wmissing-field-initializers (in -Wextra) is on, and an error with the rest:
# a product record initialised by position that leaves out a later member is a fault the compiler can see.
# GCC warns for a designated initialiser that leaves a member out as well (clang only for one by position),
# so a product record is either initialised with every member named or made with its defaults and then set
# member by member. The tests (the tests/CMakeLists.txt files, the stand-in core's tests, the fuzz targets)
# turn it off for their own fixtures, which fill tables of cases by position on purpose. The macOS backend's
# type check (cmake/cocoa_typecheck.cmake) keeps it on, as the backend's real build on a Mac does.
#
# -Wconversion is not in the whole set: the code converts between sizes, file offsets, counts and the C
# APIs' int and long all over (GLib, libsoup, libarchive, POSIX), and a cast at each place would hide the few
# narrowings that matter behind hundreds that do not. It is on for the parsers of outside data
# (lunvar_parser_warnings below), where a silent narrowing of a length, a count or a number read from the
# network or a file is the fault to find; the fuzz targets check those parsers too.
option(LUNVAR_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
add_compile_options(-Wall -Wextra -Wshadow)
if(LUNVAR_WARNINGS_AS_ERRORS AND NOT LUNVAR_SANITIZE)
  add_compile_options(-Werror)
endif()

# The parsers of what the update feed, its signature, an archive and the transfer helper's pipe hand over.
# Called once shell/ is added: source properties live in the folder whose targets compile the file.
set(LUNVAR_PARSER_SOURCES update/manifest.cpp update/minisign.cpp update/unpack.cpp update/semver.cpp
                          update/transfer_protocol.cpp)
function(lunvar_parser_warnings)
  list(TRANSFORM LUNVAR_PARSER_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/shell/ OUTPUT_VARIABLE files)
  set_source_files_properties(${files} DIRECTORY ${PROJECT_SOURCE_DIR}/shell PROPERTIES COMPILE_OPTIONS
                              -Wconversion)
endfunction()
