/*
 * Shows a QFileDialog built from the public fields and writes the outcome back into them. Execute
 * makes a new dialog for each call, Configure turns the options, filters and starting place into
 * its settings, and Accept stores the files, filter index and history once the user has agreed.
 * The next call therefore starts from the file and filter chosen last.
 */
#include "foundation/windows/ext_file_dialog.h"

#include "platform/qt_text.h"
#include "platform/windows/widgets_ui.h"

#include <QFileDialog>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The first extension of a Qt filter entry ("Maps (*.map *.MAP)" gives "map"); empty for "*".
QString FirstExtension(const QString& entry) {
    // Takes what follows the first "*." up to a blank, bracket, star or semicolon. "*.*" has a
    // star there, so it gives no match and an empty extension.
    static const QRegularExpression pattern(QStringLiteral(R"(\*\.([^ )*;]+))"));
    const QRegularExpressionMatch m = pattern.match(entry);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

} // namespace

TExtOpenDialog::TExtOpenDialog(QWidget* owner) : owner_(owner) {}

void TExtOpenDialog::Configure(QFileDialog& dialog) const {
    const bool save = IsSaveDialog();
    dialog.setWindowTitle(Q(Title));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A save dialog must accept names that do not exist yet, so it ignores the multiple-selection
    // and must-exist options. For opening, multiple selection is tested first; its mode asks for
    // existing files as well.
    if (save)
        dialog.setFileMode(QFileDialog::AnyFile);
    else if (Has(TOpenOption::ofAllowMultiSelect))
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else if (Has(TOpenOption::ofFileMustExist))
        dialog.setFileMode(QFileDialog::ExistingFile);
    else
        dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !Has(TOpenOption::ofOverwritePrompt));
    dialog.setOption(QFileDialog::DontResolveSymlinks, Has(TOpenOption::ofNoDereferenceLinks));
    dialog.setOption(QFileDialog::DontUseNativeDialog, Has(TOpenOption::ofOldStyleDialog));
    dialog.setSizeGripEnabled(Has(TOpenOption::ofEnableSizing));
    const QStringList filters =
        platform::QtFileFilter(Filter).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // FilterIndex counts from 1 and may be out of range: with three filters, 0 selects the
        // first and 9 the last.
        const int index = std::clamp(FilterIndex, 1, static_cast<int>(filters.size())) - 1;
        dialog.selectNameFilter(filters[index]);
    }
    dialog.setDefaultSuffix(Q(DefaultExt));
    if (DynamicChangeDefaultExt) {
        // A filter without an extension of its own leaves the previous default suffix in force.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& entry) {
            const QString ext = FirstExtension(entry);
            if (!ext.isEmpty()) dialog.setDefaultSuffix(ext);
        });
    }
    if (!InitialDir.empty()) dialog.setDirectory(Q(InitialDir));
    if (!FileName.empty()) dialog.selectFile(Q(FileName));
}

bool TExtOpenDialog::Execute() {
    Files.clear();
    QFileDialog dialog(owner_);
    Configure(dialog);
    if (dialog.exec() != QDialog::Accepted) return false;
    std::vector<std::string> chosen;
    for (const QString& f : dialog.selectedFiles())
        chosen.push_back(f.toStdString());
    if (chosen.empty()) return false;
    // indexOf gives -1 for a filter not in the list; adding 1 makes that 0, which Accept takes as
    // "keep the present index".
    Accept(chosen, static_cast<int>(dialog.nameFilters().indexOf(dialog.selectedNameFilter())) + 1);
    return true;
}

void TExtOpenDialog::Accept(const std::vector<std::string>& chosen, int filterIndex) {
    if (filterIndex > 0) FilterIndex = filterIndex;
    Files = chosen;
    FileName = chosen.empty() ? std::string() : chosen.front();
    for (const std::string& file : Files) {
        // A file chosen again moves to the newest end instead of appearing twice: a, b, c becomes
        // b, c, a when a is chosen. With the limit at 10, an eleventh file pushes out the oldest.
        const auto earlier = std::find(HistoryList.begin(), HistoryList.end(), file);
        if (earlier != HistoryList.end()) HistoryList.erase(earlier);
        HistoryList.push_back(file);
        if (static_cast<int>(HistoryList.size()) > HistoryListSize) HistoryList.erase(HistoryList.begin());
    }
}
