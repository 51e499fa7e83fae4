cmake_minimum_required(VERSION 3.25)
# Turns the string table file (IN) into a C++ source holding its bytes (OUT) and a
# header naming its numbers (HEADER, foundation/string_ids.h). Lines read
# "number name<TAB>text"; a number or a name given twice stops the build. The
# header is rewritten only when a name or a number changes, so that editing a
# text does not recompile the code that uses the names.
file(READ ${IN} _hex HEX)
string(LENGTH "${_hex}" _len)
math(EXPR _n "${_len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
file(WRITE ${OUT} "// Generated from strings.txt; do not edit.\n#include <cstddef>\n"
    "namespace tervolen_strings {\nextern const unsigned char kData[] = {${_bytes} 0};\n"
    "extern const std::size_t kSize = ${_n};\n}\n")

# Only the part of each line before its first tab matters here; characters that
# CMake lists treat specially are taken out first.
file(READ ${IN} _text)
string(REGEX REPLACE "[][;\\]" "_" _text "${_text}")
string(REPLACE "\r" "" _text "${_text}")
string(REPLACE "\n" ";" _lines "${_text}")
set(_body "")
set(_line 0)
set(_numbers "")
set(_names "")
foreach(_l IN LISTS _lines)
    math(EXPR _line "${_line} + 1")
    if(_l STREQUAL "" OR _l MATCHES "^#")
        continue()
    endif()
    if(NOT _l MATCHES "^([0-9]+)( ([A-Za-z_][A-Za-z0-9_]*))?\t")
        message(FATAL_ERROR "${IN}:${_line}: expected \"number name<TAB>text\"")
    endif()
    set(_number ${CMAKE_MATCH_1})
    set(_name "${CMAKE_MATCH_3}")
    if(_number IN_LIST _numbers)
        message(FATAL_ERROR "${IN}:${_line}: number ${_number} is given twice")
    endif()
    list(APPEND _numbers ${_number})
    if(_name STREQUAL "")
        continue() # the source scan warns about entries without a name
    endif()
    if(_name IN_LIST _names)
        message(FATAL_ERROR "${IN}:${_line}: name ${_name} is given twice")
    endif()
    list(APPEND _names ${_name})
    string(APPEND _body "inline constexpr int ${_name} = ${_number};\n")
endforeach()

string(CONCAT _header "// Generated from src/foundation/strings.txt; do not edit.\n"
    "// The names of the string table's numbers (LoadStr, the windows' tags).\n"
    "#pragma once\n\nnamespace strid {\n${_body}} // namespace strid\n")
set(_old "")
if(EXISTS ${HEADER})
    file(READ ${HEADER} _old)
endif()
if(NOT _old STREQUAL _header)
    file(WRITE ${HEADER} "${_header}")
endif()
