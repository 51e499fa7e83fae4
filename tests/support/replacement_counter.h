#pragma once
// Counts how many times a file is put in place by a rename (how a save replaces
// it), through inotify on its folder, for the life of the counter.
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace testing_support {

class ReplacementCounter {
public:
    explicit ReplacementCounter(const std::string& path)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(path.substr(path.rfind('/') + 1)) {
        if (fd_ >= 0) inotify_add_watch(fd_, path.substr(0, path.rfind('/')).c_str(), IN_MOVED_TO);
    }
    ~ReplacementCounter() {
        if (fd_ >= 0) close(fd_);
    }
    ReplacementCounter(const ReplacementCounter&) = delete;
    ReplacementCounter& operator=(const ReplacementCounter&) = delete;

    bool Watching() const { return fd_ >= 0; }
    // The renames onto the file since the last call.
    int Count() {
        int count = 0;
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n <= 0) return count;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && name_ == event->name) ++count;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int fd_;
    std::string name_;
};

} // namespace testing_support
