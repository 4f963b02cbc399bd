# Sanitizer builds. LUNVAR_SANITIZE names the runtime checks every target of the build is compiled with:
# "address,undefined" (the memory and undefined-behaviour build, which also builds the fuzz targets) or
# "thread". A report ends the program with a failure, so a test that triggers one fails.
set(LUNVAR_SANITIZE "" CACHE STRING "Sanitizers for the whole build: address,undefined | thread | empty")

if(LUNVAR_SANITIZE)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "LUNVAR_SANITIZE needs clang (CC=clang-14 CXX=clang++-14)")
  endif()
  # -O1 and line tables only: the usual trade for sanitizer builds (quicker to build, stack traces still
  # name every line); they come after the build type's flags and so replace them.
  add_compile_options(-fsanitize=${LUNVAR_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer -O1
                      -gline-tables-only)
  add_link_options(-fsanitize=${LUNVAR_SANITIZE})
  # The options and suppressions (tests/sanitizers/) come from the environment scripts/sanitize.sh sets;
  # a test program started by hand needs the same.
endif()

string(FIND "${LUNVAR_SANITIZE}" "address" _lunvar_asan)
if(_lunvar_asan GREATER -1)
  set(LUNVAR_FUZZ_DEFAULT ON)
else()
  set(LUNVAR_FUZZ_DEFAULT OFF)
endif()
option(LUNVAR_FUZZ "Build the fuzz targets (tests/fuzz) and replay their corpora as tests" ${LUNVAR_FUZZ_DEFAULT})
