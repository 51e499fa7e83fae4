/*
 * Lets tests run work as a user other than root, whom folder permissions don't stop. Under root a
 * forked child drops to kNobody and sends its result back through a pipe; without root the current
 * user already serves. TPausedChild always forks and adds a pipe the other way: the child sends
 * "P" and waits for a byte at each pause, then sends "R" and its result. Its callers use
 * WaitForPause, then either Resume and Finish, or Kill.
 */
#include "other_user.h"

#include "peers.h"

#include "platform/atomic_file.h"

#include <sys/stat.h>

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace testing_support {
namespace {

constexpr unsigned kNobody = 65534;

bool IsRoot() {
    return ::geteuid() == 0;
}

// The user id goes last: once it is dropped, the process may no longer change its groups.
bool BecomeOtherUser() {
    return !IsRoot() || (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0);
}

// A write may take only part of the bytes, so it goes on from where the last one stopped.
bool WriteAllTo(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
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

// Under root the folder stays root's, so the other user owns the file but can't add or rename
// anything beside it. Without root the folder loses its write bit, only after the file is made in
// it. Empty on failure.
std::string OtherUsersFileInRefusingFolder(const std::string& name, const std::string& content) {
    const std::string folder = OtherUserFolder() + "locked/";
    const std::string path = folder + name;
    if (::mkdir(folder.c_str(), 0755) != 0) return {};
    WriteBytes(path, content);
    if (::chown(path.c_str(), OtherUserId(), OtherGroupId()) != 0) return {};
    if (!IsRoot()) ::chmod(folder.c_str(), 0555);
    return path;
}

// An empty result also stands for failure. Under root, what work changes in memory stays in the
// child.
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
    // The pipe ends only because the parent closed its own write end. Reading comes before
    // waitpid, since a child with more to say than the pipe holds would otherwise block for ever.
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

void UseTemporaryStateFolder() {
    const std::string folder = TempFolder();
    ::chmod(folder.c_str(), 01777);
    // The program's folder in it is made by the first save of any kind (its
    // records of temporary files): shared here, as the users of one test run
    // share this state folder, which no two users share outside the tests.
    const std::string own = folder + "Tervolen";
    ::mkdir(own.c_str(), 01777);
    ::chmod(own.c_str(), 01777);
    ::setenv("XDG_STATE_HOME", folder.c_str(), 1);
}

TPausedChild::TPausedChild(const Work& work, const std::function<bool()>& beforeDropping) {
    int up[2];
    int down[2];
    if (::pipe(up) != 0) return;
    if (::pipe(down) != 0) {
        ::close(up[0]);
        ::close(up[1]);
        return;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(up[0]);
        ::close(down[1]);
        // beforeDropping still runs with the parent's rights, so it can prepare what the other
        // user could not.
        if ((beforeDropping && !beforeDropping()) || !BecomeOtherUser()) ::_exit(2);
        const auto pause = [&] {
            char go = 0;
            // If the parent closes its end instead of answering, the read returns 0 and the child
            // exits.
            if (!WriteAllTo(up[1], "P") || ::read(down[0], &go, 1) != 1) ::_exit(4);
        };
        const std::string said = work(pause);
        if (!WriteAllTo(up[1], "R" + said)) ::_exit(3);
        ::_exit(0); // no destructors of the parent's objects run twice
    }
    ::close(up[1]);
    ::close(down[0]);
    if (child < 0) {
        ::close(up[0]);
        ::close(down[1]);
        return;
    }
    pid_ = child;
    fromChild_ = up[0];
    toChild_ = down[1];
}

TPausedChild::~TPausedChild() {
    if (pid_ > 0) Kill();
    if (fromChild_ >= 0) ::close(fromChild_);
    if (toChild_ >= 0) ::close(toChild_);
}

// Takes one byte, so each pause needs its own call before Finish, which expects "R" first.
bool TPausedChild::WaitForPause() {
    char said = 0;
    return fromChild_ >= 0 && ::read(fromChild_, &said, 1) == 1 && said == 'P';
}

void TPausedChild::Resume() {
    if (toChild_ >= 0 && ::write(toChild_, "G", 1) != 1) Kill();
}

void TPausedChild::Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // Once reaped, the number may be given to another process, which a second Kill must not hit.
    pid_ = -1;
}

std::string TPausedChild::Finish() {
    if (pid_ <= 0) return {};
    std::string said;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fromChild_, buffer, sizeof buffer);
        if (n <= 0) break;
        said.append(buffer, static_cast<std::size_t>(n));
    }
    int status = 0;
    const bool ended = ::waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    pid_ = -1;
    if (!ended || said.empty() || said.front() != 'R') return {};
    return said.substr(1);
}

// SIGKILL runs no destructors, so the written but unfinished save stays as it was at the pause. A
// failed write never pauses, which gives false here.
bool KillSaveAfterWriting(const std::string& path, const std::string& bytes) {
    TPausedChild save([&](const std::function<void()>& pause) {
        platform::AtomicFile file(path, platform::TNameOrigin::User);
        if (!file.Open() || !file.Write(bytes)) return std::string("not written");
        pause();
        return std::string("not killed");
    });
    if (!save.WaitForPause()) return false;
    save.Kill();
    return true;
}

} // namespace testing_support
