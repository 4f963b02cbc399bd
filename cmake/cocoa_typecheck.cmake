# Type-checks Objective-C++ files as the macOS backend is compiled: clang, ARC, the macOS Objective-C runtime,
# full warnings as errors, against the declarations in shell/backend/cocoa/decl instead of the SDK. The host
# target, since the C++ standard headers here are the host's.
#   cmake -DCLANGXX=… -DDECL=… -DINCLUDES="a;b" -DFILES="x.mm;y.mm" [-DDEFINES="A;B"] [-DEXPECT_ERROR=text]
#         -P cmake/cocoa_typecheck.cmake
# Without EXPECT_ERROR every file must pass. With it, every file must fail and the errors must contain it.
cmake_policy(SET CMP0007 NEW)
set(flags -std=c++20 -x objective-c++ -fobjc-arc -fblocks -fobjc-runtime=macosx-11 -fsyntax-only
    -Wall -Wextra -Wshadow -Wobjc-missing-property-synthesis
    -Wnullability-completeness -Werror)
set(include_flags -I${DECL})
foreach(dir ${INCLUDES})
  list(APPEND include_flags -I${dir})
endforeach()
foreach(d ${DEFINES})
  list(APPEND include_flags -D${d})
endforeach()
if(NOT FILES)
  message(FATAL_ERROR "no files to check")
endif()
set(failed "")
foreach(file ${FILES})
  execute_process(COMMAND ${CLANGXX} ${flags} ${include_flags} ${file} RESULT_VARIABLE rc ERROR_VARIABLE errors
                  OUTPUT_VARIABLE out)
  if(DEFINED EXPECT_ERROR)
    if(rc EQUAL 0)
      list(APPEND failed "${file}: passed, but must fail")
    else()
      string(FIND "${errors}" "${EXPECT_ERROR}" at)
      if(at EQUAL -1)
        list(APPEND failed "${file}: failed without «${EXPECT_ERROR}»:\n${errors}")
      endif()
    endif()
  elseif(NOT rc EQUAL 0)
    list(APPEND failed "${file}:\n${errors}")
  endif()
endforeach()
if(failed)
  string(JOIN "\n" text ${failed})
  message(FATAL_ERROR "${text}")
endif()
list(LENGTH FILES n)
message(STATUS "${n} file(s) as expected")
