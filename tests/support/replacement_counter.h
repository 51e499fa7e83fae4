#pragma once
// Counts how many times a file is put in place by a rename (how a save replaces
// it), through inotify on its folder, for the life of the counter.
#include "inotify_counter.h"

#include <string>

namespace testing_support {

class ReplacementCounter : public InotifyCounter {
public:
    explicit ReplacementCounter(const std::string& path)
        : InotifyCounter(path.substr(0, path.rfind('/')), IN_MOVED_TO, path.substr(path.rfind('/') + 1)) {}
};

} // namespace testing_support
