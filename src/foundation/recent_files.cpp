#include "foundation/recent_files.h"

#include "platform/ini_file.h"
#include "platform/write_target.h"

#include <algorithm>

TRecentFiles::TRecentFiles() : TGenericOptions("Tervolen.ini", "Files") {}

void TRecentFiles::Transfer(bool read, bool setDefault) {
    if (read || setDefault) {
        // The list is not emptied: names read are appended after those held.
        for (int n = 1;; ++n) {
            const std::string key = "File" + std::to_string(n);
            std::string name;
            TransferString(this, &name, key.c_str(), "", true, false);
            if (name.empty()) break;
            Names.push_back(name);
        }
    } else {
        // Higher-numbered keys already in the file are left as they are.
        int n = 1;
        for (std::string& name : Names) {
            const std::string key = "File" + std::to_string(n++);
            TransferString(this, &name, key.c_str(), "", false, false);
        }
    }
}

// One document may be named in several ways ("a/../b.vmr" through a link, a
// hard link): the file on disk decides, and a name that leads to no file only
// matches itself.
bool TRecentFiles::Add(const std::string& added) {
    if (!platform::ProfileValueReadsBack(added)) return false;
    const std::string name = added; // added may be one of the names erased below
    std::erase_if(Names,
                  [&](const std::string& held) { return held == name || platform::IsSameFile(held, name); });
    Names.push_front(name);
    if (Names.size() > kMaxNames) Names.pop_back();
    return true;
}

TRecentFiles& GetRecentFiles() {
    static TRecentFiles files;
    return files;
}
