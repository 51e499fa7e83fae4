/*
 * Generates the MIME package and the desktop entry as text, writes them with the icons below a
 * data folder, then runs the desktop's tools on the result. Each helper returns false and stores
 * the path or tool name in a shared failed string, and the calls are chained so that the first
 * failure ends the work. RegisterFileTypesForUser supplies the real folder and program path and
 * turns the result into a message.
 */
#include "ui/file_types.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/write_permit.h"
#include "foundation/xml_writer.h"
#include "platform/atomic_file.h"
#include "platform/ui_provider.h"
#include "ui/program_icon.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

// A desktop entry's Exec argument: quoted, with its reserved characters escaped.
std::string ExecQuoted(const std::string& program) {
    // Two escapes are at work: a backslash before the characters special inside quotes, and a
    // doubled percent sign, since a single one starts a field code. A program named a$b%c becomes
    // "a\$b%%c".
    std::string out = "\"";
    for (const char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    return out + "\"";
}

// Runs a desktop tool when the system has it; a tool that is missing is no failure.
bool RunTool(const QString& tool, const QStringList& args, std::string& failed) {
    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty()) return true;
    QProcess process;
    process.start(path, args);
    // Success needs all three: finished within 30 seconds, no crash, and exit code 0. A program
    // that could not be started also fails here, because waitForFinished then returns false.
    if (process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
        process.exitCode() == 0)
        return true;
    failed = tool.toStdString();
    return false;
}

// Creates the folder first, with any missing parents, then asks for write permission and only then
// writes. Whichever of the three refuses, failed receives the full target path.
bool WriteFile(const QString& folder, const QString& name, const std::string& content, std::string& failed) {
    const std::string path = (folder + QLatin1Char('/') + name).toStdString();
    // The program's own files, meant by their names.
    if (QDir().mkpath(folder) && MayWrite(path, platform::TNameOrigin::User) &&
        platform::WriteFileAtomically(path, content, platform::TNameOrigin::User))
        return true;
    failed = path;
    return false;
}

// The program's icon in the user's icon theme, where the desktop entry's name finds it:
// each PNG size and the drawing.
bool WriteIcons(const QString& dataHome, std::string& failed) {
    const QString theme = dataHome + QStringLiteral("/icons/hicolor/");
    const QString png = QLatin1String(kProgramIconName) + QStringLiteral(".png");
    // Reports the resource name when the picture cannot be read; a failed write is reported by
    // WriteFile under its target path instead.
    const auto copy = [&](const QString& resource, const QString& folder, const QString& name) {
        QFile file(resource);
        if (!file.open(QIODevice::ReadOnly)) {
            failed = resource.toStdString();
            return false;
        }
        return WriteFile(theme + folder, name, file.readAll().toStdString(), failed);
    };
    // Both %1 markers take the same number, so a size of 48 gives the folder 48x48/apps. The first
    // failing size stops the loop and leaves the icons already written in place.
    for (const int size : ProgramIconSizes())
        if (!copy(ProgramIconPng(size), QStringLiteral("%1x%1/apps").arg(size), png)) return false;
    return copy(ProgramIconSvg(), QStringLiteral("scalable/apps"),
                QLatin1String(kProgramIconName) + QStringLiteral(".svg"));
}

} // namespace

// The comment is escaped because it becomes XML text, where a bare & or < would make the package
// malformed. Being a subclass of text/plain lets text editors be offered for these documents too.
std::string VmrMimePackage(const std::string& comment) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"" +
           std::string(kVmrMimeType) + "\">\n    <comment>" + EscapeMarkup(comment) +
           "</comment>\n"
           "    <sub-class-of type=\"text/plain\"/>\n"
           "    <glob pattern=\"*.vmr\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

// The %f stands outside the quoted program so that the launcher replaces it with the file to open;
// percent signs within the program path are doubled and stay literal.
std::string DesktopEntry(const std::string& title, const std::string& program) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           title +
           "\n"
           "Comment=Trip preparation on scanned maps\n"
           "Exec=" +
           ExecQuoted(program) +
           " %f\n"
           "MimeType=" +
           kVmrMimeType + ";" + kGpxMimeType +
           ";\n"
           "Icon=" +
           std::string(kProgramIconName) +
           "\n"
           "Categories=Education;Geography;\n"
           "Terminal=false\n";
}

bool RegisterFileTypes(const std::string& dataHome, const std::string& title, const std::string& program,
                       std::string& failed) {
    const QString home = QString::fromStdString(dataHome);
    const QString mime = home + QStringLiteral("/mime");
    const QString applications = home + QStringLiteral("/applications");
    const std::string comment = qorUtil::FormatC(LoadStr(strid::FileTypeTitle).c_str(), title.c_str());
    // The order matters: the database tools scan the folders just filled, and xdg-mime names the
    // desktop entry written before. A failure skips the remaining steps but does not undo the
    // earlier ones.
    return WriteFile(mime + QStringLiteral("/packages"), QLatin1String(kMimePackageName),
                     VmrMimePackage(comment), failed) &&
           WriteFile(applications, QLatin1String(kDesktopFileName), DesktopEntry(title, program), failed) &&
           WriteIcons(home, failed) && RunTool(QStringLiteral("update-mime-database"), {mime}, failed) &&
           RunTool(QStringLiteral("update-desktop-database"), {applications}, failed) &&
           RunTool(QStringLiteral("xdg-mime"),
                   {QStringLiteral("default"), QLatin1String(kDesktopFileName), QLatin1String(kVmrMimeType)},
                   failed);
}

void RegisterFileTypesForUser() {
    const std::string& title = platform::ApplicationTitle();
    const std::string dataHome =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
    std::string failed;
    // An empty data folder counts as failure before anything is written, as the paths would
    // otherwise begin at the root directory.
    const bool done =
        !dataHome.empty() &&
        RegisterFileTypes(dataHome, title, QCoreApplication::applicationFilePath().toStdString(), failed);
    if (done)
        platform::Ui().ShowMessage(title, LoadStr(strid::ExtensionRegistered),
                                   platform::MessageIcon::Information);
    else
        platform::Ui().ShowMessage(title, LoadStr(strid::ExtensionNotRegistered),
                                   platform::MessageIcon::Warning);
}
