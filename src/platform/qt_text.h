#pragma once
// The program's UTF-8 texts as Qt's strings.
#include <QString>

#include <string>

inline QString Q(const std::string& s) {
    return QString::fromStdString(s);
}
