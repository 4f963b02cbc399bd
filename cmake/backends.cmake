# The desktop backends' shared part, the macOS edition's Cocoa backend (built on a Mac, type-checked
# everywhere clang is), and the macOS bundle's test. Included once, at the end of the top-level list, when
# every target it names exists.
add_subdirectory(${PROJECT_SOURCE_DIR}/shell/backend/shared ${CMAKE_BINARY_DIR}/shell/backend/shared)
if(TARGET lunvar_backend_gtk)
  target_link_libraries(lunvar_backend_gtk PUBLIC lunvar_backend_shared)
endif()
include(${PROJECT_SOURCE_DIR}/shell/backend/cocoa/cocoa.cmake)
if(TARGET backend_shared_tests)
  target_link_libraries(backend_shared_tests PRIVATE lunvar_backend_shared)
endif()
# The bundle test packs this build's programs, the stand-in core among them.
if(TARGET macos_bundle_tests AND TARGET dev-core)
  add_dependencies(macos_bundle_tests dev-core)
endif()
