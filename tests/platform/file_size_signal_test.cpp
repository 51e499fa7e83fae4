// The signal of the file-size limit (ulimit -f): caught by the program, so that
// a write past the limit fails with EFBIG instead of ending it, and at its
// default in every program the program starts (a browser, xdg-mime), whatever
// this process was given by the one that started it.
#include "platform/atomic_file.h"

#include "peers.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

namespace {

// The signals a program started now ignores, from its own status.
unsigned long long IgnoredByAStartedProgram() {
    QProcess cat;
    cat.start(QStringLiteral("cat"), {QStringLiteral("/proc/self/status")});
    EXPECT_TRUE(cat.waitForFinished(10000));
    const std::string status = cat.readAllStandardOutput().toStdString();
    const std::size_t at = status.find("SigIgn:");
    EXPECT_NE(at, std::string::npos) << status;
    return at == std::string::npos ? ~0ull : std::stoull(status.substr(at + 7), nullptr, 16);
}

} // namespace

TEST(FileSizeSignal, AWritePastTheLimitFailsAndProgramsStartedKeepTheDefault) {
    const unsigned long long bit = 1ull << (SIGXFSZ - 1);
    const std::string file = testing_support::TempFolder() + "big.bin";
    // Default, or ignored by whoever started the program.
    for (const auto given : {SIG_DFL, SIG_IGN}) {
        SCOPED_TRACE(given == SIG_DFL ? "given the default" : "given ignored");
        std::signal(SIGXFSZ, given);
        platform::CatchFileSizeSignal();
        EXPECT_EQ(IgnoredByAStartedProgram() & bit, 0u) << "a program started inherits the signal ignored";
        const pid_t child = fork();
        if (child == 0) {
            const rlimit limit{100, 100};
            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd < 0 || setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
            const std::string bytes(100, 'x');
            if (::write(fd, bytes.data(), bytes.size()) != 100) _exit(3);
            _exit(::write(fd, "y", 1) < 0 && errno == EFBIG ? 0 : 4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    }
    // A handler of the program's own stays.
    static bool heard = false;
    std::signal(SIGXFSZ, [](int) { heard = true; });
    platform::CatchFileSizeSignal();
    std::raise(SIGXFSZ);
    EXPECT_TRUE(heard);
    std::signal(SIGXFSZ, SIG_DFL);
    platform::CatchFileSizeSignal();
}
