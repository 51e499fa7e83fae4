#pragma once
// The program's numbered texts. They live in strings.txt (UTF-8, one
// "number<TAB>text" line each, "\n", "\t" and "\\" escaped), compiled in.
#include <string>

// The text of a number; empty when the table has none.
std::string LoadStr(int id);
