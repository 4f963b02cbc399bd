# The macOS backend. On a Mac without GTK it is built with the real SDK (Objective-C++ with ARC) and becomes
# the shell's desktop. Everywhere clang is, the CTest cocoa_typecheck type-checks every .mm file against the
# declarations of our own in decl/ (LUNVAR_COCOA_DECLARATIONS), and cocoa_typecheck_finds_undeclared proves
# that a call the declarations lack fails that check, so the two cannot drift apart unnoticed.
set(COCOA_DIR ${PROJECT_SOURCE_DIR}/shell/backend/cocoa)
file(GLOB COCOA_SOURCES CONFIGURE_DEPENDS ${COCOA_DIR}/*.mm)
if(APPLE)
  set(cocoa_declarations_default OFF)
else()
  set(cocoa_declarations_default ON)
endif()
option(LUNVAR_COCOA_DECLARATIONS "Type-check the Cocoa backend against shell/backend/cocoa/decl instead of the SDK"
       ${cocoa_declarations_default})

find_program(LUNVAR_CLANGXX NAMES clang++ clang++-14)
if(LUNVAR_BUILD_TESTS AND LUNVAR_COCOA_DECLARATIONS AND LUNVAR_CLANGXX)
  set(cocoa_check ${CMAKE_COMMAND} -DCLANGXX=${LUNVAR_CLANGXX} -DDECL=${COCOA_DIR}/decl
      "-DINCLUDES=${PROJECT_SOURCE_DIR}/shell\;${CMAKE_BINARY_DIR}/generated")
  add_test(NAME cocoa_typecheck
           COMMAND ${cocoa_check} "-DFILES=${COCOA_SOURCES}" -P ${PROJECT_SOURCE_DIR}/cmake/cocoa_typecheck.cmake)
  set(drift_fixture ${PROJECT_SOURCE_DIR}/tests/cocoa/undeclared_call.mm)
  # The fixture passes as it is, and fails, naming the selector, once it calls what decl/ does not declare.
  add_test(NAME cocoa_typecheck_fixture_passes
           COMMAND ${cocoa_check} -DFILES=${drift_fixture} -P ${PROJECT_SOURCE_DIR}/cmake/cocoa_typecheck.cmake)
  add_test(NAME cocoa_typecheck_finds_undeclared
           COMMAND ${cocoa_check} -DFILES=${drift_fixture} -DDEFINES=LUNVAR_CALL_UNDECLARED
                   "-DEXPECT_ERROR=declares the selector 'toggleFullScreen:'"
                   -P ${PROJECT_SOURCE_DIR}/cmake/cocoa_typecheck.cmake)
  set_tests_properties(cocoa_typecheck cocoa_typecheck_fixture_passes cocoa_typecheck_finds_undeclared
                       PROPERTIES LABELS cocoa)
endif()

if(APPLE AND NOT LUNVAR_WITH_GTK)
  enable_language(OBJCXX)
  add_library(lunvar_backend_cocoa STATIC ${COCOA_SOURCES})
  set_target_properties(lunvar_backend_cocoa PROPERTIES OBJCXX_STANDARD 20 OBJCXX_STANDARD_REQUIRED ON)
  target_compile_options(lunvar_backend_cocoa PRIVATE -fobjc-arc)
  target_link_libraries(lunvar_backend_cocoa PUBLIC lunvar_runtime lunvar_shell lunvar_backend_posix
                        lunvar_backend_shared PkgConfig::SODIUM "-framework AppKit" "-framework WebKit"
                        "-framework ServiceManagement")
  target_link_libraries(morvena-lunvar-kabuk PRIVATE lunvar_backend_cocoa)
  target_link_libraries(lunvar_kabuk_giris PUBLIC lunvar_backend_cocoa)
  target_compile_definitions(lunvar_kabuk_giris PRIVATE LUNVAR_HAS_COCOA=1)
endif()
