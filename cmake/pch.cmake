# Precompiled headers: the headers nearly every file of the shell's library and of the test programs reads
# (the standard library's most used, the JSON library, GoogleTest for the tests), parsed once per target
# instead of once per file. Every file still includes what it uses, so it builds either way.
# Off by default: with the header precompiled, GCC 12 inlines the standard string's `std::string(x) + "text"`
# differently and then warns, falsely, that the move copies past the string's short buffer (-Warray-bounds,
# an error under -Werror). A test build with it on stops on four files that build cleanly without it (two of
# the shell's, two tests); the pattern is common enough that a list of exempt files would not stay complete.
# -DLUNVAR_PCH=ON turns it on.
option(LUNVAR_PCH "Precompile the common headers of lunvar_shell and the test programs" OFF)
set(LUNVAR_PCH_HEADERS <chrono> <filesystem> <functional> <map> <memory> <mutex> <optional> <string> <thread>
                       <vector> <nlohmann/json.hpp>)
set(LUNVAR_TEST_PCH_HEADERS ${LUNVAR_PCH_HEADERS} <gtest/gtest.h>)

# With ccache (CMakeLists.txt): ccache stores a precompiled header and the files compiled with it only when
# it can tell that the header's contents decide the result, so GCC writes the header's name into its
# preprocessed output and clang leaves the header's build time out of it.
if(LUNVAR_PCH)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fpch-preprocess>)
  elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-Xclang -fno-pch-timestamp>")
  endif()
endif()

# For a target of the shell's own code; called once the target exists.
function(lunvar_precompile target)
  if(LUNVAR_PCH)
    target_precompile_headers(${target} PRIVATE ${LUNVAR_PCH_HEADERS})
  endif()
endfunction()
