# Test builds only: the programs of the next version (patch + 1) in build/sonraki-surum/, under their
# installed names, so the update tests can pack them into a signed archive and update a shell from this
# version to the next. Nothing is compiled again but the two version units: the shell is linked from the
# same objects, the stand-in core from the same library.
string(REGEX MATCH "^([0-9]+)\\.([0-9]+)\\.([0-9]+)" _surum "${LUNVAR_VERSION}")
if(NOT _surum)
  message(FATAL_ERROR "LUNVAR_VERSION is not a semantic version: ${LUNVAR_VERSION}")
endif()
math(EXPR _yama "${CMAKE_MATCH_3} + 1")
set(LUNVAR_SONRAKI_SURUM "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${_yama}")
set(LUNVAR_SONRAKI_DIZIN ${CMAKE_BINARY_DIR}/sonraki-surum)
file(WRITE ${CMAKE_BINARY_DIR}/sonraki-surum.json
     "{\"surum\": \"${LUNVAR_VERSION}\", \"sonraki\": \"${LUNVAR_SONRAKI_SURUM}\"}\n")

add_executable(morvena-lunvar-kabuk-sonraki $<TARGET_OBJECTS:lunvar_kabuk_giris>
               ${PROJECT_SOURCE_DIR}/shell/config/version.cpp)
target_compile_definitions(morvena-lunvar-kabuk-sonraki PRIVATE LUNVAR_SURUM_YERINE="${LUNVAR_SONRAKI_SURUM}")
target_link_libraries(morvena-lunvar-kabuk-sonraki PRIVATE lunvar_shell lunvar_backend_fake lunvar_backend_posix)
if(TARGET lunvar_backend_gtk)
  target_link_libraries(morvena-lunvar-kabuk-sonraki PRIVATE lunvar_backend_gtk)
endif()
set_target_properties(morvena-lunvar-kabuk-sonraki PROPERTIES OUTPUT_NAME morvena-lunvar-kabuk
                      RUNTIME_OUTPUT_DIRECTORY ${LUNVAR_SONRAKI_DIZIN})

add_executable(core-sim-sonraki ${PROJECT_SOURCE_DIR}/tools/core-sim/src/main.cpp)
target_compile_definitions(core-sim-sonraki PRIVATE CORE_SIM_SURUM_YERINE="${LUNVAR_SONRAKI_SURUM}")
target_link_libraries(core-sim-sonraki PRIVATE core_sim_lib)
set_target_properties(core-sim-sonraki PROPERTIES OUTPUT_NAME mrv-kasa-core RUNTIME_OUTPUT_DIRECTORY ${LUNVAR_SONRAKI_DIZIN})

# The process entry and the transfer helper do not carry the version: the same programs sit in both trees.
set(_ayni_programlar $<TARGET_FILE:morvena-lunvar>)
if(TARGET morvena-lunvar-aktarim)
  list(APPEND _ayni_programlar $<TARGET_FILE:morvena-lunvar-aktarim>)
endif()
add_custom_target(sonraki-surum ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_ayni_programlar} ${LUNVAR_SONRAKI_DIZIN}/
  DEPENDS morvena-lunvar morvena-lunvar-kabuk-sonraki core-sim-sonraki
  COMMENT "The next version's programs in ${LUNVAR_SONRAKI_DIZIN}")
