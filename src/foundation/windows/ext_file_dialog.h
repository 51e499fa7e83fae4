#pragma once
// The program's own open and save dialogs: the option set of the common
// dialogs, multiple selection returned as full paths, the chosen filter kept,
// and a history of the files chosen. Built on QFileDialog.
#include <set>
#include <string>
#include <vector>

class QFileDialog;
class QWidget;

enum class TOpenOption {
    ofReadOnly,
    ofOverwritePrompt,
    ofHideReadOnly,
    ofNoChangeDir,
    ofShowHelp,
    ofNoValidate,
    ofAllowMultiSelect,
    ofExtensionDifferent,
    ofPathMustExist,
    ofFileMustExist,
    ofCreatePrompt,
    ofShareAware,
    ofNoReadOnlyReturn,
    ofNoTestFileCreate,
    ofNoNetworkButton,
    ofNoLongNames,
    ofOldStyleDialog,
    ofNoDereferenceLinks,
    ofEnableIncludeNotify,
    ofEnableSizing,
};
using TOpenOptions = std::set<TOpenOption>;

class TExtOpenDialog {
public:
    explicit TExtOpenDialog(QWidget* owner);
    virtual ~TExtOpenDialog() = default;
    TExtOpenDialog(const TExtOpenDialog&) = delete;
    TExtOpenDialog& operator=(const TExtOpenDialog&) = delete;

    // True when the user chose a file. A cancelled dialog changes nothing but
    // empties Files.
    bool Execute();

    // The dialog as the fields describe it (shown by Execute).
    void Configure(QFileDialog& dialog) const;
    // Takes the files of an accepted dialog (full paths) and its 1-based filter index.
    void Accept(const std::vector<std::string>& chosen, int filterIndex);

    std::vector<std::string> HistoryList; // oldest first
    TOpenOptions Options{TOpenOption::ofEnableSizing};
    std::string Filter; // "Name|*.ext|..." pairs
    int FilterIndex = 1;
    std::string InitialDir;
    std::string Title;
    std::string DefaultExt; // without the dot
    std::string FileName;
    std::vector<std::string> Files;
    bool DynamicChangeDefaultExt = false; // the default extension follows the chosen filter
    int HistoryListSize = 10;

protected:
    virtual bool IsSaveDialog() const { return false; }

private:
    bool Has(TOpenOption option) const { return Options.count(option) != 0; }
    QWidget* owner_;
};

class TExtSaveDialog : public TExtOpenDialog {
public:
    using TExtOpenDialog::TExtOpenDialog;

protected:
    bool IsSaveDialog() const override { return true; }
};
