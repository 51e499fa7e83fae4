#include "foundation/util_paths.h"

#include "platform/atomic_file.h"
#include "platform/file_folder.h"
#include "platform/qt_text.h"
#include "platform/system_info.h"
#include "platform/write_target.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace qorUtil {
namespace {

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// A "." names the folder it stands in, whatever links lead there: dropping it
// keeps the file named. ".." is kept (after a link it leaves the link's target).
std::string WithoutDotSegments(const std::string& path) {
    std::string out;
    out.reserve(path.size());
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string_view segment(path.data() + start, end - start);
        const bool last = end == path.size();
        if (segment != ".") {
            out.append(segment);
            if (!last) out.push_back('/');
        }
        start = end + 1;
    }
    return out;
}

// "C:/..." or "C:" as written on Windows: it cannot be resolved here.
bool HasDrive(std::string_view p) {
    return p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

// A ".." after a link leads where the link leads, not back beside the link:
// the part up to the last ".." is asked of the system when it exists; "." and
// doubled separators go by text, as the system reads them the same way.
QString WithoutDotDot(const QString& absolute) {
    const QStringList parts = absolute.split(QLatin1Char('/'));
    const qsizetype last = parts.lastIndexOf(QStringLiteral(".."));
    if (last < 0) return QDir::cleanPath(absolute);
    const QString head = parts.mid(0, last + 1).join(QLatin1Char('/'));
    const QString resolved = QFileInfo(head).canonicalFilePath();
    if (resolved.isEmpty()) return QDir::cleanPath(absolute);
    const QStringList rest = parts.mid(last + 1);
    return QDir::cleanPath(rest.isEmpty() ? resolved
                                          : resolved + QLatin1Char('/') + rest.join(QLatin1Char('/')));
}

// The absolute folder of a file, read against the current folder when relative.
// The folder of the file that file's links lead to: names written into a file
// through a link, and read from it, are relative to where the file really is.
// The file's own name is a name of this system, taken as given (a "\" in it is
// a character of the name); only names read from inside files are normalised.
std::string AbsoluteFolderOf(const std::string& file) {
    const std::string target = file.empty() ? file : platform::SaveTargetOf(file);
    const QString absolute =
        QDir::current().absoluteFilePath(Q(platform::FolderOf(target.empty() ? file : target)));
    return WithSlash(WithoutDotDot(absolute).toStdString());
}

} // namespace

std::string GetApplicationFolder() {
    return platform::ApplicationFolder();
}

std::string GetSpecialFolder(int id) {
    switch (id) {
    case kDesktopFolderId:
        return platform::DesktopFolder();
    case kDocumentsFolderId:
        return platform::DocumentsFolder();
    default:
        return {};
    }
}

std::string GetDesktopFolder() {
    return GetSpecialFolder(kDesktopFolderId);
}
std::string GetDocumentsFolder() {
    return GetSpecialFolder(kDocumentsFolderId);
}

std::string GetExtension(std::string_view name) {
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
}

std::string RemoveExtension(std::string_view name) {
    const auto dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string FileExtension(std::string_view path) {
    return GetExtension(FileNamePart(path));
}

std::string WithoutFileExtension(std::string_view path) {
    return FolderPart(path) + RemoveExtension(FileNamePart(path));
}

std::string SpacesToUnderscores(std::string_view path) {
    std::string out(path);
    const std::size_t start = platform::FolderPartOf(out).size();
    std::replace(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), ' ', '_');
    return out;
}

std::string NormalizeSeparators(std::string_view path) {
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

std::string FolderNamedBySetting(std::string_view folder) {
    if (folder.find('\\') == std::string_view::npos) return std::string(folder);
    std::error_code error;
    if (std::filesystem::is_directory(std::filesystem::path(folder), error)) return std::string(folder);
    return NormalizeSeparators(folder);
}

std::string FileNamePart(std::string_view path) {
    return platform::NamePartOf(std::string(path));
}

std::string FolderPart(std::string_view path) {
    return platform::FolderPartOf(std::string(path));
}

std::string StoredFileNamePart(std::string_view path) {
    return platform::NamePartOf(NormalizeSeparators(path));
}

bool IsWebAddress(std::string_view path) {
    // Only the scheme at the start counts: "javascript:...//http://" is no web address.
    const QString p = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
    return p.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           p.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

std::string LongFileName(const std::string& path) {
    return path;
}

// The path held is a name of this system, taken as given: a "\" in it is a
// character of the name, written as it is. A ".." read back climbs from where the
// folder's links lead (ExpandRelativePath), so a way that climbs is taken between
// the folders as the system resolves them.
std::string MakeRelativePath(const std::string& baseFile, const std::string& path) {
    if (IsWebAddress(path) || path.empty() || path.front() != '/') return path;
    const QString folder = Q(AbsoluteFolderOf(baseFile));
    const QString relative = QDir(folder).relativeFilePath(Q(path));
    if (!relative.split(QLatin1Char('/')).contains(QStringLiteral(".."))) return relative.toStdString();
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    const QFileInfo target(Q(path));
    const QString targetFolder = QFileInfo(target.path()).canonicalFilePath();
    return QDir(realFolder.isEmpty() ? folder : realFolder)
        .relativeFilePath(targetFolder.isEmpty() ? Q(path)
                                                 : targetFolder + QLatin1Char('/') + target.fileName())
        .toStdString();
}

// A "\" read from a file is a separator where the file was written on Windows,
// and a character of the name where this program wrote it: the file that the
// name as written leads to, when there is one, is the file meant; else the
// name is read with its separators normalised.
// A ".." in the name goes where the system takes it: after a link, beside the
// link's target.
std::string ExpandRelativePath(const std::string& path, const std::string& baseFile) {
    if (IsWebAddress(path) || path.empty()) return path;
    if (path.find('\\') != std::string::npos && !HasDrive(path)) {
        const QString given =
            WithoutDotDot(path.front() == '/' ? Q(path) : Q(AbsoluteFolderOf(baseFile) + path));
        if (QFileInfo::exists(given)) return given.toStdString();
    }
    const std::string p = NormalizeSeparators(path);
    if (HasDrive(p)) return p;
    if (p.front() == '/') return WithoutDotDot(Q(p)).toStdString();
    return WithoutDotDot(Q(AbsoluteFolderOf(baseFile) + p)).toStdString();
}

std::string AbsolutePath(const std::string& path) {
    if (path.empty()) return path;
    if (path.front() == '/') return WithoutDotSegments(path);
    std::string folder = QDir::currentPath().toStdString();
    return WithoutDotSegments(WithSlash(std::move(folder)) + path);
}

std::string AbsoluteFolder(const std::string& folder) {
    const std::string f = NormalizeSeparators(folder);
    if (f.find(':') != std::string::npos || (!f.empty() && f.front() == '/')) return WithSlash(f);
    return WithSlash(GetApplicationFolder() + f);
}

void ListFolder(const std::string& folder, std::vector<std::string>& list, unsigned attributes) {
    list.clear();
    const std::string absolute = AbsoluteFolder(folder);
    list.push_back(absolute);
    QDir::Filters filters = QDir::Files | QDir::NoDotAndDotDot;
    if (attributes & kListFolders) filters |= QDir::Dirs;
    if (attributes & kListHidden) filters |= QDir::Hidden;
    QDirIterator it(Q(absolute), filters);
    while (it.hasNext())
        list.push_back(it.nextFileInfo().fileName().toStdString());
}

} // namespace qorUtil
