# The installation folder, in one command:
#   cmake --install build --prefix <folder>
# lays out the programs (the entry users launch, the shell, the update's transfer helper, the core beside them in
# the build) and the marker
# that makes the folder an installation the updater may replace: it names everything the folder may hold.
# A test build also installs the next version's programs (build/sonraki-surum/) as its own component:
#   cmake --install build --prefix <folder> --component sonraki
# Either refuses a folder that holds anything the product does not own, and changes nothing in it.
set(LUNVAR_KURULUM_ISARETI .lunvar-kurulum)
set(LUNVAR_KURULUM_ADLARI morvena-lunvar morvena-lunvar-kabuk mrv-kasa-core resources)
# Linux also ships the update's transfer helper (macOS transfers in the shell).
set(LUNVAR_KURULUM_PROGRAMLARI morvena-lunvar morvena-lunvar-kabuk)
if(NOT APPLE)
  list(APPEND LUNVAR_KURULUM_ADLARI morvena-lunvar-aktarim)
  list(APPEND LUNVAR_KURULUM_PROGRAMLARI morvena-lunvar-aktarim)
endif()
set(_isaret "morvena-lunvar kurulum klasörü\n")
foreach(_ad IN LISTS LUNVAR_KURULUM_ADLARI)
  string(APPEND _isaret "${_ad}\n")
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/kurulum/${LUNVAR_KURULUM_ISARETI} "${_isaret}")

# Runs first in each component: an existing folder must be an installation (its marker) holding only what
# the marker names.
set(_denetim [=[
  set(_yer "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  if(IS_DIRECTORY "${_yer}")
    file(GLOB _icerik RELATIVE "${_yer}" LIST_DIRECTORIES true "${_yer}/*" "${_yer}/.*")
    if(_icerik)
      set(_sahipli "@LUNVAR_KURULUM_ISARETI@" @LUNVAR_KURULUM_ADLARI@)
      set(_yabanci "")
      foreach(_ad IN LISTS _icerik)
        list(FIND _sahipli "${_ad}" _sira)
        if(_sira EQUAL -1)
          list(APPEND _yabanci "${_ad}")
        endif()
      endforeach()
      if(NOT EXISTS "${_yer}/@LUNVAR_KURULUM_ISARETI@")
        message(FATAL_ERROR "${_yer} is not empty and is not a Morvena Lunvar installation folder (it carries no "
                            "@LUNVAR_KURULUM_ISARETI@): nothing was installed. Choose a new or empty folder.")
      endif()
      if(_yabanci)
        list(JOIN _yabanci ", " _liste)
        message(FATAL_ERROR "${_yer} holds files that are not Morvena Lunvar's (${_liste}): nothing was installed "
                            "and nothing was removed. Choose a new or empty folder.")
      endif()
    endif()
  endif()
]=])
string(REPLACE "@LUNVAR_KURULUM_ISARETI@" "${LUNVAR_KURULUM_ISARETI}" _denetim "${_denetim}")
string(REPLACE "@LUNVAR_KURULUM_ADLARI@" "${LUNVAR_KURULUM_ADLARI}" _denetim "${_denetim}")

# The core that sits beside the shell in this build (the stand-in core in a development build), unless a
# real one is named.
set(LUNVAR_CORE_PROGRAM "" CACHE FILEPATH "The core program an installation ships (default: the one beside the shell)")

install(CODE "${_denetim}" COMPONENT lunvar)
install(TARGETS ${LUNVAR_KURULUM_PROGRAMLARI} RUNTIME DESTINATION . COMPONENT lunvar)
if(LUNVAR_CORE_PROGRAM)
  install(PROGRAMS ${LUNVAR_CORE_PROGRAM} DESTINATION . RENAME mrv-kasa-core COMPONENT lunvar)
else()
  install(PROGRAMS $<TARGET_FILE_DIR:morvena-lunvar>/mrv-kasa-core DESTINATION . COMPONENT lunvar)
endif()
install(FILES ${CMAKE_BINARY_DIR}/kurulum/${LUNVAR_KURULUM_ISARETI} DESTINATION . COMPONENT lunvar)

if(LUNVAR_TEST_HOOK AND TARGET sonraki-surum)
  install(CODE "${_denetim}" COMPONENT sonraki EXCLUDE_FROM_ALL)
  list(TRANSFORM LUNVAR_KURULUM_PROGRAMLARI PREPEND ${LUNVAR_SONRAKI_DIZIN}/ OUTPUT_VARIABLE _sonraki_programlar)
  install(PROGRAMS ${_sonraki_programlar} ${LUNVAR_SONRAKI_DIZIN}/mrv-kasa-core
          DESTINATION . COMPONENT sonraki EXCLUDE_FROM_ALL)
  install(FILES ${CMAKE_BINARY_DIR}/kurulum/${LUNVAR_KURULUM_ISARETI} DESTINATION . COMPONENT sonraki EXCLUDE_FROM_ALL)
endif()
