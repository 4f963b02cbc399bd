# Assembles one embedded page from its feature files: the files named in ORDER (one per line, relative to
# the order file's folder; blank lines and lines starting with # are skipped) are joined in that order, and
# every @LUNVAR_NAME@ placeholder is replaced by the deployment value of that name from VALUES.
#   cmake -DORDER=ui/vault/order.txt -DVALUES=build/generated/ui_values.cmake -DOUT=build/ui/index.html -P assemble.cmake
# When the output is an HTML page, a .js part becomes one inline <script> element and a .css part one
# <style> element, so feature scripts stay plain script files; the shell hashes every inline script of
# the assembled page for its content security policy.
# An unknown placeholder, a missing file or an empty order stops the build: a page must never ship with a
# hole in it.
foreach(arg ORDER VALUES OUT)
  if(NOT DEFINED ${arg})
    message(FATAL_ERROR "assemble.cmake: ${arg} is not set")
  endif()
endforeach()

include(${VALUES})  # sets UI_VALUE_NAMES and one variable per name
get_filename_component(dir ${ORDER} DIRECTORY)
file(STRINGS ${ORDER} lines ENCODING UTF-8)

set(text "")
set(count 0)
foreach(line IN LISTS lines)
  string(STRIP "${line}" name)
  if(name STREQUAL "" OR name MATCHES "^#")
    continue()
  endif()
  if(NOT EXISTS ${dir}/${name})
    message(FATAL_ERROR "assemble.cmake: ${ORDER} names ${name}, which does not exist")
  endif()
  file(READ ${dir}/${name} part)
  if(OUT MATCHES "\\.html$" AND name MATCHES "\\.js$")
    set(part "<script>\n${part}</script>\n")
  elseif(OUT MATCHES "\\.html$" AND name MATCHES "\\.css$")
    set(part "<style>\n${part}</style>\n")
  endif()
  string(APPEND text "${part}")
  math(EXPR count "${count} + 1")
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "assemble.cmake: ${ORDER} names no file")
endif()

foreach(name IN LISTS UI_VALUE_NAMES)
  string(REPLACE "@${name}@" "${${name}}" text "${text}")
endforeach()
string(REGEX MATCH "@LUNVAR_[A-Z0-9_]+@" left "${text}")
if(left)
  message(FATAL_ERROR "assemble.cmake: ${ORDER}: no deployment value for ${left}")
endif()

# Written only when changed, so an unchanged page does not re-embed and relink the shell.
if(EXISTS ${OUT})
  file(READ ${OUT} old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE ${OUT} "${text}")
