#pragma once
// What a user who is not the super-user meets: folders that refuse new files,
// folders that may not be searched. The super-user passes every permission
// test, so where the tests run as root the piece of work runs in a child
// process that became "nobody" (uid and gid 65534) first.
#include <functional>
#include <string>

namespace testing_support {

// The user the work runs as, for giving files and folders to it (chown).
unsigned OtherUserId();
unsigned OtherGroupId();

// A fresh temporary folder that the other user may search (its parents are /tmp's).
std::string OtherUserFolder();

// A file of the other user's named name, holding content, in a fresh folder that
// refuses them new files (the super-user's, mode 0755, or 0555 where this
// process is not root): a save of it as the other user writes it in place.
std::string OtherUsersFileInRefusingFolder(const std::string& name, const std::string& content);

// Runs work as a user without privileges (in a child as nobody when this
// process is root, here otherwise) and returns what it returned; "" when the
// child could not be made or did not end normally.
std::string RunAsOtherUser(const std::function<std::string()>& work);

// The state folder of this test run ($XDG_STATE_HOME), fresh, with the
// program's folder in it made for every user to write in; set by the tests' main().
void UseTemporaryStateFolder();

// A piece of work in a child process (as the other user when this process is
// root) that stops where it calls pause: the test then knows where the work
// is, and may kill it there, run another save meanwhile, or replace its file.
class TPausedChild {
public:
    using Work = std::function<std::string(const std::function<void()>& pause)>;
    // beforeDropping runs first, with this process's rights (false: the child ends).
    explicit TPausedChild(const Work& work, const std::function<bool()>& beforeDropping = {});
    ~TPausedChild(); // kills a child still running
    TPausedChild(const TPausedChild&) = delete;
    TPausedChild& operator=(const TPausedChild&) = delete;

    // Waits until the work pauses; false when it ended (or could not start) instead.
    bool WaitForPause();
    // The work goes on from its pause.
    void Resume();
    // SIGKILL, as a user's kill -9 or the machine's end would stop it.
    void Kill();
    // Waits for the end of the work: what it returned, "" when it did not end normally.
    std::string Finish();
    // The child's process, for signals the work cannot send itself (SIGSTOP).
    int Pid() const { return pid_; }

private:
    int pid_ = -1;
    int fromChild_ = -1;
    int toChild_ = -1;
};

// A save in place of path, by another user, killed (kill -9) once it has written
// bytes over the file: what a machine's end or a user's kill leaves. False when
// the save did not get that far.
bool KillSaveAfterWriting(const std::string& path, const std::string& bytes);

} // namespace testing_support
