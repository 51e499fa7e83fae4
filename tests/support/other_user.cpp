#include "other_user.h"

#include "peers.h"

#include <sys/stat.h>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace testing_support {
namespace {

constexpr unsigned kNobody = 65534;

bool IsRoot() {
    return ::geteuid() == 0;
}

} // namespace

unsigned OtherUserId() {
    return IsRoot() ? kNobody : ::geteuid();
}

unsigned OtherGroupId() {
    return IsRoot() ? kNobody : ::getegid();
}

std::string OtherUserFolder() {
    const std::string folder = TempFolder();
    ::chmod(folder.c_str(), 0755);
    return folder;
}

std::string RunAsOtherUser(const std::function<std::string()>& work) {
    if (!IsRoot()) return work();
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return {};
    }
    if (child == 0) {
        ::close(pipeFds[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
        const std::string said = work();
        std::size_t done = 0;
        while (done < said.size()) {
            const ssize_t n = ::write(pipeFds[1], said.data() + done, said.size() - done);
            if (n <= 0) ::_exit(3);
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0); // no destructors of the parent's objects run twice
    }
    ::close(pipeFds[1]);
    std::string said;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        said.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return said;
}

} // namespace testing_support
