/*
 * Turns the provider's requests into Qt widget dialogs and their results back into the provider's
 * own types. Small converters map icons, buttons, colours and filter patterns both for the boxes
 * and for the choosers, which take the active window as parent and return once the user has closed
 * them. Documents and addresses go through ShellUrl to the desktop services. The provider object's
 * only state is the busy flag, which keeps its override cursor balanced.
 */
#include "platform/windows/widgets_ui.h"
#include "platform/qt_text.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>
#include <QUrl>

#include <cstdio>

namespace platform {
namespace {

QMessageBox::Icon ToQt(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQt(Buttons buttons) {
    switch (buttons) {
    case Buttons::Ok:
        return QMessageBox::Ok;
    case Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    // Reached only by a value outside the enum; the box still gets a button to close it.
    return QMessageBox::Ok;
}

// A closed box without a Cancel button answers as its last button would.
Answer FromQt(int button, Buttons buttons) {
    switch (button) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        // The same answers as the headless provider gives, so callers see one meaning of "nothing
        // chosen".
        return buttons == Buttons::YesNo ? Answer::No : buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
}

// Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255. The top byte is
// ignored.
QColor FromBgr(std::uint32_t c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Reverse of FromBgr, with alpha dropped and the top byte 0: red 255, green 128, blue 0 give
// 0x000080FF.
std::uint32_t ToBgr(const QColor& c) {
    return std::uint32_t(c.red()) | std::uint32_t(c.green()) << 8 | std::uint32_t(c.blue()) << 16;
}

// "*.gpx" becomes "*.gpx *.GPX"; "*.TXT" equals its own capital form and stays single. A mixed
// "*.Txt" gains "*.TXT" but no lower-case form.
QString Pattern(QString p) {
    p = p.trimmed();
    if (p == QLatin1String("*.*")) return QStringLiteral("*");
    const QString upper = p.toUpper();
    return upper == p ? p : p + QLatin1Char(' ') + upper;
}

// With TERVOLEN_ECHO_MESSAGES set, each message box's text is also written to
// standard error, one line each ("\n" for a line break), as the box opens: a test
// that starts the program as a user would reads there what the boxes say. Unset,
// as a user runs the program, nothing is written.
void Echo(const char* kind, const std::string& text) {
    // Read once, at the first box: a later change of the variable has no effect in this run. Set
    // but empty counts as unset.
    static const bool echo = !qEnvironmentVariableIsEmpty("TERVOLEN_ECHO_MESSAGES");
    if (!echo) return;
    std::string line;
    for (const char c : text)
        line += c == '\n' ? std::string("\\n") : std::string(1, c);
    std::fprintf(stderr, "%s: %s\n", kind, line.c_str());
    std::fflush(stderr);
}

} // namespace

QString QtFileFilter(const std::string& filter) {
    const QStringList parts = Q(filter).split(QLatin1Char('|'));
    QStringList entries;
    // Parts pair up as name and pattern list. The bound leaves out a last part without a partner:
    // "Name|*.a|" splits into three parts, the third empty, and yields one entry.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i].trimmed();
        // A pattern list shown in the name is replaced by the real one.
        if (name.endsWith(QLatin1Char(')'))) {
            const qsizetype open = name.lastIndexOf(QLatin1Char('('));
            // Only a bracket holding a "*" is cut: "Text (*.txt)" becomes "Text", while "Track
            // (old)" keeps its whole name.
            if (open >= 0 && name.mid(open).contains(QLatin1Char('*'))) name = name.left(open).trimmed();
        }
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns << Pattern(p);
        // An empty pattern part, or one of ";" alone, would leave "Name ()"; the entry shows every
        // file instead.
        if (patterns.isEmpty()) patterns << QStringLiteral("*");
        entries << name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

void WidgetsUi::ShowMessage(const std::string& caption, const std::string& text, MessageIcon icon) {
    QMessageBox box(ToQt(icon), Q(caption.empty() ? ApplicationTitle() : caption), Q(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    Echo("message", text);
    box.exec();
}

Answer WidgetsUi::Ask(const std::string& caption, const std::string& text, MessageIcon icon,
                      Buttons buttons) {
    QMessageBox box(ToQt(icon), Q(caption.empty() ? ApplicationTitle() : caption), Q(text), ToQt(buttons),
                    QApplication::activeWindow());
    Echo("question", text);
    return FromQt(box.exec(), buttons);
}

std::vector<std::string> WidgetsUi::ChooseFile(const FileDialogRequest& request) {
    QFileDialog dialog(QApplication::activeWindow(), Q(request.title));
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile accepts a name that does not exist yet, which a save needs and an open without
    // mustExist allows.
    dialog.setFileMode(request.save || !request.mustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Must follow the mode set above, which it overrides: choosing several means existing files
    // even without mustExist. A save ignores multiSelect.
    if (request.multiSelect && !request.save) dialog.setFileMode(QFileDialog::ExistingFiles);
    if (!request.confirmOverwrite) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.filter.empty()) dialog.setNameFilter(QtFileFilter(request.filter));
    dialog.setDefaultSuffix(Q(request.defaultExt));
    if (!request.initialFolder.empty()) dialog.setDirectory(Q(request.initialFolder));
    if (!request.fileName.empty()) dialog.selectFile(Q(request.fileName));
    if (dialog.exec() != QDialog::Accepted) return {};
    std::vector<std::string> chosen;
    for (const QString& f : dialog.selectedFiles())
        chosen.push_back(f.toStdString());
    return chosen;
}

bool WidgetsUi::PickColor(std::uint32_t& colour, const std::vector<std::uint32_t>& custom) {
    // Bounded on both sides: surplus colours are ignored, and with fewer colours than Qt has slots
    // the remaining slots keep what they held. The slots belong to the process, not to one dialog.
    for (int i = 0; i < QColorDialog::customCount() && i < int(custom.size()); ++i)
        QColorDialog::setCustomColor(i, FromBgr(custom[std::size_t(i)]));
    const QColor chosen = QColorDialog::getColor(FromBgr(colour), QApplication::activeWindow());
    // Cancelling gives an invalid colour; the caller's value is then left untouched.
    if (!chosen.isValid()) return false;
    colour = ToBgr(chosen);
    return true;
}

std::string WidgetsUi::BrowseForFolder(const std::string& title, const std::string& initialFolder) {
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), Q(title), Q(initialFolder),
                                             QFileDialog::ShowDirsOnly)
        .toStdString();
}

// Busy or not, with no count kept: the first "not busy" brings the normal cursor back.
void WidgetsUi::SetBusyCursor(bool busy) {
    // Qt stacks override cursors, so a repeated "busy" would push a second one needing a restore
    // of its own. Returning early keeps at most one from this provider on the stack and makes no
    // restore without a set before it.
    if (busy == busy_) return;
    busy_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

QUrl ShellUrl(const std::string& nameOrUrl) {
    const QString s = Q(nameOrUrl);
    // "mailto:" has no "://" and needs its own test. Whatever fits neither is taken as a file
    // name.
    if (s.contains(QLatin1String("://")) || s.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        return QUrl(s);
    // The folder as the system resolves it, the file's own name kept: a page that is a link
    // opens where its pictures, written beside the link, are found.
    const qsizetype slash = s.lastIndexOf(QLatin1Char('/'));
    // For a bare name slash is -1: the current folder is used, and slash + 1 is 0, so mid() below
    // returns the whole name.
    const QString folder = slash < 0 ? QDir::currentPath() : s.left(slash + 1);
    const QString resolved = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath is empty when the folder does not exist; the name is then only made
    // absolute, with no links resolved.
    if (resolved.isEmpty()) return QUrl::fromLocalFile(QFileInfo(s).absoluteFilePath());
    // With /a a link to /data/maps, "/a/x.html" becomes /data/maps/x.html, even when x.html is
    // itself a link.
    return QUrl::fromLocalFile(QDir(resolved).filePath(s.mid(slash + 1)));
}

bool WidgetsUi::OpenWithShell(const std::string& nameOrUrl) {
    const QUrl url = ShellUrl(nameOrUrl);
    // An invalid URL is answered with false and never reaches the desktop.
    return url.isValid() && QDesktopServices::openUrl(url);
}

} // namespace platform
