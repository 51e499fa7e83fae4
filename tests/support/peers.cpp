/*
 * Runs outside programs through QProcess and returns their exit code and output, with helpers for
 * scratch folders, whole files and number parsing. A failed start or a timeout comes back as
 * exitCode -1 with the reason in err, while a temporary folder or output file that cannot be made
 * throws.
 */
#include "peers.h"

#include "peer_wait.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <limits>
#include <locale>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace testing_support {

bool HavePeer(const std::string& program) {
    return !QStandardPaths::findExecutable(QString::fromStdString(program)).isEmpty();
}

ProcessResult RunPeer(const std::string& program, const std::vector<std::string>& args,
                      const std::string& input, int timeoutMs) {
    QProcess p;
    QStringList a;
    for (const auto& s : args)
        a << QString::fromStdString(s);
    p.start(QString::fromStdString(program), a);
    ProcessResult r;
    if (!p.waitForStarted(kPeerWaitMs)) {
        r.err = "could not start " + program;
        return r;
    }
    if (!input.empty()) p.write(input.data(), static_cast<qint64>(input.size()));
    // Gives the program end of file after the input; one that reads standard input to its end
    // would otherwise wait until the timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.err = "timed out: " + program;
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
}

std::string TempFolder() {
    // A QTemporaryDir deletes its folder when destroyed, so the static list keeps each one alive
    // until exit.
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    dirs.push_back(std::make_unique<QTemporaryDir>());
    if (!dirs.back()->isValid()) throw std::runtime_error("no temporary folder");
    return dirs.back()->path().toStdString() + "/";
}

std::string ReadBytes(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write " + path);
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

double ParseNumber(const std::string& text) {
    std::istringstream in(text);
    // Without this the stream follows the global C++ locale; "12.5 m" must give 12.5 even where
    // the decimal sign is a comma.
    in.imbue(std::locale::classic());
    double value = 0;
    return in >> value ? value : std::numeric_limits<double>::quiet_NaN();
}

} // namespace testing_support
