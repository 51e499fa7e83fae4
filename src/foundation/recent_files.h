#pragma once
// The documents opened last, most recent first (section "Files" of
// Tervolen.ini, keys File1, File2...).
#include "foundation/generic_options.h"

#include <deque>
#include <string>

class TRecentFiles : public TGenericOptions {
public:
    static constexpr int kMaxNames = 9;

    TRecentFiles();

    // Reading appends File1, File2... up to the first empty value (also for
    // SetDefault); writing stores the names in list order.
    void Transfer(bool read, bool setDefault) override;

    // Puts name at the front, removing every name held for the same file (the
    // same file on disk when both exist, else the same text, case kept), and
    // keeps at most nine names. False, the list as it was, for a name longer than a
    // setting holds: kept, it would refuse every save of the list.
    bool Add(const std::string& name);

    std::deque<std::string> Names;
};

// The one recent-files object, constructed empty (not loaded) on the first call.
TRecentFiles& GetRecentFiles();
