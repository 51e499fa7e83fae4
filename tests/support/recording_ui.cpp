/*
 * Answers the program's dialogs at once from queues the test fills, front first; an empty queue
 * gives what a cancelling user would. Messages, file requests and opened names are logged before
 * the reply. ScopedRecordingUi installs the recorder through platform::SetUi and puts the earlier
 * provider back.
 */
#include "recording_ui.h"

namespace testing_support {

void RecordingUi::ShowMessage(const std::string& caption, const std::string& text,
                              platform::MessageIcon icon) {
    messages.push_back({caption, text, icon, false});
    if (whileShown) whileShown();
}

platform::Answer RecordingUi::Ask(const std::string& caption, const std::string& text,
                                  platform::MessageIcon icon, platform::Buttons buttons) {
    messages.push_back({caption, text, icon, true});
    // Runs after the question is logged and before the queue is read, so the hook can look at the
    // question and still push its answer.
    if (whileAsked) whileAsked();
    if (answers.empty()) return platform::Answer::Cancel;
    auto a = answers.front();
    answers.pop_front();
    return a;
}

std::vector<std::string> RecordingUi::ChooseFile(const platform::FileDialogRequest& request) {
    fileRequests.push_back(request);
    if (whileChoosing) whileChoosing();
    if (fileAnswers.empty()) return {};
    auto a = fileAnswers.front();
    fileAnswers.pop_front();
    return a;
}

bool RecordingUi::PickColor(std::uint32_t& colour, const std::vector<std::uint32_t>&) {
    // On false, colour keeps the caller's value.
    if (colourAnswers.empty()) return false;
    colour = colourAnswers.front();
    colourAnswers.pop_front();
    return true;
}

std::string RecordingUi::BrowseForFolder(const std::string&, const std::string&) {
    if (folderAnswers.empty()) return {};
    auto a = folderAnswers.front();
    folderAnswers.pop_front();
    return a;
}

void RecordingUi::SetBusyCursor(bool busy) {
    busyNow = busy;
}

bool RecordingUi::OpenWithShell(const std::string& nameOrUrl) {
    opened.push_back(nameOrUrl);
    return true;
}

ScopedRecordingUi::ScopedRecordingUi() {
    auto ui = std::make_unique<RecordingUi>();
    // Taken before the move empties ui; the provider then belongs to the platform, and this
    // pointer serves only while it stays installed.
    ui_ = ui.get();
    previous_ = platform::SetUi(std::move(ui));
}

ScopedRecordingUi::~ScopedRecordingUi() {
    platform::SetUi(std::move(previous_));
}

} // namespace testing_support
