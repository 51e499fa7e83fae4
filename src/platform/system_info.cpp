/*
 * Answers from libc, Qt and the environment at each call; the one thing it stores is the program
 * folder override. Folder paths go through WithSlash, so a caller can append a file name directly.
 * Each lookup has a fallback: the desktop and documents folders give way to the home folder, and
 * the program folder is taken from the override, then Qt, then the kernel's link.
 */
#include "platform/system_info.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <QTimeZone>

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace platform {
namespace {

std::string WithSlash(std::string s) {
    // An empty string stays empty, so setting an empty application folder clears the override
    // instead of naming the root folder.
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

std::string& AppFolderOverride() {
    static std::string folder;
    return folder;
}

} // namespace

std::string UserName() {
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return pw->pw_name;
    if (const char* u = std::getenv("USER")) return u;
    return {};
}

std::string ComputerName() {
    char buf[HOST_NAME_MAX + 1] = {};
    // The last byte of the zeroed buffer is never offered, so a cut name still ends in NUL.
    if (gethostname(buf, sizeof buf - 1) != 0) return {};
    return buf;
}

int StandardBiasMinutes() {
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // Qt counts seconds east of UTC, the bias minutes west of it: 3600 becomes -60.
    return -zone.standardTimeOffset(QDateTime::currentDateTimeUtc()) / 60;
}

int CurrentUtcOffsetHours() {
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // The division drops part hours toward zero: 19800 seconds (+5:30) gives 5.
    return zone.offsetFromUtc(QDateTime::currentDateTimeUtc()) / 3600;
}

void SetApplicationFolder(const std::string& folder) { AppFolderOverride() = WithSlash(folder); }

std::string ApplicationFolder() {
    if (!AppFolderOverride().empty()) return AppFolderOverride();
    if (QCoreApplication::instance())
        return WithSlash(QCoreApplication::applicationDirPath().toStdString());
    char buf[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "./";
    // readlink writes no NUL, so its count sets the length.
    std::string exe(buf, static_cast<size_t>(n));
    return WithSlash(exe.substr(0, exe.rfind('/')));
}

std::string HomeFolder() { return WithSlash(QDir::homePath().toStdString()); }

std::string ConfigFolder() {
    std::string base;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/') base = x;
    else base = HomeFolder() + ".config";
    return WithSlash(base) + "Tervolen/";
}

std::string DesktopFolder() {
    const QString d = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!d.isEmpty() && QDir(d).exists()) return WithSlash(d.toStdString());
    return HomeFolder();
}

std::string DocumentsFolder() {
    const QString d = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!d.isEmpty() && QDir(d).exists()) return WithSlash(d.toStdString());
    return HomeFolder();
}

} // namespace platform
