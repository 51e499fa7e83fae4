#pragma once
// The files a folder holds, by name, for tests that check what a write left there.
#include <QDir>

#include <algorithm>
#include <string>
#include <vector>

namespace testing_support {

// The names of the files in folder (hidden ones too, not folders), sorted.
inline std::vector<std::string> FileNamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const QString& name : QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden))
        names.push_back(name.toStdString());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace testing_support
