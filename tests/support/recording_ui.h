#pragma once
// A message provider for tests: it records what would have been shown and
// answers from a script.
#include "platform/ui_provider.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

struct ShownMessage {
    std::string caption;
    std::string text;
    platform::MessageIcon icon;
    bool question;
};

class RecordingUi : public platform::UiProvider {
public:
    std::vector<ShownMessage> messages;
    std::vector<platform::FileDialogRequest> fileRequests;
    std::deque<platform::Answer> answers;             // next answers to questions
    std::deque<std::vector<std::string>> fileAnswers; // next chosen files
    std::deque<std::uint32_t> colourAnswers;          // next colours picked
    std::deque<std::string> folderAnswers;            // next folders chosen
    std::vector<std::string> opened;                  // OpenWithShell calls
    int busyDepth = 0;
    bool busyNow = false;
    std::function<void()> whileShown; // called as each message is shown, to look at what is behind it
    std::function<void()> whileAsked; // the same for each question
    // Called as each file dialog shows, whose events run meanwhile (a live fix).
    std::function<void()> whileChoosing;

    void ShowMessage(const std::string& caption, const std::string& text,
                     platform::MessageIcon icon) override;
    platform::Answer Ask(const std::string& caption, const std::string& text, platform::MessageIcon icon,
                         platform::Buttons buttons) override;
    std::vector<std::string> ChooseFile(const platform::FileDialogRequest& request) override;
    bool PickColor(std::uint32_t& colour, const std::vector<std::uint32_t>& custom) override;
    std::string BrowseForFolder(const std::string& title, const std::string& initialFolder) override;
    void SetBusyCursor(bool busy) override;
    bool OpenWithShell(const std::string& nameOrUrl) override;

    std::string LastText() const { return messages.empty() ? std::string() : messages.back().text; }
};

// Installs a RecordingUi for the lifetime of the guard and restores the previous provider.
class ScopedRecordingUi {
public:
    ScopedRecordingUi();
    ~ScopedRecordingUi();
    RecordingUi& operator*() { return *ui_; }
    RecordingUi* operator->() { return ui_; }

private:
    RecordingUi* ui_;
    std::unique_ptr<platform::UiProvider> previous_;
};

} // namespace testing_support
