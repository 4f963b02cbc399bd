# The shipping shell is kept small: it stays in memory for the user's whole session with all of its code
# resident (the loader reads ahead). The shell's own code is optimised for size (its time goes into waiting on
# the web view, the core and the network; the download's hash runs in libsodium and the transfer in the
# helper, which keep their speed), each function and datum gets a section of its own, and the linker drops
# those the program never reaches: the shell's libraries serve three programs, the tests and the benchmarks,
# and each program uses only part of them. The options change no behaviour; test builds (the test hook, the
# sanitizers) leave them out, so that their objects stay the ones every test program shares and the build
# cache already holds.
if(NOT LUNVAR_TEST_HOOK AND NOT LUNVAR_SANITIZE)
  set(shell_libraries lunvar_runtime lunvar_shell lunvar_backend_fake lunvar_backend_posix lunvar_kabuk_giris)
  if(TARGET lunvar_backend_gtk)
    list(APPEND shell_libraries lunvar_backend_gtk)
  endif()
  foreach(lib ${shell_libraries})
    target_compile_options(${lib} PRIVATE -Os -ffunction-sections -fdata-sections)
    # GCC's inlining for size finds "maybe uninitialized" uses inside the standard library's own stop_source
    # that are not there; the test build compiles the same code with the warning on.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${lib} PRIVATE -Wno-maybe-uninitialized)
    endif()
  endforeach()
  foreach(program morvena-lunvar morvena-lunvar-kabuk morvena-lunvar-aktarim)
    if(TARGET ${program})
      target_compile_options(${program} PRIVATE -ffunction-sections -fdata-sections)
      if(APPLE)
        target_link_options(${program} PRIVATE -Wl,-dead_strip)
      else()
        target_link_options(${program} PRIVATE -Wl,--gc-sections)
      endif()
    endif()
  endforeach()
endif()
