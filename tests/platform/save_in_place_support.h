#pragma once
// What the tests of saves in place share: the state folder's files, documents
// of numbered lines, and a save's failure as a word.
#include "platform/atomic_file.h"
#include "platform/older_copy.h"

#include <QDir>

#include <cstring>
#include <string>
#include <vector>

namespace testing_support {

// The names of the files in the state folder.
inline std::vector<std::string> StateFiles() {
    std::vector<std::string> names;
    for (const QString& name : QDir(QString::fromStdString(platform::StateFolder())).entryList(QDir::Files))
        names.push_back(name.toStdString());
    return names;
}

// Point lines of a document, numbered: "tag n\r\n" count times.
inline std::string Lines(const std::string& tag, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += tag + " " + std::to_string(i) + "\r\n";
    return text;
}

inline std::string KindOf(const platform::TSaveFailure& failure) {
    using platform::TSaveFailureKind;
    switch (failure.kind) {
    case TSaveFailureKind::System:
        return std::string("system: ") + std::strerror(failure.error);
    case TSaveFailureKind::Busy:
        return "busy";
    case TSaveFailureKind::Replaced:
        return "replaced";
    case TSaveFailureKind::OlderNotKept:
        return "older not kept";
    case TSaveFailureKind::PutBackFailed:
        return "put back failed";
    case TSaveFailureKind::Shortened:
        return "shortened";
    case TSaveFailureKind::TooLarge:
        return "too large";
    case TSaveFailureKind::ValueTooLong:
        return "value too long";
    }
    return "?";
}

} // namespace testing_support
