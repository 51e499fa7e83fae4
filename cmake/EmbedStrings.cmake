# Turns the string table file into a C++ source holding its bytes.
file(READ ${IN} _hex HEX)
string(LENGTH "${_hex}" _len)
math(EXPR _n "${_len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
file(WRITE ${OUT} "// Generated from strings.txt; do not edit.\n#include <cstddef>\n"
    "namespace tervolen_strings {\nextern const unsigned char kData[] = {${_bytes} 0};\n"
    "extern const std::size_t kSize = ${_n};\n}\n")
