# The shipping shell is kept small: it stays in memory for the user's whole session with all of its code
# resident (the loader reads ahead). Each function and datum of the shell's own code gets a section of its
# own, and the linker drops those the program never reaches: the shell's libraries serve three programs, the
# tests and the benchmarks, and each program uses only part of them. The options change no behaviour; test
# builds (the test hook, the sanitizers) leave them out, so that their objects stay the ones every test
# program shares and the build cache already holds.
if(NOT LUNVAR_TEST_HOOK AND NOT LUNVAR_SANITIZE)
  foreach(lib lunvar_runtime lunvar_shell lunvar_backend_fake lunvar_backend_posix lunvar_kabuk_giris)
    target_compile_options(${lib} PRIVATE -ffunction-sections -fdata-sections)
  endforeach()
  if(TARGET lunvar_backend_gtk)
    target_compile_options(lunvar_backend_gtk PRIVATE -ffunction-sections -fdata-sections)
  endif()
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
