#pragma once
// The program's numbered texts. They live in strings.txt (UTF-8, one
// "number name<TAB>text" line each, "\n", "\t" and "\\" escaped), compiled in;
// the code names the numbers through the generated foundation/string_ids.h.
#include <QString>

#include <map>
#include <optional>
#include <string>

// The text of a number; empty when the table has none.
std::string LoadStr(int id);
inline QString LoadQStr(int id) {
    return QString::fromStdString(LoadStr(id));
}

// Adds or replaces texts for as long as it lives, then puts the table back as it
// was. Windows built in tests use it to bring numbers of their own.
class ScopedStrings {
public:
    explicit ScopedStrings(const std::map<int, std::string>& texts);
    ~ScopedStrings();
    ScopedStrings(const ScopedStrings&) = delete;
    ScopedStrings& operator=(const ScopedStrings&) = delete;

private:
    std::map<int, std::optional<std::string>> previous_;
};
