# The desktop backends' shared part. Included once, at the end of the top-level list, when every target it
# names exists.
add_subdirectory(${PROJECT_SOURCE_DIR}/shell/backend/shared ${CMAKE_BINARY_DIR}/shell/backend/shared)
if(TARGET lunvar_backend_gtk)
  target_link_libraries(lunvar_backend_gtk PUBLIC lunvar_backend_shared)
endif()
if(TARGET backend_shared_tests)
  target_link_libraries(backend_shared_tests PRIVATE lunvar_backend_shared)
endif()
