#include "output/road_book_links.h"

#include "platform/atomic_file.h"
#include "platform/write_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace {

struct TLinks {
    std::mutex lock;
    // By the page's file: each linked file's key, with the name it was linked by.
    std::map<std::string, std::map<std::string, std::string>> byPage;
};

TLinks& Links() {
    static TLinks links;
    return links;
}

bool LinkedByAnotherPage(const TLinks& links, const std::string& page, const std::string& key) {
    return std::any_of(links.byPage.begin(), links.byPage.end(),
                       [&](const auto& entry) { return entry.first != page && entry.second.count(key); });
}

// Removes path where it is a regular file of its own (not a link), held by
// nothing of the program's, that still holds exactly what scope's export wrote.
void RemoveOwnUnchanged(const std::string& path, TExportScope scope) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    if (platform::IsHeldFile(path)) return;
    if (CheckExported(path, scope, platform::NoProgress()).state != TExportedCheck::Unchanged) return;
    ::unlink(path.c_str());
}

} // namespace

void RemoveSideFilesNoLongerLinked(const std::string& page, const std::set<std::string>& linked,
                                   TExportScope scope) {
    std::map<std::string, std::string> now;
    for (const std::string& path : linked)
        now.emplace(platform::SavedFileKey(path), path);
    std::map<std::string, std::string> former;
    std::vector<std::string> unlinked;
    TLinks& links = Links();
    {
        const std::lock_guard<std::mutex> hold(links.lock);
        const std::string pageKey = platform::SavedFileKey(page);
        former = std::exchange(links.byPage[pageKey], now);
        for (const auto& [key, path] : former)
            if (!now.count(key) && !LinkedByAnotherPage(links, pageKey, key)) unlinked.push_back(path);
    }
    for (const std::string& path : unlinked)
        RemoveOwnUnchanged(path, scope);
}
