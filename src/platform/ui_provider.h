#pragma once
// Core code never includes QtWidgets. Message boxes, questions, file, colour and
// folder choosers and the wait cursor go through the provider installed here:
// the application installs one built on Qt widgets, tests install a recording one.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class MessageIcon { None, Information, Warning, Error, Question };

// Buttons of a question, and the answer given.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

struct FileDialogRequest {
    bool save = false;
    std::string title;
    std::string filter;            // "Name (*.ext)|*.ext|..." pairs, as the program writes them
    std::string defaultExt;        // without the dot
    std::string fileName;          // proposed name (may hold a folder)
    std::string initialFolder;     // empty: the dialog's own choice
    bool mustExist = false;        // open: the file must exist
    bool confirmOverwrite = false; // save: ask before replacing
    bool multiSelect = false;      // open: several existing files may be chosen
};

class UiProvider {
public:
    virtual ~UiProvider() = default;
    virtual void ShowMessage(const std::string& caption, const std::string& text, MessageIcon icon) = 0;
    virtual Answer Ask(const std::string& caption, const std::string& text, MessageIcon icon,
                       Buttons buttons) = 0;
    // The chosen files; empty when the user cancels.
    virtual std::vector<std::string> ChooseFile(const FileDialogRequest& request) = 0;
    // colour is 0x00BBGGRR; custom holds the sixteen custom colours. True on OK.
    virtual bool PickColor(std::uint32_t& colour, const std::vector<std::uint32_t>& custom) = 0;
    // The chosen folder, or empty.
    virtual std::string BrowseForFolder(const std::string& title, const std::string& initialFolder) = 0;
    // Shows or hides the busy cursor.
    virtual void SetBusyCursor(bool busy) = 0;
    // Opens a document or address with its associated program.
    virtual bool OpenWithShell(const std::string& nameOrUrl) = 0;
};

// The provider in force. Before any is installed, a headless one writes
// messages to standard error and answers Cancel (or No) to every question.
UiProvider& Ui();
// The files the user chose in a file dialog (Ui().ChooseFile). Chosen to be opened, a
// leftover of a killed save among them is theirs from then on (KeepSaveLeftover): no
// save removes a file the document now reads or links.
std::vector<std::string> ChooseFiles(const FileDialogRequest& request);
// Installs a provider (ownership passes to the platform); returns the previous one.
std::unique_ptr<UiProvider> SetUi(std::unique_ptr<UiProvider> provider);

// The application title shown as the caption of the program's messages.
const std::string& ApplicationTitle();
void SetApplicationTitle(const std::string& title);

} // namespace platform
