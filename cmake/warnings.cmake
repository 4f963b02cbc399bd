# Compiler warnings for everything the project compiles (libraries' headers come in as system headers and
# stay quiet). LUNVAR_WARNINGS_AS_ERRORS turns every warning into an error, for CI builds. The sanitizer
# builds (cmake/sanitizers.cmake) compile the same code again and leave the warnings to the normal build.
option(LUNVAR_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
if(NOT LUNVAR_SANITIZE)
  add_compile_options(-Wall -Wextra -Wshadow)
  if(LUNVAR_WARNINGS_AS_ERRORS)
    add_compile_options(-Werror)
  endif()
endif()
