#pragma once
// Counts events of a file through inotify, for the life of the counter: how many
// times it is opened (by this process or another), or put in place by a rename
// (how a save replaces it).
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <utility>

namespace testing_support {

class InotifyCounter {
public:
    // The events of mask on watched (a file, or a folder: then only those naming
    // name). Events of between are watched too, uncounted: inotify merges an event
    // with the one before it when nothing came between (two opens in a row).
    InotifyCounter(const std::string& watched, std::uint32_t mask, std::string name = {},
                   std::uint32_t between = 0)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), mask_(mask), name_(std::move(name)) {
        if (fd_ >= 0 && inotify_add_watch(fd_, watched.c_str(), mask | between) < 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~InotifyCounter() {
        if (fd_ >= 0) close(fd_);
    }
    InotifyCounter(const InotifyCounter&) = delete;
    InotifyCounter& operator=(const InotifyCounter&) = delete;

    bool Watching() const { return fd_ >= 0; }
    // The events since the last call.
    int Count() {
        int count = 0;
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n <= 0) return count;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((event->mask & mask_) && (name_.empty() || (event->len > 0 && name_ == event->name)))
                    ++count;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int fd_;
    std::uint32_t mask_;
    std::string name_;
};

// The opens of the file path.
class OpenCounter : public InotifyCounter {
public:
    explicit OpenCounter(const std::string& path) : InotifyCounter(path, IN_OPEN, {}, IN_CLOSE) {}
};

} // namespace testing_support
