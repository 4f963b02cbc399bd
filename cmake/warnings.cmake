# Compiler warnings for everything the project compiles (libraries' headers come in as system headers and
# stay quiet). LUNVAR_WARNINGS_AS_ERRORS turns every warning into an error; scripts/test.sh (CI) builds with
# it. The sanitizer builds (cmake/sanitizers.cmake) compile the same code again and leave the warnings to the
# normal build.
#
# The set: -Wall -Wextra -Wshadow, less one that only flags code written on purpose:
#   -Wmissing-field-initializers  warns whenever an aggregate's initializer leaves members out, designated
#                                 or not, even when each has a default member initializer; leaving them out
#                                 is how this code asks for those defaults
# -Wconversion is not in the set: the code converts between sizes, file offsets, counts and the C APIs'
# int and long all over (GLib, libsoup, libarchive, POSIX), and a cast at each place would hide the few
# narrowings that matter behind hundreds that do not. The narrowings that come from outside data (lengths,
# ports, offsets read from the network or disk) are range-checked where they are parsed, and the fuzz
# targets check those parsers.
option(LUNVAR_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
if(NOT LUNVAR_SANITIZE)
  add_compile_options(-Wall -Wextra -Wshadow -Wno-missing-field-initializers)
  if(LUNVAR_WARNINGS_AS_ERRORS)
    add_compile_options(-Werror)
  endif()
endif()
